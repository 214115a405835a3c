/*
 * Runs the screens probe with mail commands and compares the JSON it prints with what is expected.
 * The early tests pass no backend address: they hand settings, mails, accounts, SVG paths or link
 * parts to a small command and read its last line through `lastLine`. The fixture then starts a
 * real backend, and one long probe run takes the mail controller through a list of calls while a
 * scripted host answers for desktop mail. Its printed lines are sorted by key and checked by
 * position, so the order of the calls matters. The last test uses a backend address where loading
 * fails.
 */
#include "app/tools/screens_probe/tests/screens_probe_run.h"
#include "testing/backend/backend_process.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <chrono>

namespace {

using nlohmann::json;
using zivo::testing::jsonArg;
using zivo::testing::linesOf;
using zivo::testing::ProbeRun;
using zivo::testing::runScreensProbe;

// Trimming comes first because a closing newline would otherwise make the last piece of the split
// an empty string. Parsing runs with exceptions off, so output that is not JSON yields a discarded
// value instead of throwing here.
json lastLine(const ProbeRun& run) {
    const QStringList lines = run.out.trimmed().split(u'\n');
    return json::parse(lines.last().toStdString(), nullptr, false);
}

TEST(ScreensProbeMail, SettingsReadAsTheControllerActsOnThem) {
    // Poll minutes are cut to a whole number and held within 2 to 5: 4.99 reads as 4, -3 as 2 and
    // 9 as 5, while the string "4" does not count as a number and gives 3. In the time, a lone "7"
    // serves as both hour and minute, "9:xx" keeps its hour and takes minute 30, and "x" gives
    // 08:30.
    const std::vector<std::pair<json, json>> cases = {
        {json{{"poll_minutes", "4"}}, json{{"pollMinutes", 3}, {"briefingTime", "08:30"}}},
        {json{{"poll_minutes", 4.99}, {"briefing_time", "7"}}, json{{"pollMinutes", 4}, {"briefingTime", "07:07"}}},
        {json{{"poll_minutes", -3}, {"briefing_time", "9:xx"}}, json{{"pollMinutes", 2}, {"briefingTime", "09:30"}}},
        {json{{"poll_minutes", 9}, {"briefing_time", "x"}}, json{{"pollMinutes", 5}, {"briefingTime", "08:30"}}},
    };
    for (const auto& [settings, expected] : cases) {
        const json read = lastLine(runScreensProbe({"mail-settings", jsonArg(settings)}));
        EXPECT_EQ(read["pollMinutes"], expected["pollMinutes"]) << settings;
        EXPECT_EQ(read["briefingTime"], expected["briefingTime"]) << settings;
    }
    // Flags of the wrong type are not converted by truthiness: the string "no" leaves `notify`
    // true, while the number 1 and the string "true" leave `briefing` and `appleLaunch` false.
    // Comparing the whole object also catches an added or lost field.
    const json flags = lastLine(runScreensProbe(
        {"mail-settings",
         jsonArg(json{{"notify", "no"}, {"briefing", 1}, {"apple_enabled", true}, {"apple_launch", "true"}})}));
    EXPECT_EQ(flags, json({{"pollMinutes", 3},
                           {"notify", true},
                           {"briefing", false},
                           {"briefingTime", "08:30"},
                           {"appleEnabled", true},
                           {"appleLaunch", false}}));
    // Valid JSON that is not an object still reads as default settings; only text that does not
    // parse makes the command fail.
    EXPECT_EQ(lastLine(runScreensProbe({"mail-settings", "[1,2]"}))["pollMinutes"], 3);
    EXPECT_EQ(runScreensProbe({"mail-settings", "{nope"}).exitCode, 1);
}

TEST(ScreensProbeMail, DeliveryTextNamesTheSenders) {
    // Blank counts as missing: a name and a summary made of spaces, with an empty subject, fall
    // through to "Someone" and "New email".
    const json one = lastLine(runScreensProbe(
        {"mail-delivery",
         jsonArg(json::array({{{"key", "k"}, {"from_name", "  "}, {"summary", " "}, {"subject", ""}}}))}));
    EXPECT_EQ(one, json({{"text", "New email"}, {"title", "Someone"}, {"single", true}, {"firstNames", {"Someone"}}}));

    // Five mails from four distinct names. The text names the first three, Ann, ben and Cy, and
    // covers Dee with "and others"; an address standing in for a name is cut before its @.
    const json mails = json::array({{{"from_name", "Ann Lee"}, {"subject", "a"}},
                                    {{"from_name", "ben@x.com"}},
                                    {{"from_name", "Ann Lee"}},
                                    {{"from_name", "Cy"}},
                                    {{"from_name", "Dee"}}});
    const json five = lastLine(runScreensProbe({"mail-delivery", jsonArg(mails)}));
    EXPECT_EQ(five["text"], "5 important emails, from Ann, ben and Cy and others.");
    EXPECT_EQ(five["title"], "5 emails");
    // This list keeps one entry per mail, in order, so Ann appears twice here although the text
    // names her once.
    EXPECT_EQ(five["firstNames"], json({"Ann", "ben", "Ann", "Cy", "Dee"}));
    // Two different addresses that shorten to the same first name are named once, while the count
    // stays at 2.
    const json two = lastLine(runScreensProbe(
        {"mail-delivery", jsonArg(json::array({{{"from_name", "ann@x.com"}}, {{"from_name", "ann@y.org"}}}))}));
    EXPECT_EQ(two["text"], "2 important emails, from ann.");
    EXPECT_EQ(runScreensProbe({"mail-delivery", "[]"}).exitCode, 1);
}

TEST(ScreensProbeMail, ActBodiesAndCheckedTexts) {
    // An action that names no mail gets its key from `--last-key`, and the null `text` is dropped
    // from the body instead of being sent on.
    EXPECT_EQ(lastLine(runScreensProbe({"mail-act", "--last-key", "m1", R"({"account":"a","op":"open","text":null})"}))
                  .dump(),
              json({{"body", {{"op", "open"}, {"key", "m1"}, {"account", "a"}}}}).dump());
    // A query already says which mail is meant, so the last key must not be added beside it.
    EXPECT_EQ(lastLine(runScreensProbe({"mail-act", "--last-key", "m1", R"({"op":"open","query":"bills"})"}))["body"],
              json({{"op", "open"}, {"query", "bills"}}));
    // Measured against 2026-03-12 12:00 UTC, which is 1773316800. Units round down: 5400 seconds
    // is 1 h, 86400 is 1 d, and 86340, a minute short of a day, is still 23 h. The quoted number
    // is a JSON string, so it counts as no time at all.
    const std::vector<std::pair<QString, std::string>> checked = {
        {"", "not checked yet"},           {"\"1773316800\"", "not checked yet"}, {"1773316800", "checked just now"},
        {"1773311400", "checked 1 h ago"}, {"1773230400", "checked 1 d ago"},     {"1773230460", "checked 23 h ago"},
    };
    for (const auto& [epoch, text] : checked) {
        QStringList args{"mail-checked", "--now", "2026-03-12T12:00"};
        // With no epoch the argument is left out entirely, which tests the missing value and not a
        // blank one.
        if (!epoch.isEmpty()) args << epoch;
        EXPECT_EQ(lastLine(runScreensProbe(args))["text"], text) << epoch.toStdString();
    }
}

TEST(ScreensProbeMail, AccountsLabelsAndColours) {
    const json accounts = json::array({{{"id", "apple:mail"}, {"email", "Apple Mail"}, {"nickname", ""}},
                                       {{"id", "imap:me@x.org"}, {"email", "me@x.org"}, {"nickname", "Work"}}});
    EXPECT_EQ(lastLine(runScreensProbe({"mail-account", jsonArg(accounts), "imap:me@x.org"})),
              json({{"label", "Work"}, {"index", 1}, {"color", "#FFE0803A"}}));
    // An id that is not in the list still gets a label, the part after its colon, and falls back
    // to index 0.
    EXPECT_EQ(lastLine(runScreensProbe({"mail-account", jsonArg(accounts), "gmail:gone@x.com"})),
              json({{"label", "gone@x.com"}, {"index", 0}, {"color", "#FF4285F4"}}));
}

TEST(ScreensProbeMail, SvgPathsAndMailtoLinks) {
    // Lower-case commands are relative. From 1,1 the extra pair "2 0" is an implied line to 3,1.
    // The `s` follows no curve, so its first control point is the current point 3,1; the others
    // are 4,0 and 5,1. The `z` draws back to 1,1. A curve takes three entries, "C" and two "c".
    EXPECT_EQ(lastLine(runScreensProbe({"mail-svg", "m1 1 2 0s1-1 2 0z"}))["elements"],
              json::parse(R"([["M",1,1],["L",3,1],["C",3,1],["c",4,0],["c",5,1],["L",1,1]])"));
    // Numbers may run together without separators: a sign starts the next number, and exponents
    // are accepted in either case. `H` changes only x, so y stays at -10.
    EXPECT_EQ(lastLine(runScreensProbe({"mail-svg", "M-.5-1e1H2.5E1"}))["elements"],
              json::parse(R"([["M",-0.5,-10],["L",25,-10]])"));
    // Spaces must become %20 and a literal plus %2B, since a mail program may show a bare plus as
    // it stands. The line break becomes %0A, and ë is encoded as its two UTF-8 bytes.
    EXPECT_EQ(lastLine(runScreensProbe({"mail-to", "a+b@x.com", "Re: 50% & more?", "Hej\nZoë"}))["url"],
              "mailto:a%2Bb%40x.com?subject=Re%3A%2050%25%20%26%20more%3F&body=Hej%0AZo%C3%AB");
}

// The controller against the real backend, the desktop mail bridge faked.
class ScreensProbeMailBackend : public ::testing::Test {
protected:
    // One backend serves the whole suite, so what a test stores in it is still there for the next
    // run. The suite owns the pointer, and `base` may be called only between set-up and tear-down.
    static void SetUpTestSuite() { backend = new zivo::testing::BackendProcess(); }
    static void TearDownTestSuite() {
        delete backend;
        backend = nullptr;
    }
    static QString base() { return QStringLiteral("http://127.0.0.1:%1").arg(backend->port()); }
    static zivo::testing::BackendProcess* backend;
};
zivo::testing::BackendProcess* ScreensProbeMailBackend::backend = nullptr;

// Gathers the values under one key in printed order, skipping lines that lack it, so positions
// count only the matching lines.
std::vector<json> linesWith(const std::vector<json>& lines, const char* key) {
    std::vector<json> out;
    for (const json& line : lines) {
        if (line.is_object() && line.contains(key)) out.push_back(line[key]);
    }
    return out;
}

TEST_F(ScreensProbeMailBackend, FromAFreshLoadToASentReply) {
    // This run has to come before the one below, which switches desktop mail on in the same
    // backend; afterwards `connected` would no longer be false.
    const ProbeRun fresh = runScreensProbe({"mail", "--base", base(), R"({"call":"load"})"});
    ASSERT_EQ(fresh.exitCode, 0) << fresh.out.toStdString();
    const json state = lastLine(fresh)["state"];
    EXPECT_EQ(state["loaded"], true);
    EXPECT_EQ(state["connected"], false);
    EXPECT_EQ(state["tickArmed"], true);
    EXPECT_EQ(state["pollArmed"], false);

    const double now = std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
    const json ann = {{"id", "<m1@home.org>"},
                      {"sender", "Ann Lee <ann@home.org>"},
                      {"subject", "Payment failed"},
                      {"date", now - 60}};
    const json bank = {{"id", "<m2@bank.com>"},
                       {"sender", "Bank <alerts@bank.com>"},
                       {"subject", "Invoice overdue"},
                       {"date", now - 120}};
    // Each fetch takes the next answer in `$seq`: nothing for `setApple`, Ann's mail for the first
    // check, and both mails for the second.
    const json host = {{"fetch",
                        {{"$seq", json::array({{{"running", true}, {"messages", json::array()}},
                                               {{"running", true}, {"messages", {ann}}},
                                               {{"running", true}, {"messages", {ann, bank}}}})}}},
                       {"reply", {{"ok", true}, {"sent", true}, {"error", nullptr}}},
                       // A mail interpreter answers for desktop mail.
                       {"status", {{"running", true}, {"installed", true}}}};
    const ProbeRun run =
        runScreensProbe({"mail", "--base", base(), "--host", jsonArg(host), R"({"call":"load"})",
                         R"({"call":"setApple","args":[true]})", R"({"call":"check"})", R"({"call":"check"})",
                         R"({"call":"act","args":[{"op":"draft","query":"Ann","text":"See you at 5!"}]})",
                         R"({"call":"send"})", R"({"call":"saveSettings","args":[{"poll_minutes":9}]})",
                         R"({"call":"setNickname","args":["apple:mail","a@b"]})",
                         R"({"call":"setNickname","args":["apple:mail","Home"]})",
                         R"({"call":"removeAccount","args":["apple:mail"]})"});
    ASSERT_EQ(run.exitCode, 0) << run.out.toStdString();
    const std::vector<json> lines = linesOf(run);

    // The first fetch after switching on: the exact arguments, and nothing announced.
    const std::vector<json> hosts = linesWith(lines, "host");
    ASSERT_GE(hosts.size(), 1u);
    // Whether an interpreter answers is asked at the load and each check.
    std::vector<json> calls;
    // Status questions are counted apart because their number is only bounded from below. Left in
    // `calls`, they would shift the fixed positions checked further down.
    int statusAsks = 0;
    for (const json& line : lines) {
        if (!line.contains("host")) continue;
        if (line["host"] == "status") {
            ++statusAsks;
        } else {
            calls.push_back(line);
        }
    }
    EXPECT_GE(statusAsks, 3);
    // Three fetches, one from `setApple` and one from each check, followed by the single reply.
    ASSERT_EQ(calls.size(), 4u) << run.out.toStdString();
    EXPECT_EQ(calls[0], json({{"host", "fetch"},
                              {"channel", "zivo/mail"},
                              {"args", {{"known", json::array()}, {"limit", 30}, {"launch", false}}}}));
    // The third fetch reports Ann's mail as known, because the second one brought it in.
    EXPECT_EQ(calls[2]["args"]["known"], json({"<m1@home.org>"}));
    // Each check delivers only what is new to it.
    EXPECT_EQ(linesWith(lines, "deliver"),
              std::vector<json>({json({"apple:mail|<m1@home.org>"}), json({"apple:mail|<m2@bank.com>"})}));
    // The reply is sent only by `send`, with the confirmation the host needs.
    EXPECT_EQ(
        calls[3],
        json({{"host", "reply"},
              {"channel", "zivo/mail"},
              {"args", {{"id", "<m1@home.org>"}, {"body", "See you at 5!"}, {"send", true}, {"confirmed", true}}}}));
    const std::vector<json> results = linesWith(lines, "result");
    ASSERT_EQ(results.size(), 10u);
    // Results line up with the ten calls by index. For `setApple` and `setNickname` null means the
    // change was accepted; a refusal comes back as a sentence.
    EXPECT_EQ(results[1], nullptr);
    EXPECT_EQ(results[2], json({"apple:mail|<m1@home.org>"}));
    EXPECT_EQ(results[4]["draft"]["can_send"], true);
    EXPECT_EQ(results[5], "Sent your reply to Ann Lee.");
    // Saving 9 minutes is refused with a message, whereas reading a stored 9 quietly brings it
    // down to 5.
    EXPECT_EQ(results[6], "Check mail every 2 to 5 minutes.");
    EXPECT_EQ(results[7], "Use a short nickname, like Work or Personal.");
    EXPECT_EQ(results[8], nullptr);
    // The message uses the nickname set one call earlier, so the removal has to stay last.
    EXPECT_EQ(results[9], "Removed Home.");
    const json end = lastLine(run)["state"];
    EXPECT_EQ(end["draft"], nullptr);
    EXPECT_EQ(end["lastKey"], "apple:mail|<m2@bank.com>");  // the last single mail alerted
    EXPECT_EQ(end["accounts"], json::array());
    EXPECT_EQ(end["connected"], true);  // the desktop mail switch stays on
}

TEST(ScreensProbeMailDown, AStoppedBackendCannotLoadMail) {
    const int port = zivo::testing::freeLoopbackPort();
    const ProbeRun run =
        runScreensProbe({"mail", "--no-host", "--base", QStringLiteral("http://127.0.0.1:%1").arg(port),
                         R"({"call":"load"})", R"({"call":"runNative","args":[{"native":{"op":"open_mail"}}]})"});
    // A failed load is not a failed run: the probe still exits with 0, and the problem is found in
    // the state.
    ASSERT_EQ(run.exitCode, 0) << run.out.toStdString();
    const json state = lastLine(run)["state"];
    EXPECT_EQ(state["problem"], "Could not load mail. Check the backend.");
    EXPECT_EQ(state["loaded"], false);
    EXPECT_EQ(state["appleError"], "Zivo’s mail service isn’t running.");
    // Here the command itself is refused, first for a base address that is not on the loopback,
    // then for a step that is an array and not an object.
    EXPECT_EQ(runScreensProbe({"mail", "--base", "http://example.com:80", R"({"call":"load"})"}).exitCode, 1);
    EXPECT_EQ(runScreensProbe({"mail", "--base", QStringLiteral("http://127.0.0.1:%1").arg(port), "[1]"}).exitCode, 1);
}

}  // namespace
