/*
 * Checks the menu's rows and the status icon against fixed inputs. Rows are flattened into short
 * strings, so a failure shows the differing row in readable form; handlers, shortcuts and tooltips
 * are not part of those strings and are checked on their own. Rows are addressed by position,
 * which means that adding or moving a menu row shifts the indexes in several tests. The icon tests
 * reuse the same voice snapshots.
 */
#include "host/services/menu_bar/rules/status_menu.h"
#include "host/services/menu_bar/rules/status_icon.h"

#include <gtest/gtest.h>

#include <QStringList>

using namespace zivo::host;
using status_menu::Handler;
using status_menu::Row;

namespace {

// The menu's "now" for every test here: 9:00 UTC, with the zone set to UTC too, so times in the
// expected text need no conversion.
const QDateTime morning(QDate(2025, 3, 14), QTime(9, 0), QTimeZone::utc());

// A baseline that tests adjust: no reminders, start at login off, and the buddy visible by
// default, which is why the plain menu says "Hide Buddy".
status_menu::Inputs inputs(std::optional<VoiceSnapshot> voice) {
    status_menu::Inputs in;
    in.voice = std::move(voice);
    in.now = [] { return morning; };
    in.locale = QLocale(QLocale::English, QLocale::UnitedStates);
    in.zone = QTimeZone::utc();
    in.login = LoginState::of(false);
    return in;
}

// Every mode but "wake" counts as a conversation, "control" included, so the control cases also
// prove that control mode wins over the conversation flag.
VoiceSnapshot voiceIn(const char* mode, bool enabled = true) {
    VoiceSnapshot v;
    v.enabled = enabled;
    v.mode = QString::fromLatin1(mode);
    v.conversation = v.mode != QLatin1String("wake");
    return v;
}

// A row as "title|command|flags" with ✓ on, ○ off (a switch), ~ disabled,
// > indented.
QString describe(const Row& row) {
    if (row.separator) {
        return QStringLiteral("---");
    }
    QString flags;
    if (row.checked || row.checkable) flags += row.checked ? QStringLiteral("✓") : QStringLiteral("○");
    flags += row.enabled ? QString() : QStringLiteral("~");
    flags += row.indented ? QStringLiteral(">") : QString();
    return row.title + QLatin1Char('|') + row.command + QLatin1Char('|') + flags;
}

// Describes up to count rows starting at index from. Running past the end gives a shorter list, so
// a menu with too few rows fails the comparison and isn't read out of bounds.
QStringList describe(const std::vector<Row>& rows, std::size_t from, std::size_t count) {
    QStringList out;
    for (std::size_t i = from; i < from + count && i < rows.size(); ++i) {
        out << describe(rows[i]);
    }
    return out;
}

}  // namespace

// The last two cases expect the same rows: voice switched off, even with control mode still set,
// reads just like no voice service.
TEST(StatusMenu, VoiceRowsForEachState) {
    const struct {
        const char* name;
        std::optional<VoiceSnapshot> voice;
        QStringList rows;  // items 3 to 5
    } cases[] = {
        {"control",
         voiceIn("control"),
         {"Talk to Zivo|talk|", "Hands-free “Hi Zivo”|toggleHandsFree|○", "Voice Control|stopVoice|✓"}},
        {"talk",
         voiceIn("talk"),
         {"Stop Conversation|stopVoice|", "Hands-free “Hi Zivo”|toggleHandsFree|○", "Voice Control|control|○"}},
        {"wake",
         voiceIn("wake"),
         {"Talk to Zivo|talk|", "Hands-free “Hi Zivo”|toggleHandsFree|✓", "Voice Control|control|○"}},
        {"switched off in control mode",
         voiceIn("control", false),
         {"Talk to Zivo|talk|", "Hands-free “Hi Zivo”|toggleHandsFree|○", "Voice Control|control|○"}},
        {"no voice service",
         std::nullopt,
         {"Talk to Zivo|talk|", "Hands-free “Hi Zivo”|toggleHandsFree|○", "Voice Control|control|○"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Index 2 is the first voice row, after "Open Zivo" and a separator; "Voice Settings…" at
        // index 5 is the same in every state and is left out.
        EXPECT_EQ(describe(status_menu::rows(inputs(c.voice)), 2, 3), c.rows);
    }
}

// Pins the full order, separators included. With no voice service the memory state counts as off,
// so that section is a single row without a heading or indent.
TEST(StatusMenu, TheWholeMenuWithNothingPlanned) {
    const auto rows = status_menu::rows(inputs(std::nullopt));
    QStringList all;
    for (const Row& row : rows) {
        all << describe(row);
    }
    EXPECT_EQ(all, (QStringList{
                       "Open Zivo||",
                       "---",
                       "Talk to Zivo|talk|",
                       "Hands-free “Hi Zivo”|toggleHandsFree|○",
                       "Voice Control|control|○",
                       "Voice Settings…||",
                       "---",
                       "Memory…|openMemory|",
                       "---",
                       "Coming up||~",
                       "Nothing planned — enjoy!||~",
                       "Add Reminder…|addReminder|",
                       "Hide Buddy|toggleBuddy|",
                       "My Buddy…|myBuddy|",
                       "---",
                       "Start at Login||○",
                       "---",
                       "Quit Zivo||",
                   }));
    EXPECT_EQ(rows.back().handler, Handler::quit);
    EXPECT_EQ(rows.back().shortcutKey, "q");
    // This row looks like any other in the text form; only the handler shows that it opens memory
    // directly and doesn't send a voice command.
    EXPECT_EQ(rows[7].handler, Handler::openMemory);
    EXPECT_EQ(rows[11].shortcutKey, "n");
    EXPECT_EQ(rows[12].shortcutKey, "b");
    // The row's text form shows it switched off but still enabled; the tooltip puts that state
    // into words.
    EXPECT_EQ(rows[15].toolTip, std::optional<QString>("Zivo doesn’t start at login."));
}

// The memory section starts at index 7, after four voice rows and a separator. Its length depends
// on the state, so the same five-row window ends differently in the two halves.
TEST(StatusMenu, MemoryRowsFollowTheState) {
    VoiceSnapshot paused = voiceIn("wake");
    paused.memoryState = QStringLiteral("paused");
    auto rows = status_menu::rows(inputs(paused));
    // Paused gives a heading and three actions, so the fifth row is already the separator.
    EXPECT_EQ(describe(rows, 7, 5), (QStringList{"Memory is paused||~", "Resume Memory|memoryResume|>",
                                                 "Turn Memory Off|memoryOff|>", "Open Memory…|openMemory|>", "---"}));
    EXPECT_EQ(rows[8].handler, Handler::send);
    EXPECT_EQ(rows[10].handler, Handler::openMemory);

    VoiceSnapshot on = voiceIn("wake");
    on.memoryState = QStringLiteral("on");
    rows = status_menu::rows(inputs(on));
    // On gives a heading and four actions, one more than paused, which fills the window and pushes
    // the separator out of it.
    EXPECT_EQ(describe(rows, 7, 5), (QStringList{"Memory is on||~", "Pause Memory for 1 Hour|memoryPause1h|>",
                                                 "Pause Memory Until Tomorrow|memoryPauseTomorrow|>",
                                                 "Turn Memory Off|memoryOff|>", "Open Memory…|openMemory|>"}));
}

// Six reminders in mixed order meet a limit of three. At 9:00 the one due 7:30 is long past; of
// the rest, 10:30, 12:30 and 15:30 are the earliest, so 20:30 and the undated one fall off the
// end.
TEST(StatusMenu, RemindersBuddyAndLoginRows) {
    auto in = inputs(std::nullopt);
    // The minute is fixed at 30, so at(10) is 10:30.
    const auto at = [](int hour) { return QDateTime(QDate(2025, 3, 14), QTime(hour, 30), QTimeZone::utc()); };
    in.reminders = {{"late", "Late", at(20)}, {"past", "Gone", at(7)},   {"undated", "Someday", std::nullopt},
                    {"soon", "Tea", at(10)},  {"noon", "Lunch", at(12)}, {"later", "Walk", at(15)}};
    in.buddyVisible = false;
    in.login = LoginState::of(true);
    const auto rows = status_menu::rows(in);
    EXPECT_EQ(describe(rows, 9, 7),
              (QStringList{"Coming up||~", "10:30 AM  Tea|soon|>", "12:30 PM  Lunch|noon|>", "3:30 PM  Walk|later|>",
                           "Add Reminder…|addReminder|", "Show Buddy|toggleBuddy|", "My Buddy…|myBuddy|"}));
    EXPECT_EQ(rows[10].handler, Handler::reminderClicked);
    // Counted from the end, since the login row is followed only by a separator and "Quit Zivo",
    // however many reminders are listed above.
    const Row& login = rows[rows.size() - 3];
    EXPECT_EQ(describe(login), "Start at Login||✓");
    EXPECT_EQ(login.toolTip, std::optional<QString>("Zivo starts when you log in."));
}

// Goes through the order of precedence: the table covers waiting against the bars, and the
// snapshots after it cover speaking with voice off and the success window.
TEST(StatusIcon, ChoiceTable) {
    using status_icon::Symbol;
    // The mode decides the conversation flag through voiceIn, so "talk" waits inside a
    // conversation while "wake" needs awake set before waiting shows.
    const auto voice = [](bool enabled, const char* mode, bool waiting = false, bool awake = false) {
        VoiceSnapshot v = voiceIn(mode, enabled);
        v.waitingForReply = waiting;
        v.awake = awake;
        return std::optional(v);
    };
    // An arbitrary uptime in seconds; only its distance from succeededUntil matters.
    const double now = 500;
    const struct {
        const char* name;
        std::optional<VoiceSnapshot> voice;
        status_icon::Choice expected;
    } cases[] = {
        {"no voice service", std::nullopt, {Symbol::idleBars, false}},
        {"voice off", voice(false, "wake"), {Symbol::idleBars, false}},
        {"listening", voice(true, "wake"), {Symbol::activeBars, false}},
        {"waiting in a conversation", voice(true, "talk", true), {Symbol::working, false}},
        {"waiting after the wake phrase", voice(true, "wake", true, true), {Symbol::working, false}},
        {"waiting hands-free, not awake, no conversation: the bars stay",
         voice(true, "wake", true),
         {Symbol::activeBars, false}},
        {"waiting with the loop off", voice(false, "talk", true), {Symbol::idleBars, false}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(status_icon::choose(c.voice, now), c.expected);
    }

    // Voice is off but a reply is being spoken, and responding alone is enough for the active
    // bars.
    VoiceSnapshot speaking = *voice(false, "wake");
    speaking.responding = true;
    EXPECT_EQ(status_icon::choose(speaking, now).symbol, Symbol::activeBars);

    // A reply finished a second ago: the tick even while listening and
    // waiting, with the memory dot over it; after the window the bars again.
    VoiceSnapshot done = *voice(true, "talk", true);
    // The window closes at 500.2, so at 500 the tick still shows and hides the waiting state
    // beneath it.
    done.succeededUntil = now + 0.2;
    done.memoryState = QStringLiteral("on");
    EXPECT_EQ(status_icon::choose(done, now), (status_icon::Choice{Symbol::finished, true}));
    // Cleared so that the bars come next; while still waiting in a conversation, the end of the
    // window would bring the working symbol.
    done.waitingForReply = false;
    // Asked at exactly 500.2, which is no longer before the end, so the tick is already gone; the
    // memory dot stays, as it doesn't depend on the window.
    EXPECT_EQ(status_icon::choose(done, now + 0.2), (status_icon::Choice{Symbol::activeBars, true}));
}
