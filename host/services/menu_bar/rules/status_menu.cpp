/*
 * Builds the status-bar menu as plain row data, with no widgets involved. Small helpers make the
 * row kinds, and one function per section appends to a shared list, so the order of calls in
 * rows() is the order on screen. Each row carries a handler and, where the handler needs one, a
 * command text. Nothing is kept between calls: the whole menu is derived afresh from the inputs.
 */
#include "host/services/menu_bar/rules/status_menu.h"

#include "channels/native_channel.h"
#include "channels/voice_channel.h"
#include "host/services/voice/rules/memory_menu.h"

namespace zivo::host::status_menu {

namespace native = channels::native;
namespace voice_command = channels::voice::command;

namespace {

Row separator() {
    Row row;
    row.separator = true;
    return row;
}

Row item(QString title, Handler handler, QString command = {}) {
    Row row;
    row.title = std::move(title);
    row.handler = handler;
    row.command = std::move(command);
    return row;
}

// The on state only sets the check mark; a caller whose command depends on the state has to pass
// the right one.
Row toggle(QString title, Handler handler, bool on, QString command = {}) {
    Row row = item(std::move(title), handler, std::move(command));
    row.checkable = true;
    row.checked = on;
    return row;
}

// The handler stays at none and the row is disabled, so a label can't be chosen.
Row label(QString title) {
    Row row;
    row.title = std::move(title);
    row.enabled = false;
    return row;
}

// Without a voice snapshot the rows are the same as with voice switched off, so the menu keeps its
// shape.
void addVoice(std::vector<Row>& rows, const std::optional<VoiceSnapshot>& voice) {
    const bool enabled = voice && voice->enabled;
    const bool control = enabled && voice->mode == QLatin1String("control");
    // Control mode takes precedence over the conversation flag, so a control session that also has
    // the flag set offers "Talk to Zivo" and not "Stop Conversation".
    const bool talking = enabled && voice->conversation && !control;
    const bool handsFree = enabled && !voice->conversation;

    rows.push_back(
        talking
            ? item(QStringLiteral("Stop Conversation"), Handler::send, QString::fromLatin1(voice_command::kStopVoice))
            : item(QStringLiteral("Talk to Zivo"), Handler::send, QString::fromLatin1(voice_command::kTalk)));
    // The same command goes out whether the switch is on or off, whereas Voice Control below sends
    // stop when on and start when off.
    rows.push_back(toggle(QStringLiteral("Hands-free “Hi Zivo”"), Handler::send, handsFree,
                          QString::fromLatin1(voice_command::kToggleHandsFree)));
    rows.push_back(toggle(
        QStringLiteral("Voice Control"), Handler::send, control,
        control ? QString::fromLatin1(voice_command::kStopVoice) : QString::fromLatin1(voice_command::kControl)));
    rows.push_back(item(QStringLiteral("Voice Settings…"), Handler::openSettings));
}

// The memory rules supply the entries for the state; this turns them into menu rows. An entry
// without an action is a heading and becomes a label.
void addMemory(std::vector<Row>& rows, const std::optional<VoiceSnapshot>& voice) {
    const QString state = voice ? voice->memoryState : QStringLiteral("off");
    for (const memory_menu::Row& entry : memory_menu::items(state)) {
        if (entry.action.isEmpty()) {
            rows.push_back(label(entry.title));
            continue;
        }
        // Opening memory has its own handler; the other actions go out as voice commands.
        const Handler handler =
            entry.action == QLatin1String(voice_command::kOpenMemory) ? Handler::openMemory : Handler::send;
        Row row = item(entry.title, handler, entry.action);
        // In the other states the actions sit beneath a heading; when memory is off they stay at
        // the top level.
        row.indented = state != QLatin1String("off");
        rows.push_back(row);
    }
}

void addReminders(std::vector<Row>& rows, const Inputs& inputs) {
    rows.push_back(label(QStringLiteral("Coming up")));
    // The past and surplus reminders are dropped here, so the empty check below also holds when
    // the list has entries but all of them are long due.
    const auto next = menu_reminders::upcoming(inputs.reminders, remindersShown, inputs.now);
    for (const menu_reminders::MenuReminder& reminder : next) {
        // The reminder's id travels as the command, which is how the click handler learns which
        // reminder was chosen.
        Row row = item(menu_reminders::menuTitle(reminder, inputs.now(), inputs.locale, inputs.zone),
                       Handler::reminderClicked, reminder.id);
        row.indented = true;
        rows.push_back(row);
    }
    if (next.empty()) {
        rows.push_back(label(QStringLiteral("Nothing planned — enjoy!")));
    }
    Row add = item(QStringLiteral("Add Reminder…"), Handler::reminderAction,
                   QString::fromLatin1(native::action::kAddReminder));
    add.shortcutKey = QStringLiteral("n");
    rows.push_back(add);
    Row buddy = item(inputs.buddyVisible ? QStringLiteral("Hide Buddy") : QStringLiteral("Show Buddy"),
                     Handler::reminderAction, QString::fromLatin1(native::action::kToggleBuddy));
    buddy.shortcutKey = QStringLiteral("b");
    rows.push_back(buddy);
    rows.push_back(
        item(QStringLiteral("My Buddy…"), Handler::reminderAction, QString::fromLatin1(native::action::kMyBuddy)));
}

}  // namespace

std::vector<Row> rows(const Inputs& inputs) {
    std::vector<Row> rows;
    rows.push_back(item(QStringLiteral("Open Zivo"), Handler::openZivo));
    rows.push_back(separator());
    addVoice(rows, inputs.voice);
    rows.push_back(separator());
    addMemory(rows, inputs.voice);
    rows.push_back(separator());
    addReminders(rows, inputs);
    rows.push_back(separator());
    Row login = toggle(QStringLiteral("Start at Login"), Handler::toggleLogin, inputs.login.enabled);
    // Where start at login isn't supported the row stays in the menu, greyed out, so the rows
    // around it don't move.
    login.enabled = inputs.login.supported;
    // An empty status becomes no tooltip at all, not an empty one.
    login.toolTip = inputs.login.status.isEmpty() ? std::nullopt : std::optional(inputs.login.status);
    rows.push_back(login);
    rows.push_back(separator());
    Row quit = item(QStringLiteral("Quit Zivo"), Handler::quit);
    quit.shortcutKey = QStringLiteral("q");
    rows.push_back(quit);
    return rows;
}

}  // namespace zivo::host::status_menu
