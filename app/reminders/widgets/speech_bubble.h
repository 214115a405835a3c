#pragma once

#include "app/ui/zivo_theme.h"

#include <QFont>
#include <QLabel>
#include <QWidget>

#include <optional>

namespace zivo::reminders {

// The buddy's line in a bubble with a tail pointing down at him. The line is
// outside text and is always shown as plain text.
class SpeechBubble : public QWidget {
    Q_OBJECT
public:
    // `textFont`: none gives the theme's title-medium text at weight 800.
    SpeechBubble(const QString& text, int maxWidth, const ui::ZivoTheme& theme,
                 std::optional<QFont> textFont = std::nullopt, QWidget* parent = nullptr);

    QString text() const { return label_->text(); }
    void setText(const QString& text);

    // As wide as the line needs, up to the maximum width.
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }
    const QLabel* label() const { return label_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QLabel* label_;
    QColor fill_;
    QColor outline_;
    int maxWidth_;
};

}  // namespace zivo::reminders
