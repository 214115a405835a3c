#pragma once

#include <QAbstractButton>

#include <functional>

namespace zivo::reminders {

// The main action of the reminder screens: a stadium in the brand gradient
// with a white icon and label. Without an action it is disabled and faded.
class GradientButton : public QAbstractButton {
    Q_OBJECT
public:
    struct Options {
        QString label;
        QString icon = QStringLiteral("check");
        bool fullWidth = false;
        bool compact = false;
    };

    GradientButton(const Options& options, std::function<void()> action, QWidget* parent = nullptr);

    void setAction(std::function<void()> action);
    QString iconName() const { return options_.icon; }
    // Drawn at this factor of its own size (a row scaled down to fit); its
    // size hint stays its own.
    void setContentScale(double scale);
    double contentScale() const { return scale_; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QFont labelFont() const;

    Options options_;
    std::function<void()> action_;
    double scale_ = 1;
};

}  // namespace zivo::reminders
