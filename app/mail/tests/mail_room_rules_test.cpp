/*
 * Checks the mail room's rules as plain functions, without a controller or widgets: JSON, text or
 * instants go in, and the wording, choice or number the room shows comes out. Most tests run a
 * table of cases and print the input or expected text on failure, so the failing row can be found.
 * Malformed entries sit among the good ones, because the rules must skip them or fall back rather
 * than fail.
 */
#include "app/mail/mail_room_rules.h"

#include <gtest/gtest.h>

namespace zivo::mail {
namespace {

using std::chrono::hours;
using std::chrono::minutes;
using std::chrono::seconds;

// Units are cut, not rounded: 59 min 59 s stays "59 min ago" and 119 min is "1 h ago". Hours don't
// turn into days, so 25 h stays "25 h ago".
TEST(MailRoomRulesTest, SinceTextCountsWholeMinutesThenWholeHours) {
    // A fixed noon, so every case is an exact distance from it and the real clock plays no part.
    const Instant now = Instant(std::chrono::sys_days(std::chrono::year(2026) / 3 / 7)) + hours(12);
    const std::vector<std::pair<std::optional<Instant>, QString>> cases = {
        {std::nullopt, "not yet"},       {now, "just now"},
        {now - seconds(59), "just now"}, {now + minutes(5), "just now"},  // a clock set back
        {now - minutes(1), "1 min ago"}, {now - minutes(59) - seconds(59), "59 min ago"},
        {now - minutes(60), "1 h ago"},  {now - minutes(119), "1 h ago"},
        {now - hours(25), "25 h ago"},
    };
    for (const auto& [then, text] : cases) EXPECT_EQ(sinceText(then, now), text) << text.toStdString();
}

TEST(MailRoomRulesTest, SourcesAndTheFilterFollowTheAccountsThatCanBeChosen) {
    const Json accounts =
        Json::array({Json{{"id", "apple:mail"}, {"kind", "apple"}}, Json{{"id", "gmail:a@x.com"}, {"kind", "gmail"}},
                     "not an account", Json{{"id", "imap:b@y.org"}, {"kind", "imap"}}});
    // Takes "id" and falls back to "key", so one helper lists both accounts, which have ids, and
    // mails, which have keys.
    const auto ids = [](const Json& list) {
        std::vector<std::string> out;
        for (const Json& item : list) out.push_back(item.value("id", item.value("key", std::string())));
        return out;
    };
    // The flag decides whether the apple account is offered. The bare string is dropped either
    // way, and the rest keep their order.
    EXPECT_EQ(ids(mailSources(accounts, false)), (std::vector<std::string>{"gmail:a@x.com", "imap:b@y.org"}));
    EXPECT_EQ(ids(mailSources(accounts, true)),
              (std::vector<std::string>{"apple:mail", "gmail:a@x.com", "imap:b@y.org"}));
    EXPECT_TRUE(mailSources(Json("garbage"), true).empty());

    // A removed account, or the desktop program switched off, falls back to All.
    const Json sources = mailSources(accounts, false);
    EXPECT_EQ(keptFilter(QStringLiteral("imap:b@y.org"), sources), QStringLiteral("imap:b@y.org"));
    EXPECT_EQ(keptFilter(QStringLiteral("apple:mail"), sources), std::nullopt);
    EXPECT_EQ(keptFilter(std::nullopt, sources), std::nullopt);

    // Includes a mail without an account and a bare number, to tell an incomplete mail from
    // something that is no mail at all.
    const Json mails = Json::array({Json{{"key", "1"}, {"account", "imap:b@y.org"}}, Json{{"key", "2"}}, 7,
                                    Json{{"key", "3"}, {"account", "gmail:a@x.com"}}});
    // With no filter, mail 2 is shown although it names no account, and only the 7 is dropped.
    // With a filter the account must match, so mail 2 goes too.
    EXPECT_EQ(ids(shownMails(mails, std::nullopt)), (std::vector<std::string>{"1", "2", "3"}));
    EXPECT_EQ(ids(shownMails(mails, QStringLiteral("gmail:a@x.com"))), (std::vector<std::string>{"3"}));
    EXPECT_TRUE(shownMails(Json(), std::nullopt).empty());
}

TEST(MailRoomRulesTest, FieldsAndSettingsReadAsTheRoomActsOnThem) {
    // Spaces around the number are ignored. Text that isn't a whole number, or one too large for
    // an int such as 99999999999, gives 993.
    const std::vector<std::pair<QString, int>> ports = {{"993", 993}, {" 143 ", 143},       {"abc", 993},
                                                        {"", 993},    {"99999999999", 993}, {"12.5", 993}};
    for (const auto& [text, port] : ports) EXPECT_EQ(portOf(text), port) << text.toStdString();

    EXPECT_EQ(aiSortedLine(Json::object()), QStringLiteral("AI sorted 0 of 150 emails today. Off: rules only."));
    // Fractions are cut: 12.7 reads as 12 and 500.9 as 500.
    EXPECT_EQ(aiSortedLine(Json{{"ai", {{"today", 12.7}}}, {"settings", {{"ai_daily_cap", 500.9}}}}),
              QStringLiteral("AI sorted 12 of 500 emails today. Off: rules only."));
    // A number written as text isn't parsed, so a cap of "50" gives the default 150, and "ai" that
    // is no map counts as 0.
    EXPECT_EQ(aiSortedLine(Json{{"ai", "x"}, {"settings", {{"ai_daily_cap", "50"}}}}),
              QStringLiteral("AI sorted 0 of 150 emails today. Off: rules only."));
    // Out of the choices: nothing matches, the controller clamps on its own.
    EXPECT_EQ(wholeSetting(Json{{"poll_minutes", 7}}, "poll_minutes", 3), 7);
    // An explicit null counts as a missing setting and gives the fallback.
    EXPECT_EQ(wholeSetting(Json{{"poll_minutes", nullptr}}, "poll_minutes", 3), 3);
}

// "restricted" has no wording of its own: it gets the same line and button as "unknown". Only
// "denied" leads to the settings, and "granted" needs no button.
TEST(MailRoomRulesTest, AccessLineAndButtonFollowThePermissionState) {
    struct Case {
        QString state;
        QString line;
        MailAccessButton button;
    };
    const std::vector<Case> cases = {
        {"granted", "Zivo may read desktop mail.", MailAccessButton::none},
        {"denied", "Desktop mail access is off. Turn it on for Zivo in Settings.", MailAccessButton::openSettings},
        {"notRunning", "Desktop mail isn’t running. Zivo asks for access when it is open.", MailAccessButton::allow},
        {"unknown", "Zivo needs your OK to read desktop mail.", MailAccessButton::allow},
        {"restricted", "Zivo needs your OK to read desktop mail.", MailAccessButton::allow},
    };
    for (const Case& c : cases) {
        const MailAccess access = mailAccessOf(c.state);
        EXPECT_EQ(access.line, c.line) << c.state.toStdString();
        EXPECT_EQ(access.button, c.button) << c.state.toStdString();
    }
}

TEST(MailRoomRulesTest, AnAccountTipNamesTheAddressLedByADifferentLabel) {
    const Json accounts = Json::array({Json{{"id", "imap:a@x.com"}, {"email", "a@x.com"}, {"nickname", "Work"}},
                                       Json{{"id", "gmail:b@y.org"}, {"email", "b@y.org"}, {"nickname", " "}}});
    EXPECT_EQ(accountTip(accounts, QStringLiteral("imap:a@x.com")), QStringLiteral("Work · a@x.com"));
    EXPECT_EQ(accountTip(accounts, QStringLiteral("gmail:b@y.org")), QStringLiteral("b@y.org"));
    EXPECT_EQ(accountTip(accounts, QStringLiteral("outlook:c@z.net")), QStringLiteral("c@z.net"));
}

}  // namespace
}  // namespace zivo::mail
