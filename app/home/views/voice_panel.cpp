/*
 * Builds the voice room as a single column of widgets, then keeps it in step with the workspace
 * model. Control runs in a loop: a switch or button calls the model, and refresh() later reads the
 * model's home and workspace state and writes it back into the widgets, so the panel holds almost
 * no state of its own. The constructor creates the widgets that refresh() updates and calls it
 * last, because refresh() uses their pointers without checking them. The API keys card stands
 * apart from this loop: it is made by a caller-supplied factory when its section opens and
 * destroyed when it closes.
 */
#include "app/home/views/voice_panel.h"

#include "app/backend_link/json_fields.h"
#include "app/base/background_task.h"
#include "app/home/rooms.h"
#include "app/home/views/live_transcript.h"
#include "app/home/views/panel_controls.h"
#include "app/home/views/workspace_widgets.h"
#include "app/home/workspace_model.h"
#include "app/ui/button.h"
#include "app/ui/label.h"
#include "app/ui/room_glyphs.h"
#include "app/ui/switch_row.h"
#include "app/ui/workspace_colours.h"
#include "app/ui/wrap_layout.h"
#include "app/ui/zivo_character.h"
#include "app/ui/zivo_theme.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

#include <utility>
#include <vector>

namespace zivo::home {

namespace {

// The voice room's hero card: a dark diagonal gradient.
class HeroCard final : public QWidget {
public:
    using QWidget::QWidget;

protected:
    // The gradient is rebuilt from the current size on each paint, so it always runs corner to
    // corner: on a 300 by 200 card the middle colour sits at (150, 100). The pen is switched off
    // because the default pen would draw an outline around the rounded shape.
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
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
    // The object name ties the style sheet below to this chip through its "#helper-chip" selector.
    // Change one without the other and the background, border and padding stop applying.
    chip->setObjectName(QStringLiteral("helper-chip"));
    // HexArgb writes the alpha channel as well (#AARRGGBB), so a translucent theme colour stays
    // translucent in the style sheet.
    chip->setStyleSheet(QStringLiteral("#helper-chip { background: %1; border: 1px solid %2; border-radius: 12px; "
                                       "padding: 3px 10px; }")
                            .arg(ui::zivoTheme(parent).glass.fill.name(QColor::HexArgb),
                                 ui::zivoTheme(parent).glass.outline.name(QColor::HexArgb)));
    return chip;
}

}  // namespace

// Widgets are added in the order they appear from top to bottom. Labels and buttons whose text
// depends on state are created empty and get their text from refresh() at the end. The callbacks
// capture this, which works for connections and rows because they belong to the panel; the keys
// card needs different handling, see showKeysCard().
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
    // refresh() casts character_ back to ui::ZivoCharacter without a check, so nothing of another
    // type may be stored here.
    character_ = companion;
    heroColumn->addWidget(companion, 0, Qt::AlignHCenter);
    headline_ = ui::label(
        QString(), {.pixelSize = 16, .weight = QFont::DemiBold, .colour = Qt::white, .rounded = true, .wraps = false},
        hero);
    headline_->setAlignment(Qt::AlignCenter);
    // font() gives read-only access, so the spacing is changed on a copy and set back. The
    // negative value pulls the letters 0.4 pixels closer together.
    QFont headlineFont = headline_->font();
    headlineFont.setLetterSpacing(QFont::AbsoluteSpacing, -0.4);
    headline_->setFont(headlineFont);
    heroColumn->addWidget(headline_);
    heroColumn->addSpacing(6);
    subline_ = ui::label(
        QString(), {.pixelSize = 11, .colour = QColor::fromRgba(0xFFB9C7D9), .rounded = true, .wraps = false}, hero);
    subline_->setAlignment(Qt::AlignCenter);
    // While voice is on this label shows the model's voiceStatus, whose length is not known here,
    // so it has to be able to wrap.
    subline_->setWordWrap(true);
    heroColumn->addWidget(subline_);
    column->addWidget(hero);
    column->addSpacing(10);

    transcript_ = new LiveTranscript(QColor::fromRgba(ui::colour::kGreen), 90, QStringLiteral("Heard: "), this);
    column->addWidget(transcript_);

    auto* hubRow = new QHBoxLayout;
    // Kept as a field because refresh() recolours this glyph: purple while the AI status reports
    // "ai_active", grey otherwise.
    hub_ = ui::glyphLabel(ui::glyph::kHub, {.size = 17, .colour = panelGrey()}, this);
    hubRow->addWidget(hub_);
    hubRow->addSpacing(8);
    hubRow->addWidget(ui::label(QStringLiteral("Five helpers"),
                                {.pixelSize = 13, .weight = QFont::DemiBold, .rounded = true, .wraps = false}, this),
                      1);
    column->addLayout(hubRow);
    column->addSpacing(8);
    // Only the container is made here. Its chips come from refresh(), which replaces them when the
    // list of helpers changes.
    helpers_ = new QWidget(this);
    // The chips wrap rather than hold the room wider than a small screen.
    new ui::WrapLayout(helpers_, 6);
    // The WrapLayout installed itself by taking helpers_ as its parent, so layout() returns it.
    // refresh() depends on that when it casts the layout back to ui::WrapLayout.
    helpers_->layout()->setContentsMargins(0, 0, 0, 0);
    column->addWidget(helpers_);

    // The callback asks the model for the change as a background task and does not touch the row.
    // What the switch shows is set by refresh() from "ai_enabled" in the AI status, so that status
    // has the last word.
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
    // Each entry becomes one line of a single note, joined with line breaks below. Adjacent
    // literals without a comma between them form one entry, so a missing comma would merge two
    // lines.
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
    // The home room is opened before the question is asked, so the request is made from there.
    // refresh() disables this button while the model is busy or offline.
    QObject::connect(readAll_, &QPushButton::clicked, this, [this] {
        model_.openRoom(room::kHome);
        model_.ask(QStringLiteral("What can you do?"), true);
    });
    column->addWidget(readAll_, 0, Qt::AlignLeft);
    // Created without text because refresh() picks the wording from accessibilityGranted. The
    // click makes the same model call in either case.
    macPermissions_ = ui::button(QString(), textButtonStyle(this, ui::glyph::kAccessibilityNew, 17, 12), this);
    macPermissions_->setObjectName(QStringLiteral("mac-permissions"));
    QObject::connect(macPermissions_, &QPushButton::clicked, this, [this] { model_.askMacPermissions(); });
    column->addWidget(macPermissions_, 0, Qt::AlignLeft);

    QWidget* preferences = wrapRows(this);
    // The cast is needed for addSpacing(), which QLayout does not offer. It is unchecked, so
    // wrapRows() must keep returning a widget with a QVBoxLayout.
    auto* prefs = static_cast<QVBoxLayout*>(preferences->layout());
    // The rows below call the model in two ways. Live conversation, interrupting, spoken replies
    // and login are plain calls, while private speech and the voice wave return work that has to
    // be handed to runInBackground() with a label.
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
    // The rows get their place in the layout here, in this order. A new setting must be added to
    // this list as well as created above, and given its value in refresh().
    for (ui::SwitchRow* row : {live_, bargeIn_, speakReplies_, privateSpeech_, hud_, login_}) prefs->addWidget(row);
    prefs->addSpacing(12);
    auto* shared = new QWidget(preferences);
    shared->setObjectName(QStringLiteral("shared-voice"));
    auto* sharedRow = new QHBoxLayout(shared);
    sharedRow->setContentsMargins(0, 0, 0, 0);
    sharedRow->addWidget(ui::glyphLabel(ui::glyph::kRecordVoiceOver, {.size = 18, .colour = panelGrey()}, shared));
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
    column->addWidget(new Collapsible(ui::glyph::kTune, QStringLiteral("Voice & preferences"), preferences, 10, this));

    // Starts as an empty holder; showKeysCard() puts the card into its layout and takes it out
    // again.
    keys_ = wrapRows(this);
    keys_->layout()->setContentsMargins(0, 0, 0, 8);
    auto* keysSection =
        new Collapsible(ui::glyph::kKey, QStringLiteral("API keys & background helper"), keys_, 6, this);
    keysSection->setObjectName(QStringLiteral("keys-section"));
    // Opening or closing the section is what creates or destroys the card, so nothing is built for
    // a section the user never opens.
    keysSection->setOnOpenChanged([this](bool open) { showKeysCard(open); });
    column->addWidget(keysSection);
    column->addSpacing(6);
    column->addWidget(greyNote(QStringLiteral("Listening stays on until stopped. Pause to send. Speech is turned into "
                                              "text on this computer when the system supports it."),
                               10, this));
    // The stretch takes up spare height, which keeps the content at the top instead of spread down
    // the panel.
    column->addStretch(1);
    // Must stay last: it uses the widgets made above, and fills in the text, switches and chips
    // that were left unset.
    refresh();
}

// Brings the keys section in line with its open state. The old card goes first in both cases, so a
// reopened section starts with a newly built card and two cards never sit side by side.
void VoicePanel::showKeysCard(bool open) {
    delete keysCard_;
    // With no factory supplied the section still opens, but stays empty.
    if (!open || !makeKeysCard_) return;
    // The card's actions may end after the panel has gone: the model lives on.
    keysCard_ =
        makeKeysCard_([&model = model_] { runInBackground(model.keysChanged(), QStringLiteral("keys changed")); });
    // The factory is not given a parent, so adding the card to this layout is what makes keys_ its
    // parent and ties its lifetime to the panel. A factory may also return null, and then nothing
    // is added.
    if (keysCard_) keys_->layout()->addWidget(keysCard_);
}

// Copies the model's current state into the widgets. It can be called at any time after
// construction and as often as needed: values are simply set again, and only the chips, which are
// costlier to rebuild, are compared with what is already shown.
void VoicePanel::refresh() {
    const assistant::HomeState& s = model_.home();
    const WorkspaceState& w = model_.state();
    static_cast<ui::ZivoCharacter*>(character_)->setState(s.voiceOn, s.speaking);
    // Speaking is tested first, so it wins when both flags are set: with voiceOn and speaking true
    // the headline is about the answer, not about listening.
    headline_->setText(s.speaking  ? QStringLiteral("A little answer, just for you.")
                       : s.voiceOn ? QStringLiteral("You have my attention.")
                                   : QStringLiteral("A little help. A lot of heart."));
    subline_->setText(s.voiceOn ? s.voiceStatus
                                : QStringLiteral("Turn thoughts into notes.\nLet’s make a little room."));
    transcript_->setText(s.transcript);
    ui::setLabelColour(
        hub_, assistant::isTrueAt(s.aiStatus, "ai_active") ? QColor::fromRgba(ui::colour::kAccentPurple) : panelGrey());

    // The helpers the backend names, else the built-in five.
    std::vector<std::pair<QString, QString>> helpers;
    // value() needs a JSON object, hence the check before it. A status that is not an object, or
    // has no "helpers" key, gives a null value here and leads to the built-in list.
    const Json listed = s.aiStatus.is_object() ? s.aiStatus.value("helpers", Json()) : Json();
    // An empty array still counts as the backend's answer, so it shows no chips rather than the
    // built-in five.
    if (listed.is_array()) {
        for (const Json& helper : listed) {
            // An entry without a name is skipped, while one without a role is kept, since only the
            // name is needed for a chip.
            if (const auto name = optionalText(helper, "name"))
                helpers.emplace_back(*name, optionalText(helper, "role").value_or(""));
        }
    } else {
        helpers = {{QStringLiteral("Planner"), QStringLiteral("Understands your request and splits it into steps.")},
                   {QStringLiteral("Notes"), QStringLiteral("Finds, reads, creates and adds to your notes.")},
                   {QStringLiteral("Computer"), QStringLiteral("Opens apps and folders, types and presses shortcuts.")},
                   {QStringLiteral("Web"), QStringLiteral("Looks things up and opens searches, pages and tabs.")},
                   {QStringLiteral("Settings"), QStringLiteral("Changes Zivo’s voice, listening and login.")}};
    }
    // The key is a text fingerprint of the list, such as "Planner", a tab, its role and a line
    // break. The separators keep neighbouring fields apart, so "ab" with "c" differs from "a" with
    // "bc". A changed name, role or order gives a new key and rebuilds the chips; otherwise they
    // are left alone.
    QString key;
    for (const auto& [name, role] : helpers) key += name + u'\t' + role + u'\n';
    if (key != helpersShown_) {
        helpersShown_ = key;
        static_cast<ui::WrapLayout*>(helpers_->layout())->clear();
        for (const auto& [name, role] : helpers) helpers_->layout()->addWidget(helperChip(name, role, helpers_));
    }

    ai_->setOn(assistant::isTrueAt(s.aiStatus, "ai_enabled"));
    ai_->setLine(
        optionalText(s.aiStatus, "status").value_or(QStringLiteral("Connect to the backend to check the helpers.")));
    // Only the switch is disabled while offline, not the whole row, so the status line beside it
    // keeps its normal look.
    ai_->control()->setEnabled(s.online);
    readAll_->setEnabled(!s.busy && s.online);
    macPermissions_->setText(w.accessibilityGranted ? QStringLiteral("Check computer permissions")
                                                    : QStringLiteral("Enable computer controls"));
    // Unlike the switches below, this one is read from the live conversation object itself, not
    // from the home state.
    live_->setOn(model_.homeModel().voice().live().enabled());
    bargeIn_->setOn(s.bargeIn);
    speakReplies_->setOn(s.speakReplies);
    privateSpeech_->setOn(s.allowPrivateSpeech);
    hud_->setOn(s.showVoiceHud);
    login_->setOn(assistant::isTrueAt(s.loginItem, "enabled"));
    login_->setLine(
        optionalText(s.loginItem, "status").value_or(QStringLiteral("Keeps “Hi Zivo” ready from the tray.")));
    // The switch is disabled only when the backend says "supported": false outright. If the key is
    // absent, the null default does not equal false, and if loginItem is not an object the test
    // stops early; both leave the switch enabled.
    login_->control()->setEnabled(!(s.loginItem.is_object() && s.loginItem.value("supported", Json()) == Json(false)));
    preview_->setText(s.speaking ? QStringLiteral("Speaking…") : QStringLiteral("Preview voice"));
    // Disabled during any speech, not just a preview, because speaking is the one flag it looks
    // at.
    preview_->setEnabled(!s.speaking);
}

}  // namespace zivo::home
