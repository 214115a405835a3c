/*
 * Puts a switch, its title and an optional line of text into one widget, laid out in one of four
 * looks. The constructor makes the switch first, then the layouts, and keeps the two that later
 * calls add to: setLine puts its label into lineColumn_, addBeforeSwitch puts widgets into
 * switchLine_. The looks share one QAbstractButton pointer, so reading, setting and clicking work
 * alike for each of them. A click on the title of a box row becomes a click of the switch and so
 * reaches the same clicked handlers.
 */
#include "app/ui/switch_row.h"

#include "app/ui/focus_ring.h"
#include "app/ui/label.h"
#include "app/ui/switch.h"
#include "app/ui/workspace_colours.h"

#include <QCheckBox>
#include <QColor>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QStyleOptionButton>
#include <QVBoxLayout>

namespace zivo::ui {

namespace {

// A check box whose title is a label beside it has no text of its own, and
// the style draws its focus around the text: the box shows the ring itself.
class TitledElsewhereBox final : public QCheckBox {
public:
    using QCheckBox::QCheckBox;

protected:
    // The ring goes on top of the finished box, 2 pixels outside the indicator's rectangle. It is
    // cut to the widget's own rectangle because nothing outside that is painted: an indicator
    // starting at x 0 would put the ring's edge at -2, and the cut brings it back to 0.
    void paintEvent(QPaintEvent* event) override {
        QCheckBox::paintEvent(event);
        if (!hasFocus()) return;
        QStyleOptionButton option;
        initStyleOption(&option);
        const QRectF box = style()->subElementRect(QStyle::SE_CheckBoxIndicator, &option, this);
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        paintFocusRing(painter, *this, box.adjusted(-2, -2, 2, 2).intersected(QRectF(rect())), 5);
    }
};

bool rounded(SwitchLook look) {
    return look == SwitchLook::painted || look == SwitchLook::pill;
}

// The title or the line in the look's way: the rounded font for the two
// trailing switches, else the widget's own.
QLabel* rowText(const QString& text, const LabelStyle& style, SwitchLook look, QWidget* parent) {
    // Only size, weight, colour and name are carried over; the other parts of the style take their
    // defaults here.
    if (rounded(look))
        return label(text,
                     {.pixelSize = style.pixelSize,
                      .weight = style.weight,
                      .colour = style.colour,
                      .name = style.name,
                      .rounded = true},
                     parent);
    if (look == SwitchLook::box) return label(text, style, parent);
    // The muted line takes its colour from the palette, and from the room's
    // style sheet where it names muted labels.
    QLabel* shown = label(text, {.pixelSize = style.pixelSize, .weight = style.weight, .name = style.name}, parent);
    // Set while the label is new, because style sheet selectors on a property are matched when the
    // widget is polished; a later change would need a repolish.
    shown->setProperty("muted", true);
    // A colour passed to label() would become the label's own style sheet and win over the room's.
    // In the palette it is only the fallback.
    if (style.colour.isValid()) {
        QPalette palette = shown->palette();
        palette.setColor(QPalette::WindowText, style.colour);
        shown->setPalette(palette);
    }
    return shown;
}

}  // namespace

SwitchRow::SwitchRow(const QString& title, const QString& line, bool on, const SwitchRowStyle& style, QWidget* parent)
    : QWidget(parent), style_(style) {
    if (!style.rowName.isEmpty()) setObjectName(style.rowName);
    if (style.look == SwitchLook::painted) {
        switch_ = new Switch(this);
        switch_->setAccessibleName(title);
    } else if (style.look == SwitchLook::pill) {
        switch_ = pillSwitch(style.name, title, on, this);
    } else if (style.look == SwitchLook::titledBox) {
        switch_ = new QCheckBox(title, this);
        // The font is touched only when the style asks for something. Size 0 with DemiBold changes
        // the weight and keeps the inherited size, as setPixelSize does not accept 0.
        if (style.title.pixelSize > 0 || style.title.weight != QFont::Normal) {
            QFont font = switch_->font();
            if (style.title.pixelSize > 0) font.setPixelSize(style.title.pixelSize);
            font.setWeight(QFont::Weight(style.title.weight));
            switch_->setFont(font);
        }
    } else {
        switch_ = new TitledElsewhereBox(this);
        switch_->setAccessibleName(title);
    }
    if (!style.name.isEmpty()) switch_->setObjectName(style.name);
    // No caller can have connected to the switch yet, so the starting state is not reported as a
    // change.
    switch_->setChecked(on);

    if (style.look == SwitchLook::box || style.look == SwitchLook::titledBox) {
        auto* column = new QVBoxLayout(this);
        column->setContentsMargins(style.margins);
        // A box row puts `spacing` between the title's row and the line; a titled box has no such
        // row and uses `lineSpacing`.
        column->setSpacing(style.look == SwitchLook::box ? style.spacing : style.lineSpacing);
        lineColumn_ = column;
        if (style.look == SwitchLook::titledBox) {
            // Both pointers name the same column here, so addBeforeSwitch places its widget above
            // the check box.
            switchLine_ = column;
            column->addWidget(switch_);
        } else {
            // The title flips the box too.
            switchLine_ = new QHBoxLayout;
            // Kept at the top so that the box stays beside the first line of a title that wraps.
            switchLine_->addWidget(switch_, 0, Qt::AlignTop);
            title_ = rowText(title, style.title, style.look, this);
            title_->installEventFilter(this);
            switchLine_->addWidget(title_, 1);
            column->addLayout(switchLine_);
        }
    } else {
        switchLine_ = new QHBoxLayout(this);
        switchLine_->setContentsMargins(style.margins);
        if (style.spacing >= 0) switchLine_->setSpacing(style.spacing);
        if (style.glyph != 0) {
            glyph_ = glyphLabel(style.glyph, {.size = 18, .colour = QColor::fromRgba(colour::kGrey)}, this);
            switchLine_->addWidget(glyph_, 0, Qt::AlignVCenter);
        }
        auto* texts = new QVBoxLayout;
        texts->setSpacing(style.lineSpacing);
        title_ = rowText(title, style.title, style.look, this);
        // Turned off on the label itself, since rowText does not pass on a wrap setting for this
        // look.
        if (style.look == SwitchLook::painted) title_->setWordWrap(false);
        texts->addWidget(title_);
        lineColumn_ = texts;
        // The stretch gives the texts the spare width, which keeps the switch at the row's end.
        switchLine_->addLayout(texts, 1);
        if (style.look == SwitchLook::painted)
            switchLine_->addWidget(switch_, 0, Qt::AlignVCenter);
        else
            switchLine_->addWidget(switch_);
    }
    // Comes last because it needs lineColumn_.
    setLine(line);
}

// setChecked emits toggled but not clicked, so this never reports a wish and may be called from
// inside the onWish callback.
void SwitchRow::setOn(bool on) {
    if (switch_->isChecked() != on) switch_->setChecked(on);
}

// The label is made on the first text that is not empty and then kept: "", "A", "" makes nothing,
// makes and shows the label, then hides it.
void SwitchRow::setLine(const QString& line) {
    if (!line_) {
        // A row without a line has no label for it until it gets one.
        if (line.isEmpty()) return;
        line_ = rowText(QString(), style_.line, style_.look, this);
        if (style_.look == SwitchLook::box) line_->setContentsMargins(24, 0, 0, 0);
        lineColumn_->addWidget(line_);
    }
    // Compared with the `plain` property because text() of a label with spaced lines holds markup.
    if (line_->property("plain").toString() != line) setLabelText(line_, line);
    line_->setVisible(!line.isEmpty());
}

// Does nothing in a row whose style gave no glyph, since only that creates the label.
void SwitchRow::setGlyph(char16_t glyph) {
    if (glyph_) glyph_->setText(QString(QChar(glyph)));
}

// Qt has already flipped the button when clicked arrives. With the switch off, a click brings
// wanted = true, the switch is put back to off, and onWish(true) runs; putting it back first lets
// a setOn inside the callback last. Call this once per row: handlers add up, and a second one
// would undo what the first callback set.
void SwitchRow::reportWishes(std::function<void(bool wanted)> onWish) {
    connect(switch_, &QAbstractButton::clicked, this, [this, onWish = std::move(onWish)](bool wanted) {
        switch_->setChecked(!wanted);
        if (onWish) onWish(wanted);
    });
}

// Relies on the switch sitting directly in switchLine_, as it does in every look. Inserting first
// also brings the widget into the row's window, which setTabOrder needs. Added twice, the later
// widget stands nearer the switch.
void SwitchRow::addBeforeSwitch(QWidget* widget) {
    switchLine_->insertWidget(switchLine_->indexOf(switch_), widget);
    // Tab, and tools that list the row's children, meet them in the order
    // they show.
    setTabOrder(widget, switch_);
    // Moves the switch to the end of the row's list of children, after the widget.
    switch_->raise();
}

// Uses click() rather than setChecked so that clicked is emitted and reportWishes hears the title
// too. The release is consumed even while the switch is disabled, so it does not travel on to the
// parents.
bool SwitchRow::eventFilter(QObject* watched, QEvent* event) {
    if (watched == title_ && event->type() == QEvent::MouseButtonRelease) {
        if (switch_->isEnabled()) switch_->click();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

// name() writes #rrggbb, so the colours go into the rules without their alpha.
QString switchBoxStyleSheet() {
    const QString accent = QColor::fromRgba(colour::kAccentPurple).name();
    return QStringLiteral(
               "QCheckBox::indicator { width: 14px; height: 14px; border: 1px solid %1; border-radius: 4px; }"
               "QCheckBox::indicator:checked { background: %2; border-color: %2; }")
        .arg(QColor::fromRgba(colour::kSoftGrey).name(), accent);
}

QCheckBox* pillSwitch(const QString& name, const QString& accessibleName, bool on, QWidget* parent) {
    auto* box = new QCheckBox(parent);
    box->setObjectName(name);
    box->setAccessibleName(accessibleName);
    box->setChecked(on);
    // The radius is half the height, which rounds the ends fully. The disabled rule stands last
    // because, among equally specific rules, the later one wins over the checked one. HexArgb
    // keeps the alpha: (127, 132, 155, 90) becomes #5a7f849b.
    box->setStyleSheet(
        QStringLiteral("QCheckBox::indicator { width: 34px; height: 20px; border-radius: 10px; background: %1; }"
                       "QCheckBox::indicator:checked { background: %2; }"
                       "QCheckBox::indicator:disabled { background: %3; }")
            .arg(QColor(127, 132, 155, 90).name(QColor::HexArgb), QColor::fromRgba(colour::kGreen).name(),
                 QColor(127, 132, 155, on ? 160 : 50).name(QColor::HexArgb)));
    return box;
}

}  // namespace zivo::ui
