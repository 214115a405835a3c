#pragma once

#include "app/reminders/parser/parsed_reminder.h"
#include "app/ui/zivo_theme.h"

#include <QTextDocument>
#include <QWidget>

namespace zivo::reminders {

// The sentence as typed, with what the parser understood marked in its
// kind's colour and the filler faded. The sentence is outside text: it is
// escaped before it is marked, and a long word breaks anywhere.
class HighlightedInput : public QWidget {
    Q_OBJECT
public:
    HighlightedInput(const ParsedReminder& parsed, const ui::ZivoTheme& theme, QWidget* parent = nullptr);

    QString plainText() const { return document_.toPlainText(); }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return {40, heightForWidth(40)}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    mutable QTextDocument document_;
};

}  // namespace zivo::reminders
