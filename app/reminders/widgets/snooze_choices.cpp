/*
 * Builds a two-by-two grid of painted chips that report a snooze duration through one callback.
 * The three fixed chips call it directly on a click. The fourth opens a dialog over the window and
 * calls it when that dialog answers with a duration. Because the dialog is not a child of the
 * chips, guarded pointers run both ways: the dialog's callback checks that the chips still exist,
 * and the destructor closes a dialog that is still there.
 */
#include "app/reminders/widgets/snooze_choices.h"

#include "app/reminders/widgets/custom_snooze_dialog.h"
#include "app/ui/control_icon.h"
#include "app/ui/focus_ring.h"

#include <QAbstractButton>
#include <QGridLayout>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>

#include <chrono>

namespace zivo::reminders {

namespace {

class Chip : public QAbstractButton {
public:
    Chip(const QString& label, QString icon, QColor background, QColor foreground, QColor ring)
        : icon_(std::move(icon)),
          background_(std::move(background)),
          foreground_(std::move(foreground)),
          ring_(std::move(ring)) {
        setText(label);
        setAccessibleName(label);
        setCursor(Qt::PointingHandCursor);
        QFont f = font();
        f.setPixelSize(14);
        f.setWeight(QFont::Bold);
        setFont(f);
    }
    // 18 for the icon, 6 for the gap and 28 for the 14-pixel margins: a 40-pixel label gives a
    // width of 92. paintEvent uses the same numbers, starting the text at 14 + 18 + 6 = 38, so
    // change them together.
    QSize sizeHint() const override { return {fontMetrics().horizontalAdvance(text()) + 18 + 6 + 28, 36}; }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath shape;
        shape.addRoundedRect(QRectF(rect()), 10, 10);
        painter.fillPath(shape, isDown() ? background_.darker(115) : background_);
        ui::paintControlIcon(painter, icon_, QRectF(14, (height() - 18) / 2.0, 18, 18), foreground_);
        painter.setPen(foreground_);
        painter.drawText(QRectF(38, 0, width() - 38, height()), Qt::AlignLeft | Qt::AlignVCenter, text());
        ui::paintFocusRing(painter, *this, QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 10, ring_);
    }

private:
    QString icon_;
    QColor background_;
    QColor foreground_;
    QColor ring_;
};

QColor withAlpha(QColor colour, double alpha) {
    colour.setAlphaF(alpha);
    return colour;
}

}  // namespace

SnoozeChoices::SnoozeChoices(const ui::ZivoTheme& theme, Pick onPick, QWidget* parent)
    : QWidget(parent), onPick_(std::move(onPick)) {
    using std::chrono::seconds;
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(8);
    const QColor chipBackground = withAlpha(theme.scheme.primary, 0.12);
    const struct {
        const char* label;
        int seconds;
    } fixed[] = {{"5 min", 300}, {"10 min", 600}, {"30 min", 1800}};
    int index = 0;
    for (const auto& choice : fixed) {
        auto* chip = new Chip(QString::fromUtf8(choice.label), QStringLiteral("snooze"), chipBackground,
                              theme.scheme.onSurface, theme.scheme.primary);
        // Named by minutes: 300 seconds gives "snooze-5".
        chip->setObjectName(QStringLiteral("snooze-%1").arg(choice.seconds / 60));
        connect(chip, &QAbstractButton::clicked, this, [this, s = choice.seconds] { onPick_(seconds(s)); });
        // Fills row by row: indexes 0, 1 and 2 land in (0,0), (0,1) and (1,0), which leaves (1,1)
        // for the custom chip.
        grid->addWidget(chip, index / 2, index % 2, Qt::AlignCenter);
        ++index;
    }
    // A theme without a tertiary colour uses the secondary one.
    const QColor tertiary = theme.scheme.tertiary.isValid() ? theme.scheme.tertiary : theme.scheme.secondary;
    auto* custom = new Chip(QStringLiteral("Custom…"), QStringLiteral("tune"), withAlpha(tertiary, 0.12),
                            theme.scheme.onSurface, theme.scheme.primary);
    custom->setObjectName(QStringLiteral("snooze-custom"));
    // The theme is captured by value because the constructor's reference may be gone by the time
    // of the click.
    connect(custom, &QAbstractButton::clicked, this, [this, theme] {
        // A second click while the dialog shows does nothing. One that is hidden but not yet
        // deleted doesn't block a new one.
        if (custom_ && custom_->isVisible()) return;
        QPointer<SnoozeChoices> self(this);
        custom_ = CustomSnoozeDialog::open(window(), theme, [self](std::optional<Microseconds> duration) {
            if (self && duration) self->onPick_(*duration);
        });
        emit customOpened(custom_);
    });
    grid->addWidget(custom, 1, 1, Qt::AlignCenter);
}

SnoozeChoices::~SnoozeChoices() {
    // Rebuilt away (the delivery ended meanwhile): the question is gone too.
    if (custom_) custom_->answer(false);
}

}  // namespace zivo::reminders
