/*
 * Builds the window, voice and device panels and a compact device summary, all over one shared
 * workspace model. Each constructor creates the lasting widgets and ends with refresh(), which
 * copies the model's state into them. Input takes the other path: switches and buttons call the
 * model, some of it as background work, and what is shown changes when refresh() reads the new
 * state. Lists of varying length are rebuilt only when a text key made from their data differs
 * from the one last shown.
 */
#include "app/home/views/settings_panels.h"

#include "app/base/background_task.h"
#include "app/home/device_counts.h"
#include "app/home/rooms.h"
#include "app/home/views/live_transcript.h"
#include "app/home/views/workspace_widgets.h"
#include "app/home/workspace_model.h"
#include "app/ui/button.h"
#include "app/ui/fonts.h"
#include "app/ui/icon_button.h"
#include "app/ui/label.h"
#include "app/ui/room_glyphs.h"
#include "app/ui/switch_row.h"
#include "app/ui/workspace_colours.h"
#include "app/ui/wrap_layout.h"
#include "app/ui/zivo_character.h"
#include "app/ui/zivo_theme.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

namespace zivo::home {

namespace {

QColor grey() {
    return QColor::fromRgba(ui::colour::kGrey);
}

QLabel* greyNote(const QString& text, int size, QWidget* parent) {
    return ui::label(text, {.pixelSize = size, .colour = grey(), .rounded = true}, parent);
}

// The panels' text buttons: flush left, the glyph at `iconSize` in the
// theme's primary colour, the text in the rounded font at `fontSize`.
ui::ButtonStyle textButtonStyle(const QWidget* parent, char16_t glyph, int iconSize, int fontSize) {
    // The icon colour is taken from the theme when the style is made. The refresh() methods below
    // don't build styles again, so a button keeps the colour it was created with.
    return {.kind = ui::ButtonKind::text,
            .glyph = glyph,
            .iconSize = iconSize,
            .iconColour = ui::zivoTheme(parent).glass.primary,
            .whenDisabled = ui::WhenDisabled::same,
            .fontSize = fontSize,
            .sheet = QStringLiteral("QPushButton { min-height: 32px; padding: 0 8px; text-align: left; }")};
}

// Strict on purpose of display: a missing key, a null, the number 1 or the text "true" all read as
// off, and only a JSON true is on. The object check comes first because value() needs an object.
bool flag(const Json& map, const char* key) {
    return map.is_object() && map.value(key, Json(false)) == Json(true);
}

// Gives nothing for a missing key or a value of another type, so callers can add their own
// fallback with value_or(). An empty string counts as text and doesn't trigger that fallback.
std::optional<QString> text(const Json& map, const char* key) {
    if (!map.is_object()) return std::nullopt;
    const auto it = map.find(key);
    return it != map.end() && it->is_string() ? std::optional(json::toQString(*it)) : std::nullopt;
}

// The voice room's hero card: a dark diagonal gradient.
class HeroCard final : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // The end point is the card's current corner, so the gradient stays diagonal across the
        // whole card when it is resized.
        QLinearGradient fill(0, 0, width(), height());
        fill.setColorAt(0, QColor::fromRgba(0xFF2B2752));
        fill.setColorAt(0.5, QColor::fromRgba(0xFF1F2A4F));
        fill.setColorAt(1, QColor::fromRgba(0xFF173A40));
        painter.setPen(Qt::NoPen);
        painter.setBrush(fill);
        painter.drawRoundedRect(QRectF(rect()), 24, 24);
    }
};

// A small chip with a tooltip.
QLabel* helperChip(const QString& name, const QString& role, QWidget* parent) {
    auto* chip = ui::label(name, {.pixelSize = 11, .weight = QFont::Medium, .rounded = true, .wraps = false}, parent);
    chip->setToolTip(role);
    chip->setObjectName(QStringLiteral("helper-chip"));
    // The selector names the chip, so the background and border don't spread to other widgets that
    // inherit the sheet, such as its tooltip. The colours are written with their alpha, which a
    // plain #RRGGBB would drop.
    chip->setStyleSheet(QStringLiteral("#helper-chip { background: %1; border: 1px solid %2; border-radius: 12px; "
                                       "padding: 3px 10px; }")
                            .arg(ui::zivoTheme(parent).glass.fill.name(QColor::HexArgb),
                                 ui::zivoTheme(parent).glass.outline.name(QColor::HexArgb)));
    return chip;
}

// A row of a settings panel: an optional glyph, a title over a grey line and
// a painted switch that shows the state; a click only asks for the change.
ui::SwitchRow* settingRow(const QString& key, char16_t glyph, const QString& title, const QString& line,
                          std::function<void(bool)> onWish, QWidget* parent) {
    // Created switched off regardless of the real state. The panels set the state afterwards with
    // setOn(), so a new row needs a matching line wherever its state is read.
    auto* row = new ui::SwitchRow(title, line, false,
                                  {.look = ui::SwitchLook::painted,
                                   .rowName = key,
                                   .glyph = glyph,
                                   .title = {.pixelSize = 12, .weight = QFont::Medium},
                                   .line = {.pixelSize = 10, .colour = grey()},
                                   .margins = QMargins(0, 4, 0, 4),
                                   .spacing = 10,
                                   .lineSpacing = 1},
                                  parent);
    row->reportWishes(std::move(onWish));
    return row;
}

QWidget* wrapRows(QWidget* parent) {
    auto* box = new QWidget(parent);
    // The column is installed on the box, and callers cast layout() back to QVBoxLayout without a
    // check. A different layout class here would break those casts.
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    return box;
}

}  // namespace

// Two rows for settings of the window itself. The handlers capture the panel, which is also the
// rows' parent.
WindowPanel::WindowPanel(WorkspaceModel& model, QWidget* parent) : WorkspacePanel(model, parent) {
    setObjectName(QStringLiteral("window-panel"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    onTop_ = settingRow(
        QStringLiteral("always-on-top"), ui::glyph::kPushPin, QStringLiteral("Always on top"),
        QStringLiteral("Keep Zivo floating above other windows"), [this](bool on) { model_.setAlwaysOnTop(on); }, this);
    mute_ = settingRow(
        QStringLiteral("mute"), ui::glyph::kVolumeUp, QStringLiteral("Mute Zivo’s voice"),
        QStringLiteral("Zivo keeps listening and acting; replies and reminders show as text"),
        [this](bool) { model_.toggleMute(); }, this);
    column->addWidget(onTop_);
    column->addWidget(mute_);
    refresh();
}

// The mute row changes its icon along with its switch, so both are taken from the same value.
void WindowPanel::refresh() {
    onTop_->setOn(model_.state().alwaysOnTop);
    mute_->setOn(model_.home().muted);
    mute_->setGlyph(model_.home().muted ? ui::glyph::kVolumeOff : ui::glyph::kVolumeUp);
}

// Builds the page from top to bottom: hero card, transcript, helpers, command examples, then two
// folding sections. Several labels and rows start with no text and depend on the refresh() at the
// end. The card factory is only stored here and is called when the keys section opens.
VoicePanel::VoicePanel(WorkspaceModel& model, KeysCardFactory keysCard, QWidget* parent)
    : WorkspacePanel(model, parent), makeKeysCard_(std::move(keysCard)) {
    setObjectName(QStringLiteral("voice-panel"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto* hero = new HeroCard(this);
    auto* heroColumn = new QVBoxLayout(hero);
    heroColumn->setContentsMargins(12, 12, 12, 16);
    heroColumn->setSpacing(0);
    auto* companion = new ui::ZivoCharacter(hero);
    // Kept through a member that refresh() casts back to ui::ZivoCharacter, so the widget stored
    // here has to stay of that class.
    character_ = companion;
    heroColumn->addWidget(companion, 0, Qt::AlignHCenter);
    headline_ = ui::label(
        QString(), {.pixelSize = 16, .weight = QFont::DemiBold, .colour = Qt::white, .rounded = true, .wraps = false},
        hero);
    headline_->setAlignment(Qt::AlignCenter);
    // font() gives a read-only view, so the spacing is set on a copy that is then put back.
    // Absolute spacing draws the letters 0.4 pixels closer whatever the font size.
    QFont headlineFont = headline_->font();
    headlineFont.setLetterSpacing(QFont::AbsoluteSpacing, -0.4);
    headline_->setFont(headlineFont);
    heroColumn->addWidget(headline_);
    heroColumn->addSpacing(6);
    subline_ = ui::label(
        QString(), {.pixelSize = 11, .colour = QColor::fromRgba(0xFFB9C7D9), .rounded = true, .wraps = false}, hero);
    subline_->setAlignment(Qt::AlignCenter);
    subline_->setWordWrap(true);
    heroColumn->addWidget(subline_);
    column->addWidget(hero);
    column->addSpacing(10);

    transcript_ = new LiveTranscript(QColor::fromRgba(ui::colour::kGreen), 90, QStringLiteral("Heard: "), this);
    column->addWidget(transcript_);

    auto* hubRow = new QHBoxLayout;
    hub_ = ui::iconLabel(ui::glyph::kHub, 17, grey(), this);
    hubRow->addWidget(hub_);
    hubRow->addSpacing(8);
    hubRow->addWidget(ui::label(QStringLiteral("Five helpers"),
                                {.pixelSize = 13, .weight = QFont::DemiBold, .rounded = true, .wraps = false}, this),
                      1);
    column->addLayout(hubRow);
    column->addSpacing(8);
    helpers_ = new QWidget(this);
    // The chips wrap rather than hold the room wider than a small screen.
    new ui::WrapLayout(helpers_, 6);
    // The wrap layout was given this widget as its parent, which made it the widget's layout and
    // its property. That is why it can be fetched here without a variable.
    helpers_->layout()->setContentsMargins(0, 0, 0, 0);
    column->addWidget(helpers_);

    // The grey line is left blank because it carries the backend's status, which refresh() fills
    // in. The change itself runs in the background, so the click returns at once.
    ai_ = settingRow(
        QStringLiteral("ai-helpers"), 0, QStringLiteral("Smart helpers (OpenAI)"), QString(),
        [this](bool on) { runInBackground(model_.changeAI(on), QStringLiteral("AI helpers")); }, this);
    column->addWidget(ai_);
    column->addWidget(greyNote(QStringLiteral("Try “Search coffee shops in London, then save the best one as a note.”\n"
                                              "Simple commands stay instant and free. Other requests, with any notes "
                                              "they need, are sent to OpenAI."),
                               10, this));
    column->addSpacing(20);
    column->addWidget(ui::label(QStringLiteral("Voice commands"),
                                {.pixelSize = 13, .weight = QFont::DemiBold, .rounded = true, .wraps = false}, this));
    column->addSpacing(8);
    const QStringList examples = {
        QStringLiteral("“Open Downloads” · “Open Text Editor” → “Type hello” → “Save”"),
        QStringLiteral("“Remind me at 5 pm to call Sam” · “What’s my battery?” · “Run work mode”"),
        QStringLiteral("“Copy in Firefox” · “Toggle full screen”"),
        QStringLiteral("“Run workflow Morning routine” (confirm on your computer)"),
        QStringLiteral("“Hide the wave” · “Turn off speak replies”"),
        QStringLiteral("“Turn off hands-free” · “Turn off AI” · “List helpers”"),
        QStringLiteral("Memory: “What are my important tasks today?” · “What did we decide about the launch?” · "
                       "“Make a reminder for the first one” · “Pause memory” · “Resume memory”"),
        QStringLiteral("Say just “Zivo” and it answers “Yes?” and keeps listening. “Open Files” opens "
                       "it right away; then “Type hello” or “New tab” goes to that app."),
        QString(),
        QStringLiteral("Create custom tasks as workflows, then call them by name. Zivo cannot control every "
                       "app or bypass the system’s permissions.")};
    // The entries become one label with a line break between them, so their order in the list is
    // the order on screen.
    column->addWidget(greyNote(examples.join(u'\n'), 11, this));
    column->addSpacing(10);
    column->addWidget(ui::label(QStringLiteral("Voice control"),
                                {.pixelSize = 12, .weight = QFont::DemiBold, .rounded = true, .wraps = false}, this));
    column->addSpacing(4);
    column->addWidget(greyNote(
        QStringLiteral("Tap Voice control or say “start voice control”. Then give commands one at a time, such as "
                       "“Open Firefox”, “Type Indian Orange”, “Open a new tab and go to Google”, “Enter”. You don’t "
                       "need to say “Hi Zivo”. Say “stop voice control” to finish."),
        11, this));

    readAll_ = ui::button(QStringLiteral("Read everything Zivo can do"),
                          textButtonStyle(this, ui::glyph::kRecordVoiceOver, 17, 12), this);
    readAll_->setObjectName(QStringLiteral("read-everything"));
    QObject::connect(readAll_, &QPushButton::clicked, this, [this] {
        // The room is switched before the question is asked, so home is already the current room
        // when ask() runs.
        model_.change([](WorkspaceState& s) { s.room = room::kHome; });
        model_.ask(QStringLiteral("What can you do?"), true);
    });
    column->addWidget(readAll_, 0, Qt::AlignLeft);
    // The caption depends on whether access has been granted, so refresh() supplies it.
    macPermissions_ = ui::button(QString(), textButtonStyle(this, ui::glyph::kAccessibilityNew, 17, 12), this);
    macPermissions_->setObjectName(QStringLiteral("mac-permissions"));
    QObject::connect(macPermissions_, &QPushButton::clicked, this, [this] { model_.askMacPermissions(); });
    column->addWidget(macPermissions_, 0, Qt::AlignLeft);

    QWidget* preferences = wrapRows(this);
    // Relies on wrapRows() making a vertical column. The rows are created with this box as their
    // parent and placed in the loop below, whose order is the order on screen.
    auto* prefs = static_cast<QVBoxLayout*>(preferences->layout());
    live_ = settingRow(
        QStringLiteral("live-conversation"), 0, QStringLiteral("Live conversation"),
        QStringLiteral("After an answer, keep listening 8 seconds without “Hi Zivo”"),
        [this](bool on) { model_.voice().setLiveConversation(on); }, preferences);
    bargeIn_ = settingRow(
        QStringLiteral("barge-in"), 0, QStringLiteral("Interrupt Zivo by talking"),
        QStringLiteral("Uses echo cancelling so Zivo doesn’t hear itself"),
        [this](bool on) { model_.voice().setBargeIn(on); }, preferences);
    speakReplies_ = settingRow(
        QStringLiteral("speak-replies"), 0, QStringLiteral("Speak replies"), QString(),
        [this](bool on) { model_.setSpeakReplies(on); }, preferences);
    privateSpeech_ = settingRow(
        QStringLiteral("private-speech"), 0, QStringLiteral("ElevenLabs for private notes"),
        QStringLiteral("Sends requested note text to ElevenLabs"),
        [this](bool on) { runInBackground(model_.changePrivateSpeech(on), QStringLiteral("private speech")); },
        preferences);
    hud_ = settingRow(
        QStringLiteral("voice-hud"), 0, QStringLiteral("Top-screen voice wave"),
        QStringLiteral("Only in voice control, for its captions. Listening shows as a small wave by "
                       "the buddy’s ear."),
        [this](bool on) { runInBackground(model_.setVoiceHUD(on), QStringLiteral("voice wave")); }, preferences);
    login_ = settingRow(
        QStringLiteral("login-item"), 0, QStringLiteral("Start Zivo at login"), QString(),
        [this](bool on) { model_.changeLaunchAtLogin(on); }, preferences);
    for (ui::SwitchRow* row : {live_, bargeIn_, speakReplies_, privateSpeech_, hud_, login_}) prefs->addWidget(row);
    prefs->addSpacing(12);
    auto* shared = new QWidget(preferences);
    shared->setObjectName(QStringLiteral("shared-voice"));
    auto* sharedRow = new QHBoxLayout(shared);
    sharedRow->setContentsMargins(0, 0, 0, 0);
    sharedRow->addWidget(ui::iconLabel(ui::glyph::kRecordVoiceOver, 18, grey(), shared));
    auto* sharedTexts = new QVBoxLayout;
    sharedTexts->addWidget(ui::label(QStringLiteral("Voice: your buddy’s voice"),
                                     {.pixelSize = 12, .weight = QFont::Medium, .rounded = true, .wraps = false},
                                     shared));
    sharedTexts->addWidget(
        greyNote(QStringLiteral("Zivo and your buddy share one voice. Change it in My Buddy."), 10, shared));
    sharedRow->addLayout(sharedTexts, 1);
    auto* myBuddy = ui::button(QStringLiteral("My Buddy"), textButtonStyle(shared, ui::glyph::kFace, 16, 12), shared);
    QObject::connect(myBuddy, &QPushButton::clicked, this, [this] { model_.openRoom(room::kBuddy); });
    sharedRow->addWidget(myBuddy);
    prefs->addWidget(shared);
    preview_ = ui::button(QStringLiteral("Preview voice"), textButtonStyle(preferences, ui::glyph::kVolumeUp, 16, 12),
                          preferences);
    QObject::connect(preview_, &QPushButton::clicked, this, [this] { model_.voice().previewVoice(); });
    prefs->addWidget(preview_, 0, Qt::AlignLeft);
    prefs->addWidget(greyNote(QStringLiteral("ElevenLabs speaks in your buddy’s voice. If unavailable, Zivo uses a "
                                             "British system voice of the same gender."),
                              10, preferences));
    prefs->addSpacing(8);
    // The finished box is handed over as the section's content, after its rows have been added.
    column->addWidget(new Collapsible(ui::glyph::kTune, QStringLiteral("Voice & preferences"), preferences, 10, this));

    // Stays empty until its section is opened; the card inside is made on demand by
    // showKeysCard().
    keys_ = wrapRows(this);
    keys_->layout()->setContentsMargins(0, 0, 0, 8);
    auto* keysSection =
        new Collapsible(ui::glyph::kKey, QStringLiteral("API keys & background helper"), keys_, 6, this);
    keysSection->setObjectName(QStringLiteral("keys-section"));
    keysSection->setOnOpenChanged([this](bool open) { showKeysCard(open); });
    column->addWidget(keysSection);
    column->addSpacing(6);
    column->addWidget(greyNote(QStringLiteral("Listening stays on until stopped. Pause to send. Speech is turned into "
                                              "text on this computer when the system supports it."),
                               10, this));
    column->addStretch(1);
    // Has to come last: refresh() uses the labels, rows and buttons created above without checking
    // that they exist.
    refresh();
}

void VoicePanel::showKeysCard(bool open) {
    // The former card goes first on both opening and closing. Opening, closing and opening again
    // therefore shows one newly made card instead of two. With no factory, the section simply
    // stays empty.
    delete keysCard_;
    if (!open || !makeKeysCard_) return;
    // The card's actions may end after the panel has gone: the model lives on.
    keysCard_ =
        makeKeysCard_([&model = model_] { runInBackground(model.keysChanged(), QStringLiteral("keys changed")); });
    // The factory may return nothing. Adding the card to the layout also makes the keys box its
    // parent, so it goes away with the panel if the section is still open.
    if (keysCard_) keys_->layout()->addWidget(keysCard_);
}

// Copies the current state into the widgets and starts no work of its own, so it can be repeated.
// Most widgets are set again each time; the helper chips are the exception, as they have to be
// rebuilt.
void VoicePanel::refresh() {
    const assistant::HomeState& s = model_.home();
    const WorkspaceState& w = model_.state();
    static_cast<ui::ZivoCharacter*>(character_)->setState(s.voiceOn, s.speaking);
    // Speaking outranks listening. With both on, the headline speaks of an answer while the line
    // below, which looks only at voiceOn, still shows the voice status. With both off, the two
    // resting texts appear.
    headline_->setText(s.speaking  ? QStringLiteral("A little answer, just for you.")
                       : s.voiceOn ? QStringLiteral("You have my attention.")
                                   : QStringLiteral("A little help. A lot of heart."));
    subline_->setText(s.voiceOn ? s.voiceStatus
                                : QStringLiteral("Turn thoughts into notes.\nLet’s make a little room."));
    transcript_->setText(s.transcript);
    ui::setLabelColour(hub_, flag(s.aiStatus, "ai_active") ? QColor::fromRgba(ui::colour::kAccentPurple) : grey());

    // The helpers the backend names, else the built-in five.
    std::vector<std::pair<QString, QString>> helpers;
    const Json listed = s.aiStatus.is_object() ? s.aiStatus.value("helpers", Json()) : Json();
    // The type decides, not the length: an empty array is a valid answer and leaves no chips,
    // while a missing or non-array value brings in the built-in list.
    if (listed.is_array()) {
        for (const Json& helper : listed) {
            // An entry without a text name is skipped, as there would be nothing to show. A
            // missing role only leaves the tooltip empty.
            if (const auto name = text(helper, "name")) helpers.emplace_back(*name, text(helper, "role").value_or(""));
        }
    } else {
        helpers = {{QStringLiteral("Planner"), QStringLiteral("Understands your request and splits it into steps.")},
                   {QStringLiteral("Notes"), QStringLiteral("Finds, reads, creates and adds to your notes.")},
                   {QStringLiteral("Computer"), QStringLiteral("Opens apps and folders, types and presses shortcuts.")},
                   {QStringLiteral("Web"), QStringLiteral("Looks things up and opens searches, pages and tabs.")},
                   {QStringLiteral("Settings"), QStringLiteral("Changes Zivo’s voice, listening and login.")}};
    }
    // One string stands for the whole list, with a tab inside each entry and a line break after
    // it. A new role alone changes it too, so tooltips don't go stale. While it stays equal, the
    // chips are left in place.
    QString key;
    for (const auto& [name, role] : helpers) key += name + u'\t' + role + u'\n';
    if (key != helpersShown_) {
        helpersShown_ = key;
        // The old chips are cleared before the new ones are added, or both sets would show
        // together. The cast depends on the constructor having installed a WrapLayout.
        static_cast<ui::WrapLayout*>(helpers_->layout())->clear();
        for (const auto& [name, role] : helpers) helpers_->layout()->addWidget(helperChip(name, role, helpers_));
    }

    ai_->setOn(flag(s.aiStatus, "ai_enabled"));
    ai_->setLine(text(s.aiStatus, "status").value_or(QStringLiteral("Connect to the backend to check the helpers.")));
    // Only the switch follows the connection; the row's title and status line are not touched by
    // this.
    ai_->control()->setEnabled(s.online);
    // Asking needs a backend that is connected and not at work: online and busy gives a disabled
    // button, just like offline.
    readAll_->setEnabled(!s.busy && s.online);
    macPermissions_->setText(w.accessibilityGranted ? QStringLiteral("Check computer permissions")
                                                    : QStringLiteral("Enable computer controls"));
    // This one setting comes from the live conversation object, while its neighbours come from the
    // home state.
    live_->setOn(model_.homeModel().live().enabled());
    bargeIn_->setOn(s.bargeIn);
    speakReplies_->setOn(s.speakReplies);
    privateSpeech_->setOn(s.allowPrivateSpeech);
    hud_->setOn(s.showVoiceHud);
    login_->setOn(flag(s.loginItem, "enabled"));
    login_->setLine(text(s.loginItem, "status").value_or(QStringLiteral("Keeps “Hi Zivo” ready from the tray.")));
    // Disabled only by an explicit false. A status that hasn't arrived, or one without the key,
    // compares null with false and leaves the switch usable; flag() would have treated both as
    // unsupported.
    login_->control()->setEnabled(!(s.loginItem.is_object() && s.loginItem.value("supported", Json()) == Json(false)));
    preview_->setText(s.speaking ? QStringLiteral("Speaking…") : QStringLiteral("Preview voice"));
    // The button is blocked while speech is running, including speech that a preview didn't start,
    // and its caption tells why.
    preview_->setEnabled(!s.speaking);
}

// Sets up the fixed parts of the page and two empty columns, peers_ and demo_, which refresh()
// fills. The texts that depend on status are created empty for the same reason.
DevicePanel::DevicePanel(WorkspaceModel& model, QWidget* parent) : WorkspacePanel(model, parent) {
    setObjectName(QStringLiteral("device-panel"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto* header = new QHBoxLayout;
    header->addWidget(ui::iconLabel(ui::glyph::kDevices, 18, {}, this));
    header->addSpacing(8);
    header->addWidget(ui::label(QStringLiteral("Devices"),
                                {.pixelSize = 14, .weight = QFont::DemiBold, .rounded = true, .wraps = false}, this));
    header->addSpacing(8);
    auto* either = ui::label(QStringLiteral("Connect and control in either direction."),
                             {.pixelSize = 11, .colour = grey(), .rounded = true, .wraps = false}, this);
    // Wrapping and a minimum of 60 let this sentence give way when the panel is narrow, instead of
    // setting the width of the whole header.
    either->setWordWrap(true);
    either->setMinimumWidth(60);
    header->addWidget(either, 1);
    column->addLayout(header);
    column->addSpacing(14);
    add_ =
        ui::button(QStringLiteral("Add device"),
                   {.glyph = ui::glyph::kAdd,
                    .iconSize = 16,
                    .iconColour = ui::zivoTheme(this).glass.primary,
                    .whenDisabled = ui::WhenDisabled::same,
                    .fontSize = 12,
                    .sheet = QStringLiteral("QPushButton { min-height: 34px; border-radius: 17px; padding: 0 14px; }")},
                   this);
    add_->setObjectName(QStringLiteral("add-device"));
    QObject::connect(add_, &QPushButton::clicked, this, [this] { model_.addDevice(); });
    column->addWidget(add_, 0, Qt::AlignLeft);
    column->addSpacing(8);
    hint_ = greyNote(QStringLiteral("Connect a phone or tablet over Wi-Fi, or one Bluetooth LE device."), 11, this);
    hint_->setContentsMargins(0, 12, 0, 12);
    column->addWidget(hint_);
    // Holds one row for each linked device. Being nested in the panel's column, it makes the panel
    // the parent of the rows added to it.
    peers_ = new QVBoxLayout;
    column->addLayout(peers_);
    stopWiFi_ =
        ui::button(QStringLiteral("Turn off Wi-Fi remote"), textButtonStyle(this, ui::glyph::kWifi, 14, 10), this);
    QObject::connect(stopWiFi_, &QPushButton::clicked, this,
                     [this] { runInBackground(model_.stopWiFi(), QStringLiteral("stop Wi-Fi remote")); });
    column->addWidget(stopWiFi_, 0, Qt::AlignLeft);
    column->addSpacing(6);
    column->addWidget(ui::label(QStringLiteral("Multiple Wi-Fi · One Bluetooth"),
                                {.pixelSize = 10, .colour = grey(), .rounded = true, .wraps = false}, this));
    column->addSpacing(20);
    column->addWidget(ui::label(QStringLiteral("Computer controls"),
                                {.pixelSize = 12, .weight = QFont::DemiBold, .rounded = true, .wraps = false}, this));
    column->addSpacing(6);
    auto* statusRow = new QHBoxLayout;
    statusRow->addWidget(ui::iconLabel(ui::glyph::kLaptop, 16, grey(), this), 0, Qt::AlignTop);
    statusRow->addSpacing(8);
    auto* statusTexts = new QVBoxLayout;
    statusTexts->setSpacing(2);
    statusTexts->addWidget(ui::label(QStringLiteral("Computer status"),
                                     {.pixelSize = 11, .weight = QFont::DemiBold, .rounded = true, .wraps = false},
                                     this));
    macStatus_ = greyNote(QString(), 10, this);
    macStatus_->setObjectName(QStringLiteral("mac-status"));
    statusTexts->addWidget(macStatus_);
    statusRow->addLayout(statusTexts, 1);
    checkMac_ =
        new ui::IconButton(ui::glyph::kRefresh, QStringLiteral("Check computer status"), {.glyphSize = 17}, this);
    QObject::connect(checkMac_, &QToolButton::clicked, this,
                     [this] { runInBackground(model_.checkMacStatus(), QStringLiteral("computer status")); });
    statusRow->addWidget(checkMac_);
    column->addLayout(statusRow);
    column->addSpacing(6);
    accessibility_ = greyNote(QString(), 10, this);
    column->addWidget(accessibility_);
    accessibilityButton_ = ui::button(QString(), textButtonStyle(this, ui::glyph::kAccessibilityNew, 16, 11), this);
    QObject::connect(accessibilityButton_, &QPushButton::clicked, this, [this] { model_.askMacPermissions(); });
    column->addWidget(accessibilityButton_, 0, Qt::AlignLeft);
    accessibilitySteps_ = greyNote(QStringLiteral("When the desktop asks, allow Zivo to control the keyboard and "
                                                  "mouse. Then check permissions again."),
                                   10, this);
    column->addWidget(accessibilitySteps_);
    QWidget* demo = wrapRows(this);
    // Kept for refresh(), which adds and removes the demo rows. The cast again relies on the
    // column from wrapRows().
    demo_ = static_cast<QVBoxLayout*>(demo->layout());
    column->addWidget(new Collapsible(0, QStringLiteral("Demo devices"), demo, 6, this));
    column->addStretch(1);
    refresh();
}

// Simple texts and states are set on each call, while the two lists are rebuilt only when their
// keys change. Values used inside a list therefore have to be part of its key, or a change in them
// would not show.
void DevicePanel::refresh() {
    const assistant::HomeState& s = model_.home();
    const WorkspaceState& w = model_.state();
    add_->setEnabled(s.online);
    const Json peers = remotePeers(s.connections);
    const Json device = bluetoothDevice(w.bluetooth);
    // The hint is for an empty list: one Wi-Fi peer or one Bluetooth device is enough to hide it.
    hint_->setVisible(peers.empty() && device.is_null());
    // The full JSON text of both sources serves as the key, so a peer going offline or a new name
    // leads to a rebuild. Without a Bluetooth device its half reads "null".
    const QString peersKey = QString::fromStdString(peers.dump() + device.dump());
    if (peersKey != peersShown_) {
        peersShown_ = peersKey;
        // takeAt() hands over the layout item but not the widget in it, so the two are freed
        // separately. The row is deleted later because its own button may still be delivering the
        // click that led here. An empty layout gives null and ends the loop.
        while (QLayoutItem* item = peers_->takeAt(0)) {
            if (QWidget* row = item->widget()) row->deleteLater();
            delete item;
        }
        const auto addRow = [this](char16_t glyph, QColor colour, const QString& name, const QString& detail,
                                   const QString& unlink, std::function<void()> onUnlink) {
            auto* row = new QWidget(this);
            auto* layout = new QHBoxLayout(row);
            layout->setContentsMargins(0, 2, 0, 2);
            layout->addWidget(ui::iconLabel(glyph, 17, colour, row));
            auto* texts = new QVBoxLayout;
            texts->setSpacing(0);
            texts->addWidget(
                ui::label(name, {.pixelSize = 12, .weight = QFont::Medium, .rounded = true, .wraps = false}, row));
            texts->addWidget(
                ui::label(detail, {.pixelSize = 10, .colour = grey(), .rounded = true, .wraps = false}, row));
            layout->addLayout(texts, 1);
            auto* button = new ui::IconButton(ui::glyph::kLinkOff, unlink, {.glyphSize = 17}, row);
            // The row is the connection's context, so the action is dropped together with the row
            // it belongs to.
            QObject::connect(button, &QToolButton::clicked, row, std::move(onUnlink));
            layout->addWidget(button);
            peers_->addWidget(row);
        };
        for (const Json& peer : peers) {
            const QString name = text(peer, "name").value_or(QStringLiteral("Phone"));
            const bool online = flag(peer, "online");
            // The id is kept as the JSON value it came as and handed back unchanged, whether it is
            // a number or a text. The handler holds a copy, since the list it came from ends with
            // this call.
            const Json id = peer.value("id", Json());
            addRow(ui::glyph::kWifi, online ? QColor::fromRgba(ui::colour::kGreen) : grey(), name,
                   online ? QStringLiteral("Wi-Fi remote · Online") : QStringLiteral("Wi-Fi remote · Offline"),
                   QStringLiteral("Disconnect ") + name,
                   [this, id] { runInBackground(model_.disconnectWiFi(id), QStringLiteral("disconnect phone")); });
        }
        // A Bluetooth entry can exist before its link is up. The row then already appears, reading
        // "Connecting…", and can be used to give up the attempt.
        if (!device.is_null()) {
            addRow(
                ui::glyph::kBluetooth, {}, text(device, "name").value_or(QStringLiteral("Bluetooth device")),
                flag(device, "connected") ? QStringLiteral("Bluetooth link connected") : QStringLiteral("Connecting…"),
                QStringLiteral("Disconnect Bluetooth"),
                [this] { runInBackground(model_.disconnectBluetooth(), QStringLiteral("disconnect Bluetooth")); });
        }
    }
    stopWiFi_->setVisible(flag(s.connections, "wifi_enabled"));
    // A running check hides the previous result. Once it ends, the stored status is shown, and the
    // prompt appears only while there is none.
    macStatus_->setText(w.checkingMac
                            ? QStringLiteral("Checking…")
                            : w.macStatus.value_or(QStringLiteral("Check battery, storage, Wi-Fi and volume.")));
    checkMac_->setEnabled(!w.checkingMac);
    accessibility_->setText(w.accessibilityGranted
                                ? QStringLiteral("Keyboard control permission granted")
                                : QStringLiteral("App launching is ready. Advanced controls need Keyboard control "
                                                 "permission and may be limited by the system."));
    accessibilityButton_->setText(w.accessibilityGranted ? QStringLiteral("Check permissions")
                                                         : QStringLiteral("Enable Keyboard control"));
    // The instructions are of use only until access is granted, so they go away with it.
    accessibilitySteps_->setVisible(!w.accessibilityGranted);

    // Busy is part of the key because it decides whether the switches are enabled. The same
    // devices end in "-" when idle and in "b" when busy, so starting or finishing work rebuilds
    // the rows with the right state.
    const QString demoKey = QString::fromStdString(s.devices.dump()) + (s.busy ? u'b' : u'-');
    if (demoKey != demoShown_) {
        demoShown_ = demoKey;
        // As with the peers, the rows are deleted later, since a switch in one of them may have
        // caused this refresh.
        while (QLayoutItem* item = demo_->takeAt(0)) {
            if (QWidget* row = item->widget()) row->deleteLater();
            delete item;
        }
        // Anything but an object gives no rows; the old ones have been removed by now.
        if (s.devices.is_object()) {
            for (const auto& [name, on] : s.devices.items()) {
                const QString label = QString::fromStdString(name);
                auto* row = settingRow(
                    QString(), 0, label, QString(),
                    [this, label](bool wanted) {
                        runInBackground(model_.mutate(QStringLiteral("/devices/set"),
                                                      Json{{"name", json::fromQString(label)}, {"active", wanted}}),
                                        QStringLiteral("demo device"));
                    },
                    this);
                // Shows what the backend reported. A click doesn't count as done here; the row
                // changes when the device data does.
                row->setOn(on == Json(true));
                row->control()->setEnabled(!s.busy);
                // Adding the row moves it from the panel to the folding section's box, so it hides
                // and shows with that section.
                demo_->addWidget(row);
            }
        }
    }
}

// A one-line summary with two ways on: adding a device directly, or opening the devices room for
// the full list. It keeps no list of its own and needs no key, as only a text and a button state
// change.
CompactDevices::CompactDevices(WorkspaceModel& model, QWidget* parent) : WorkspacePanel(model, parent) {
    setObjectName(QStringLiteral("compact-devices"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    row->addWidget(ui::iconLabel(ui::glyph::kDevices, 20, QColor::fromRgba(ui::colour::kGreen), this));
    row->addSpacing(8);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(0);
    auto* title = ui::label(QStringLiteral("Devices"),
                            {.pixelSize = 13, .weight = QFont::DemiBold, .rounded = true, .wraps = false}, this);
    // The text's own width is ignored, so a long line can't push the buttons out or widen the
    // panel. It gets the space the stretching column has left; the count below is treated the same
    // way.
    title->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    texts->addWidget(title);
    count_ = ui::label(QString(), {.pixelSize = 11, .colour = grey(), .rounded = true, .wraps = false}, this);
    count_->setObjectName(QStringLiteral("device-count"));
    count_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    texts->addWidget(count_);
    row->addLayout(texts, 1);
    add_ = new ui::IconButton(ui::glyph::kAddCircle, QStringLiteral("Add device"), {.glyphSize = 19}, this);
    add_->setColour(QColor::fromRgba(ui::colour::kGreen));
    QObject::connect(add_, &QToolButton::clicked, this, [this] { model_.addDevice(); });
    row->addWidget(add_);
    auto* manage = new ui::IconButton(ui::glyph::kTune, QStringLiteral("Manage devices"), {.glyphSize = 19}, this);
    QObject::connect(manage, &QToolButton::clicked, this, [this] { model_.openRoom(room::kDevices); });
    row->addWidget(manage);
    refresh();
}

// The count line is worked out from both sources, Wi-Fi connections and Bluetooth state. Adding
// needs the backend, so the button follows the connection as it does in the device panel.
void CompactDevices::refresh() {
    count_->setText(deviceCountLine(model_.home().connections, model_.state().bluetooth));
    add_->setEnabled(model_.home().online);
}

}  // namespace zivo::home
