/*
 * Lays out the header row once in the constructor and keeps it in step with the model through
 * refresh(), which reads the home state and sets visibility, text, glyphs and colours. Clicks go
 * the other way: they call the model's voice session or reload, and leave the new look to
 * refresh(). The available width is the second input: setAvailableWidth() stores it, and refresh()
 * drops or shortens parts below 760, 680 and 520 pixels. Both talk buttons do the same thing, and
 * the width picks which one shows.
 */
#include "app/home/views/workspace_header.h"

#include "app/assistant/usage_text.h"
#include "app/base/background_task.h"
#include "app/home/hands_free_switch.h"
#include "app/home/workspace_model.h"
#include "app/ui/button.h"
#include "app/ui/fonts.h"
#include "app/ui/icon_button.h"
#include "app/ui/label.h"
#include "app/ui/room_glyphs.h"
#include "app/ui/sheet_widgets.h"
#include "app/ui/switch.h"
#include "app/ui/workspace_colours.h"
#include "app/ui/zivo_theme.h"

#include <QHBoxLayout>
#include <QPainter>

namespace zivo::home {

namespace {

// The brand disc: the brand gradient behind a white wave.
class BrandDisc final : public QWidget {
public:
    explicit BrandDisc(QWidget* parent) : QWidget(parent) { setFixedSize(26, 26); }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QLinearGradient brand(0, 0, width(), height());
        brand.setColorAt(0, QColor::fromRgba(ui::colour::kBrandStart));
        brand.setColorAt(0.5, QColor::fromRgba(ui::colour::kBrandMid));
        brand.setColorAt(1, QColor::fromRgba(ui::colour::kBrandEnd));
        painter.setPen(Qt::NoPen);
        painter.setBrush(brand);
        painter.drawEllipse(rect());
        painter.setPen(Qt::white);
        painter.setFont(ui::iconFont(15));
        painter.drawText(rect(), Qt::AlignCenter, QString(QChar(ui::glyph::kWave)));
    }
};

// The accent purple with its opacity replaced; alpha runs from 0 (clear) to 1 (solid).
QColor purpleAt(double alpha) {
    QColor c = QColor::fromRgba(ui::colour::kAccentPurple);
    c.setAlphaF(alpha);
    return c;
}

}  // namespace

WorkspaceHeader::WorkspaceHeader(WorkspaceModel& model, QWidget* parent) : WorkspacePanel(model, parent) {
    setObjectName(QStringLiteral("workspace-header"));
    setFixedHeight(32);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    row->addWidget(new BrandDisc(this));
    row->addSpacing(8);
    auto* title = ui::label(QStringLiteral("Zivo"),
                            {.pixelSize = 19, .weight = QFont::Bold, .rounded = true, .wraps = false}, this);
    QFont titleFont = title->font();
    titleFont.setLetterSpacing(QFont::AbsoluteSpacing, -0.5);
    title->setFont(titleFont);
    row->addWidget(title);
    tagline_ = ui::label(
        QStringLiteral("A little space. A lot of possibility."),
        {.pixelSize = 11, .colour = QColor::fromRgba(ui::colour::kGrey), .rounded = true, .wraps = false}, this);
    tagline_->setContentsMargins(10, 3, 0, 0);
    tagline_->setMinimumWidth(0);
    // Ignored takes the text's own width out of the layout, so the tagline gets what space is left
    // and is cut short rather than pushing the buttons out.
    tagline_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    row->addWidget(tagline_, 3);
    row->addStretch(1);

    usageChip_ = new QWidget(this);
    usageChip_->setObjectName(QStringLiteral("ai-usage"));
    // HexArgb keeps the alpha in the colour's name; the default form would drop it and make the
    // chip solid purple. The id selector keeps the style off the labels inside.
    usageChip_->setStyleSheet(
        QStringLiteral("#ai-usage { background: %1; border-radius: 12px; }").arg(purpleAt(0.1).name(QColor::HexArgb)));
    auto* chip = new QHBoxLayout(usageChip_);
    chip->setContentsMargins(8, 4, 8, 4);
    chip->setSpacing(4);
    chip->addWidget(ui::glyphLabel(ui::glyph::kDataUsage,
                                   {.size = 12, .colour = QColor::fromRgba(ui::colour::kAccentPurple)}, usageChip_));
    usageText_ = ui::label(QString(),
                           {.pixelSize = 11,
                            .weight = QFont::Medium,
                            .colour = QColor::fromRgba(ui::colour::kAccentPurple),
                            .rounded = true,
                            .wraps = false},
                           usageChip_);
    // The text can be squeezed down to 20 pixels, so a long label gives way before the fixed-size
    // buttons do.
    usageText_->setMinimumWidth(20);
    usageText_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    chip->addWidget(usageText_, 1);
    row->addWidget(usageChip_, 4);
    row->addSpacing(2);

    connection_ = new ui::IconButton(ui::glyph::kCloudOff, QString(), {.glyphSize = 17}, this);
    connection_->setObjectName(QStringLiteral("connection"));
    connection_->setFixedSize(30, 30);
    // One action serves both states: offline it reconnects, online it refreshes. refresh()
    // disables the button while the home state is busy.
    QObject::connect(connection_, &QToolButton::clicked, this,
                     [this] { runInBackground(model_.load(), QStringLiteral("reconnect")); });
    row->addWidget(connection_);
    row->addSpacing(4);

    // The voice controls.
    talkWide_ = ui::button(QString(),
                           {.kind = ui::ButtonKind::filled,
                            .glyph = ui::glyph::kWave,
                            .iconSize = 16,
                            .iconColour = Qt::white,
                            .whenDisabled = ui::WhenDisabled::same},
                           this);
    talkWide_->setObjectName(QStringLiteral("talk"));
    talkWide_->setStyleSheet(
        QStringLiteral("QPushButton { min-height: 30px; max-height: 30px; border-radius: 15px; "
                       "padding: 0 12px; font-size: 12px; }"));
    QObject::connect(talkWide_, &QPushButton::clicked, this, [this] { model_.voice().toggleTalk(); });
    row->addWidget(talkWide_);
    talkCompact_ = new ui::IconButton(ui::glyph::kWave, QString(), {.glyphSize = 16}, this);
    talkCompact_->setObjectName(QStringLiteral("talk-compact"));
    talkCompact_->setFixedSize(30, 30);
    talkCompact_->setColour(Qt::white);
    QObject::connect(talkCompact_, &QToolButton::clicked, this, [this] { model_.voice().toggleTalk(); });
    row->addWidget(talkCompact_);
    row->addSpacing(6);
    control_ = new ui::IconButton(ui::glyph::kSettingsVoice, QString(), {.glyphSize = 16}, this);
    control_->setObjectName(QStringLiteral("voice-control"));
    control_->setFixedSize(30, 30);
    // The home state is read at the click, so one button both starts and stops. Control is left
    // only if the voice is on and the mode is "control"; with the voice on in "talk" mode, a click
    // enters control.
    QObject::connect(control_, &QToolButton::clicked, this, [this] {
        const assistant::HomeState& s = model_.home();
        if (s.voiceOn && s.mode == u"control") {
            model_.voice().exitControl();
        } else {
            model_.voice().enterControl();
        }
    });
    row->addWidget(control_);
    row->addSpacing(8);
    wakeHint_ = ui::label(
        QStringLiteral("“Hi Zivo”"),
        {.pixelSize = 11, .colour = QColor::fromRgba(ui::colour::kGrey), .rounded = true, .wraps = false}, this);
    row->addWidget(wakeHint_);
    row->addSpacing(4);
    handsFree_ = new ui::Switch(this);
    handsFree_->setObjectName(QStringLiteral("hands-free"));
    // clicked arrives after the switch has flipped itself, so it is first put back: it shows the
    // session's state, not the wish. A click on an off switch gives wanted = true,
    // setChecked(false) undoes the flip, and refresh() checks it once the mode is "wake".
    // setChecked() does not emit clicked, so this cannot loop. The second argument asks for the
    // choice to be remembered.
    QObject::connect(handsFree_, &QAbstractButton::clicked, this, [this](bool wanted) {
        handsFree_->setChecked(!wanted);
        model_.voice().toggleVoice(wanted, true);
    });
    row->addWidget(handsFree_);
    // Runs with width_ still 0, so the compact layout holds until setAvailableWidth() gives a real
    // width.
    refresh();
}

void WorkspaceHeader::setAvailableWidth(int width) {
    if (width == width_) return;
    width_ = width;
    refresh();
}

// Works everything out anew from the model's state, so it can be called at any time after
// construction. At a width of 600 the tagline is hidden (below 760), usageLabel() gets true (below
// 680), and the wide talk button stays (not below 520).
void WorkspaceHeader::refresh() {
    const assistant::HomeState& s = model_.home();
    const bool compact = width_ < 520;
    tagline_->setVisible(width_ >= 760);

    // value() throws on JSON that is not an object, so the type is checked first; without a
    // status, usage is null.
    const Json usage = s.aiStatus.is_object() ? s.aiStatus.value("usage", Json()) : Json();
    const auto label = assistant::usageLabel(usage, width_ < 680);
    usageChip_->setVisible(label.has_value());
    if (label) {
        usageText_->setText(*label);
        const Json model = s.aiStatus.value("model", Json());
        const std::optional<QString> modelName =
            model.is_string() ? std::optional(json::toQString(model)) : std::nullopt;
        usageChip_->setToolTip(assistant::usageDetails(usage, modelName));
        usageChip_->setAccessibleName(*label);
    }

    connection_->setGlyph(s.online ? ui::glyph::kCloudDone : ui::glyph::kCloudOff);
    connection_->setColour(QColor::fromRgba(s.online ? ui::colour::kGreen : 0xFFFF9800));
    // The order matters: being online wins over a recorded problem, and the problem's text wins
    // over the plain offline tip.
    const QString tip = s.online        ? QStringLiteral("Connected · tap to refresh")
                        : s.dataProblem ? *s.dataProblem + QStringLiteral(" · see “API keys & background helper”")
                                        : QStringLiteral("Not connected · tap to reconnect");
    connection_->setToolTip(tip);
    connection_->setAccessibleName(tip);
    connection_->setEnabled(!s.busy);

    // Without a microphone the voice controls say so where they are.
    const bool noMicrophone = model_.state().microphoneMissing;
    const QString noMicrophoneText = QStringLiteral("No microphone was found");
    const bool talking = s.voiceOn && s.mode == u"talk";
    const QString talkText = talking ? QStringLiteral("Stop talking") : QStringLiteral("Talk to Zivo");
    const char16_t talkGlyph = talking ? ui::glyph::kStopCircle : ui::glyph::kWave;
    talkWide_->setVisible(!compact);
    talkWide_->setText(talkText);
    // The field starts at 0, which matches neither glyph, so the first refresh() sets the icon.
    if (talkWideGlyph_ != talkGlyph) {
        talkWideGlyph_ = talkGlyph;
        talkWide_->setIcon(ui::glyphIcon(ui::materialIconFamily(), talkGlyph, Qt::white, 16, ui::WhenDisabled::same));
    }
    talkCompact_->setVisible(compact);
    talkCompact_->setGlyph(talkGlyph);
    // The wide button already shows its text, so it needs a tool tip only for the missing
    // microphone; the compact one has just a glyph and carries the talk text here.
    talkWide_->setToolTip(noMicrophone ? noMicrophoneText : QString());
    talkCompact_->setToolTip(noMicrophone ? noMicrophoneText : talkText);
    talkCompact_->setAccessibleName(talkText);
    talkCompact_->setFill(ui::zivoTheme(this).glass.primary);

    const bool controlling = s.voiceOn && s.mode == u"control";
    control_->setGlyph(controlling ? ui::glyph::kStopCircle : ui::glyph::kSettingsVoice);
    const QString controlTip = controlling ? QStringLiteral("Stop control") : QStringLiteral("Voice control");
    control_->setToolTip(controlTip);
    control_->setAccessibleName(controlTip);
    // Both branches set fill and colour, so the purple look does not linger after control ends.
    if (controlling) {
        control_->setFill(purpleAt(ui::darkTheme(this) ? 0.3 : 0.16), purpleAt(0.5));
        control_->setColour(QColor::fromRgba(ui::colour::kAccentPurple));
    } else {
        control_->setFill(ui::zivoTheme(this).glass.fill);
        control_->setColour(QColor());
    }
    wakeHint_->setVisible(!compact);
    // The switch is named for what it does; a missing microphone is said
    // beside that, never as its name.
    const QString handsFreeText = handsFreeSwitchText(noMicrophone);
    handsFree_->setToolTip(handsFreeText);
    handsFree_->setAccessibleName(QStringLiteral("Hands-free"));
    handsFree_->setAccessibleDescription(handsFreeText);
    // Talk and control modes leave the switch off even though the voice is on. This line also
    // settles the switch after a click has put it back.
    handsFree_->setChecked(s.voiceOn && s.mode == u"wake");
}

}  // namespace zivo::home
