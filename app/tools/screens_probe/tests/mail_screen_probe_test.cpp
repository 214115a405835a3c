/*
 * Runs the mail room in the screens probe and checks what it shows and what it requests. Most
 * tests pass a made-up mail state through `screenOf` and search the last printed screen by text or
 * object name with the small helpers at the top. The backend test instead chains separate probe
 * runs against one shared backend: switching desktop mail on, checking for mail, sending a draft,
 * dropping a draft and connecting an IMAP account. Each run builds on what the earlier ones left
 * in the backend, so their order must be kept.
 */
#include "app/tools/screens_probe/tests/screens_probe_run.h"
#include "testing/backend/backend_process.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <chrono>

namespace {

using nlohmann::json;
using zivo::testing::jsonArg;
using zivo::testing::linesOf;
using zivo::testing::ProbeRun;
using zivo::testing::runScreensProbe;

// Matches a whole text exactly; part of a longer label does not count.
bool hasText(const json& screen, const std::string& text) {
    const json& texts = screen["texts"];
    return std::find(texts.begin(), texts.end(), json(text)) != texts.end();
}

// For labels whose ending varies or is beside the point, such as the count in "Important (1)".
bool anyTextStartsWith(const json& screen, const std::string& start) {
    for (const json& text : screen["texts"])
        if (text.get<std::string>().starts_with(start)) return true;
    return false;
}

// Returns the first visible object with this name, so null covers both a hidden object and an
// absent one. The pointer refers into `screen`, which must outlive it; pass a named value and not
// a temporary.
const json* object(const json& screen, const std::string& name) {
    for (const json& o : screen["objects"])
        if (o["name"] == name && o["visible"] == true) return &o;
    return nullptr;
}

TEST(ScreensProbeMailRoom, SinceTextByWholeMinutesAndHours) {
    // 2026-06-17T14:00 UTC
    const long long now = 1781704800;
    // Hours are not turned into days here: 25 hours stays "25 h ago". Minutes run up to 59, and 30
    // seconds is still "just now".
    const std::vector<std::pair<QStringList, std::string>> cases = {
        {{}, "not yet"},
        {{QString::number(now - 59 * 60)}, "59 min ago"},
        {{QString::number(now - 25 * 3600)}, "25 h ago"},
        {{QString::number(now - 30)}, "just now"},
    };
    for (const auto& [epoch, text] : cases) {
        const ProbeRun run = runScreensProbe(QStringList{"mail-since", "--now", "2026-06-17T14:00"} + epoch);
        ASSERT_EQ(run.exitCode, 0) << run.out.toStdString();
        EXPECT_EQ(linesOf(run).back(), json({{"text", text}})) << text;
    }
    // A quoted value is an error for this command, unlike `mail-checked`, which reads one as not
    // checked yet.
    EXPECT_EQ(runScreensProbe({"mail-since", "--now", "2026-06-17T14:00", "\"x\""}).exitCode, 1);
}

// Renders the room from a fixture at a fixed time and returns the last screen. The exit code is
// tested with EXPECT because the ASSERT macros return without a value and so cannot be used in a
// function that returns one.
json screenOf(const json& mail, const QStringList& extra = {}) {
    const ProbeRun run = runScreensProbe(
        QStringList{"screen", "mail", "--now", "2026-06-17T14:00", "--fixture", jsonArg(json{{"mail", mail}})} + extra);
    EXPECT_EQ(run.exitCode, 0) << run.out.toStdString();
    return linesOf(run).back();
}

TEST(ScreensProbeMailRoom, FixturesShowWhatTheStateHolds) {
    const json gmail = {{"id", "gmail:a@x.com"}, {"kind", "gmail"}, {"email", "a@x.com"}};
    const json imap = {{"id", "imap:b@y.org"}, {"kind", "imap"}, {"email", "b@y.org"}};
    // The null summary and the empty reason are the point of this mail: neither may leave an empty
    // line or a bare label behind.
    const json plain = {{"key", "p"},          {"account", "gmail:a@x.com"}, {"from_name", "Ann"},
                        {"subject", "Lunch?"}, {"summary", nullptr},         {"reason", ""}};

    // Without a mail interpreter desktop mail is not offered: no switch.
    const json notConnected = screenOf(json::object());
    EXPECT_FALSE(anyTextStartsWith(notConnected, "Important ("));
    EXPECT_EQ(object(notConnected, "mail-hidden"), nullptr);
    EXPECT_EQ(object(notConnected, "mail-apple"), nullptr);
    EXPECT_TRUE(hasText(notConnected,
                        "Desktop mail isn’t offered: no mail program on this computer answers Zivo. "
                        "Connect Gmail, Outlook or IMAP below."));

    // With a single account there is nothing to tell apart, so neither the filter row nor the
    // account dot appears.
    const json one = screenOf({{"accounts", {gmail}}, {"important", {plain}}});
    EXPECT_TRUE(hasText(one, "Important (1)"));
    EXPECT_EQ(object(one, "mail-filter-all"), nullptr);
    EXPECT_EQ(object(one, "mail-account-dot-gmail:a@x.com"), nullptr);
    // No summary: the subject; no reason: no "Why:".
    EXPECT_TRUE(hasText(one, "Lunch?"));
    EXPECT_FALSE(anyTextStartsWith(one, "Why:"));

    // The same mail with a second account: now the filters and the dot must show.
    const json two = screenOf({{"accounts", {gmail, imap}}, {"important", {plain}}});
    EXPECT_NE(object(two, "mail-filter-all"), nullptr);
    EXPECT_NE(object(two, "mail-filter-imap:b@y.org"), nullptr);
    EXPECT_NE(object(two, "mail-account-dot-gmail:a@x.com"), nullptr);

    // `can_send` being false removes only the send button; the draft stays visible, with a text
    // saying where it can be sent.
    const json imapDraft = screenOf(
        {{"accounts", {imap}}, {"draft", {{"id", "d"}, {"to_name", "Bo"}, {"body", "Sure"}, {"can_send", false}}}});
    EXPECT_TRUE(hasText(imapDraft, "Reply to Bo"));
    EXPECT_EQ(object(imapDraft, "mail-send"), nullptr);
    EXPECT_TRUE(hasText(imapDraft, "This account can’t send from Zivo. Open it in desktop mail and send it there."));

    // With one, its switch and what it needs.
    const json desktop = screenOf({{"settings", {{"apple_enabled", true}, {"poll_minutes", 7}}}},
                                  {"--host", jsonArg(json{{"status", {{"running", true}, {"installed", true}}}})});
    EXPECT_NE(object(desktop, "mail-apple"), nullptr);
    EXPECT_TRUE(hasText(desktop, "Zivo needs your OK to read desktop mail."));
    EXPECT_TRUE(hasText(desktop, "Allow"));
    // Each chip is dereferenced directly, so all four must be visible for this loop to run.
    for (const char* chip : {"mail-poll-2", "mail-poll-3", "mail-poll-4", "mail-poll-5"})
        EXPECT_EQ((*object(desktop, chip))["checked"], false) << chip;
    EXPECT_TRUE(hasText(desktop, "AI sorted 0 of 150 emails today. Off: rules only."));
}

TEST(ScreensProbeMailRoom, BadInputIsShownAsTextNeverACrash) {
    // Twenty accounts without an email address, to check further down that even the last one, u19,
    // still gets its filter.
    json accounts = json::array();
    for (int i = 0; i < 20; ++i)
        accounts.push_back({{"id", "imap:u" + std::to_string(i) + "@x.org"}, {"kind", "imap"}});
    const std::string markup = "<b>Hi</b> <a href='x'>there</a>";
    // The list mixes a subject with markup, a 2000-character subject with a number as sender name,
    // and an entry that is not an object. The first two must appear in full and unchanged; the
    // third is skipped, which is why the count is 2 and not 3.
    const json screen = screenOf({{"accounts", accounts},
                                  {"important",
                                   {{{"key", "m"}, {"subject", markup}},
                                    {{"key", "long"}, {"subject", std::string(2000, 'y')}, {"from_name", 7}},
                                    "no mail at all"}}});
    EXPECT_TRUE(hasText(screen, markup));
    EXPECT_TRUE(hasText(screen, std::string(2000, 'y')));
    EXPECT_TRUE(hasText(screen, "Important (2)"));
    EXPECT_NE(object(screen, "mail-filter-imap:u19@x.org"), nullptr);
}

// The room against the real backend, the desktop mail bridge faked.
class ScreensProbeMailRoomBackend : public ::testing::Test {
protected:
    // The backend is shared by the whole suite, so settings and mails stored by one probe run are
    // visible to the next.
    static void SetUpTestSuite() { backend = new zivo::testing::BackendProcess(); }
    static void TearDownTestSuite() {
        delete backend;
        backend = nullptr;
    }
    static QString base() { return QStringLiteral("http://127.0.0.1:%1").arg(backend->port()); }
    static zivo::testing::BackendProcess* backend;
};
zivo::testing::BackendProcess* ScreensProbeMailRoomBackend::backend = nullptr;

TEST_F(ScreensProbeMailRoomBackend, CheckShowsNewMailAndADraftIsSentOnceOrDropped) {
    // `local` is filled through `gmtime`, so it holds UTC to the minute, the form `--now` takes.
    // It and the mail's date come from the same reading of the clock, which keeps the mail five
    // minutes old on the screen.
    const auto nowPoint = std::chrono::system_clock::now();
    const std::time_t nowTime = std::chrono::system_clock::to_time_t(nowPoint);
    char local[32];
    std::strftime(local, sizeof local, "%Y-%m-%dT%H:%M", std::gmtime(&nowTime));
    const double now = double(nowTime);
    const json host = {{"fetch",
                        {{"running", true},
                         {"messages",
                          {{{"id", "<c1@firm.com>"},
                            {"sender", "Ben Lee <ben@firm.com>"},
                            {"subject", "Contract to sign today"},
                            {"date", now - 300}}}}}},
                       {"reply", {{"ok", true}, {"sent", true}}},
                       // A mail interpreter answers for desktop mail.
                       {"status", {{"running", true}, {"installed", true}}}};
    const ProbeRun switched = runScreensProbe(
        {"screen", "mail", "--base", base(), "--now", local, "--host", jsonArg(host), "--do", "click=mail-apple"});
    ASSERT_EQ(switched.exitCode, 0) << switched.out.toStdString();
    // Asks the backend directly, since the runs below never click the switch again and depend on
    // it having been stored.
    ASSERT_TRUE(backend->get("/mail/state").json["settings"].value("apple_enabled", false));

    const ProbeRun checked = runScreensProbe(
        {"screen", "mail", "--base", base(), "--now", local, "--host", jsonArg(host), "--do", "click=mail-check-now"});
    ASSERT_EQ(checked.exitCode, 0) << checked.out.toStdString();
    const json shown = linesOf(checked).back();
    EXPECT_TRUE(hasText(shown, "Important (1)")) << shown["texts"].dump();
    EXPECT_TRUE(hasText(shown, "Ben Lee"));
    // The mail's key is read back from the name of its button: "mail-not-important-" is 19
    // characters long, and the rest is the key. The draft steps below cannot be built without it,
    // so an empty key ends the test.
    std::string key;
    for (const json& o : shown["objects"])
        if (o["name"].get<std::string>().starts_with("mail-not-important-"))
            key = o["name"].get<std::string>().substr(19);
    ASSERT_FALSE(key.empty());

    // Counts the requests that really send a reply. The path is compared first, so `op` is looked
    // up only in bodies meant for `/mail/act`.
    const auto sends = [](const json& screen) {
        int count = 0;
        for (const json& r : screen["requests"])
            if (r["path"] == "/mail/act" && r["body"].value("op", "") == "send") ++count;
        return count;
    };
    const QString draft = "act=" + jsonArg({{"op", "draft"}, {"key", key}, {"text", "Signed."}});
    const ProbeRun sent = runScreensProbe({"screen", "mail", "--base", base(), "--now", local, "--host", jsonArg(host),
                                           "--do", draft, "--do", "click=mail-send"});
    ASSERT_EQ(sent.exitCode, 0) << sent.out.toStdString();
    const std::vector<json> sentLines = linesOf(sent);
    // Each `--do` step prints its own screen: the first line shows the draft open, the second the
    // room after the click on send.
    EXPECT_TRUE(hasText(sentLines[0], "Reply to Ben Lee")) << sentLines[0].dump();
    EXPECT_EQ(sentLines[1]["messages"], json::array({"Sent your reply to Ben Lee."}));
    EXPECT_EQ(sends(sentLines[1]), 1);
    // With the button gone, the same draft cannot be sent a second time.
    EXPECT_EQ(object(sentLines[1], "mail-send"), nullptr);

    // Drafts the same reply again but cancels it: the draft must disappear without one send
    // request.
    const ProbeRun dropped = runScreensProbe({"screen", "mail", "--base", base(), "--now", local, "--host",
                                              jsonArg(host), "--do", draft, "--do", "click=mail-draft-cancel"});
    ASSERT_EQ(dropped.exitCode, 0) << dropped.out.toStdString();
    const json after = linesOf(dropped).back();
    EXPECT_EQ(object(after, "mail-draft"), nullptr);
    EXPECT_EQ(sends(after), 0);

    // The fields must be filled before the click that submits them. The port is deliberately not a
    // number.
    const ProbeRun imap =
        runScreensProbe({"screen", "mail", "--base", base(), "--now", local, "--do", "set=mail-imap-server=127.0.0.1",
                         "--do", "set=mail-imap-port=abc", "--do", "set=mail-imap-email=me@example.org", "--do",
                         "set=mail-imap-password=pw", "--do", "click=mail-imap-connect"});
    ASSERT_EQ(imap.exitCode, 0) << imap.out.toStdString();
    const json posted = linesOf(imap).back();
    // Without this flag the loop would pass even if no connect request had been made.
    bool seen = false;
    for (const json& r : posted["requests"]) {
        if (r["path"] != "/mail/connect/imap") continue;
        seen = true;
        // A port that does not parse falls back to 993, the usual one for IMAP over TLS, and the
        // printed request shows a placeholder where "pw" was typed.
        EXPECT_EQ(r["body"]["port"], 993);
        EXPECT_EQ(r["body"]["password"], "(hidden)");
    }
    EXPECT_TRUE(seen);
}

}  // namespace
