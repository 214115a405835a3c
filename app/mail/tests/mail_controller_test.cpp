/*
 * Runs the mail controller against fakes for the backend, the desktop host, the timers and the
 * clock. A test queues answers per backend path and per host method, runs a controller task to its
 * end with runTask, then compares the controller's state with the requests and host calls the
 * fixture recorded. Answers queued for one path are used in order, so their sequence in a test has
 * to match the sequence of requests. Much of the expected behaviour hangs on the state map, which
 * arrives from a load, from a check or from a settings change.
 */
#include "app/mail/mail_room_rules.h"
#include "app/mail/tests/mail_fakes.h"
#include "testing/qt/qt_test_support.h"

#include <gtest/gtest.h>

namespace zivo::mail {
namespace {

using namespace zivo::mail::testing;
using zivo::testing::runTask;

const QString kState = QStringLiteral("/mail/state");
const QString kCheck = QStringLiteral("/mail/check");
const QString kAct = QStringLiteral("/mail/act");

// The answer carries a whole state besides the new mail, and by default that state has one IMAP
// account. Tests that depend on particular settings have to pass their own state, because the one
// in the answer takes effect for that same check.
Json checkAnswer(Json fresh, Json state = mailState(Json::object(), Json::array({imapAccount("me@x.org")}))) {
    return Json{{"new_important", std::move(fresh)}, {"fetched", 1}, {"problems", Json::array()}, {"state", state}};
}

// The tick and the poll are armed by different conditions: a load without accounts arms the tick
// alone, and the poll follows once a load brings an account.
TEST(MailControllerTest, AFreshLoadArmsTheTickAndPollsOnlyWhenConnected) {
    MailFixture f;
    f.reply(kState, {{mailState()}});
    runTask(f.controller.load());
    EXPECT_TRUE(f.controller.loaded());
    EXPECT_FALSE(f.controller.connected());
    EXPECT_TRUE(f.controller.tickArmed());
    EXPECT_FALSE(f.controller.pollArmed());

    // Connected with a poll of 4.5 minutes: checks every 4, from the load on.
    f.reply(kState, {{mailState(Json{{"poll_minutes", 4.5}}, Json::array({imapAccount("me@x.org")}))}});
    f.reply(kCheck, {{checkAnswer(Json::array())}});
    runTask(f.controller.load());
    ASSERT_TRUE(f.controller.pollArmed());
    // Stopping one second short and then stepping that second pins the interval from both sides: a
    // poll kept at 4.5 minutes, or rounded up to 5, would still show no check at 4:00.
    f.timers.advance(std::chrono::minutes(4) - std::chrono::seconds(1));
    EXPECT_EQ(f.count(kCheck), 0);
    f.timers.advance(std::chrono::seconds(1));
    EXPECT_EQ(f.count(kCheck), 1);
}

// The first load brings a state with desktop mail on and the second fails. Being connected
// afterwards can only come from the first state, as the failed answer carries none, and the
// failure shows up in problem() alone.
TEST(MailControllerTest, AFailedLoadKeepsTheStateAndStillArmsTheTimers) {
    MailFixture f;
    f.reply(kState, {{mailState(Json{{"apple_enabled", true}})}, Reply::down()});
    runTask(f.controller.load());
    runTask(f.controller.load());
    EXPECT_EQ(f.controller.problem(), QStringLiteral("Could not load mail. Check the backend."));
    EXPECT_TRUE(f.controller.connected());
    EXPECT_TRUE(f.controller.pollArmed());
    EXPECT_TRUE(f.controller.tickArmed());
}

TEST(MailControllerTest, AStateWithoutListsReadsAsEmpty) {
    MailFixture f;
    // Each value has the wrong type for its key: text and a number where a map and a list belong,
    // a map for the important mail and a number for the known ids. The load has to accept them,
    // and the interval falls back to 3 minutes.
    f.reply(kState, {{Json{{"settings", "x"}, {"accounts", 5}, {"important", Json{{"a", 1}}}, {"apple_known", 3}}}});
    runTask(f.controller.load());
    EXPECT_FALSE(f.controller.connected());
    EXPECT_TRUE(f.controller.accounts().empty());
    EXPECT_TRUE(f.controller.unreadImportant().empty());
    EXPECT_EQ(f.controller.pollEvery(), std::chrono::minutes(3));
    // The check builds its request from the malformed state just loaded, so this also covers that
    // path.
    f.reply(kCheck, {{checkAnswer(Json::array())}});
    EXPECT_TRUE(runTask(f.controller.checkMail()).empty());
}

TEST(MailControllerTest, ASecondCheckDuringACheckAnswersEmptyWithoutARequest) {
    MailFixture f;
    f.reply(kCheck, {{checkAnswer(Json::array({described("m1", "Ann")}))}});
    std::optional<std::vector<MailItem>> nested;
    // The hook runs while the outer request is under way, which is the moment a second check has
    // to be turned away. nested is filled only after the inner check returns; the hook is not
    // entered again meanwhile because that check sends no request.
    f.onRequest = [&](const QString& path) {
        if (path == kCheck && !nested) nested = runTask(f.controller.checkMail());
    };
    const auto items = runTask(f.controller.checkMail(false));
    // Asserted first, since the next line dereferences it; an empty optional would mean the hook
    // did not run.
    ASSERT_TRUE(nested);
    EXPECT_TRUE(nested->empty());
    EXPECT_EQ(f.count(kCheck), 1);
    EXPECT_EQ(keysOf(items), std::vector<QString>{"m1"});
    EXPECT_TRUE(f.delivered.empty());  // not announced
    EXPECT_FALSE(f.controller.checking());
}

TEST(MailControllerTest, TheDesktopFetchDecidesWhatTheCheckSends) {
    // One row fixes what the host answers to "fetch" and the two results that follow from it: what
    // the check sends on to the backend and the error kept for desktop mail.
    struct Case {
        const char* name;
        std::optional<HostAnswer> fetch;  // none: the host has no mail bridge
        std::optional<Json> apple;        // the check body's "apple", none when absent
        std::optional<QString> error;
    };
    const Json message = Json{{"id", "<1@x>"}, {"subject", "Hi"}, {"me", true}};
    // A running mail program gives a list, even an empty one, while a fetch that failed leaves
    // "apple" out, so the backend can tell "nothing there" from "not read". The error text from
    // the host wins over the general one when there is one. In the last row the 4 is dropped from
    // the messages because it is not a map.
    const std::vector<Case> cases = {
        {"no bridge", std::nullopt, std::nullopt,
         QStringLiteral("Desktop mail can’t be read: Zivo’s mail service isn’t running.")},
        {"host error", FakeMailHost::error("Mail timed out."), std::nullopt, QStringLiteral("Mail timed out.")},
        {"not running", FakeMailHost::value(Json{{"running", false}}), std::nullopt,
         QStringLiteral("Desktop mail isn’t running. Open your mail program, or tap Start Mail.")},
        {"not running, said why", FakeMailHost::value(Json{{"running", false}, {"error", "Not allowed."}}),
         std::nullopt, QStringLiteral("Not allowed.")},
        {"garbage", FakeMailHost::value(Json("yes")), std::nullopt,
         QStringLiteral("Desktop mail isn’t running. Open your mail program, or tap Start Mail.")},
        {"running, empty", FakeMailHost::value(Json{{"running", true}}), Json::array(), std::nullopt},
        {"running", FakeMailHost::value(Json{{"running", true}, {"messages", Json::array({message, 4})}}),
         Json::array({message}), std::nullopt},
    };
    for (const Case& c : cases) {
        MailFixture f;
        Json state = mailState(Json{{"apple_enabled", true}, {"apple_launch", true}});
        // The 17 is there to show that known ids reach the host as text: the expected call below
        // has "17" in quotes.
        state["apple_known"] = Json::array({"<a@x>", 17});
        f.reply(kState, {{state}});
        runTask(f.controller.load());
        // Without a queued answer the fake host behaves as if it had no bridge, yet it still
        // records the call, so the count below is one in the first row too.
        if (c.fetch) f.host.answers["fetch"] = {*c.fetch};
        f.reply(kCheck, {{checkAnswer(Json::array(), state)}});
        runTask(f.controller.checkMail());
        ASSERT_EQ(f.host.calls.size(), 1u) << c.name;
        EXPECT_EQ(f.host.calls[0].second.dump(),
                  Json({{"known", {"<a@x>", "17"}}, {"limit", 30}, {"launch", true}}).dump())
            << c.name;
        const Json body = *f.sent.back().body;
        // Comparing optionals keeps a missing "apple" apart from an empty list; reading the key
        // directly would blur the two.
        EXPECT_EQ(body.contains("apple") ? std::optional<Json>(body["apple"]) : std::nullopt, c.apple) << c.name;
        EXPECT_EQ(f.controller.desktopMailError(), c.error) << c.name;
        // A desktop fetch that fails does not fail the check: its error stays in desktopMailError
        // and the general problem remains unset.
        EXPECT_EQ(f.controller.problem(), std::nullopt) << c.name;
    }
}

// Desktop mail counts only where a mail interpreter answers for it: the
// switch, the sources the room can filter by, being connected, and the
// check's fetch all leave it out otherwise.
TEST(MailControllerTest, DesktopMailCountsOnlyWithAnInterpreter) {
    // offered is what desktopMailAnswers says and needs both the bridge and the interpreter.
    // counted also needs the switch, so the row with the switch off is offered but not counted.
    struct Case {
        const char* name;
        bool bridge;
        bool interpreter;
        bool switchOn;
        bool offered;
        bool counted;
    };
    const Case cases[] = {
        {"interpreter, switch on", true, true, true, true, true},
        {"interpreter, switch off", true, true, false, true, false},
        {"no interpreter, switch on", true, false, true, false, false},
        {"no interpreter, switch off", true, false, false, false, false},
        {"no mail bridge, switch on", false, false, true, false, false},
    };
    // The desktop entry is in the account list in each row, so its absence from the sources comes
    // from filtering and not from the state.
    const Json desktop = Json{{"id", "apple:desktop"}, {"kind", "apple"}, {"email", "Desktop mail"}};
    for (const Case& c : cases) {
        MailFixture f;
        f.host.bridge = c.bridge;
        f.host.interpreter = c.interpreter;
        const Json state =
            mailState(Json{{"apple_enabled", c.switchOn}}, Json::array({desktop, imapAccount("a@x.org")}));
        f.reply(kState, {{state}});
        runTask(f.controller.load());
        EXPECT_EQ(f.controller.desktopMailAnswers(), c.offered) << c.name;
        EXPECT_EQ(f.controller.desktopMailEnabled(), c.counted) << c.name;
        std::vector<std::string> sources;
        for (const Json& source : mailSources(f.controller.accounts(), f.controller.desktopMailEnabled())) {
            sources.push_back(source.value("id", std::string()));
        }
        const std::vector<std::string> expected = c.counted ? std::vector<std::string>{"apple:desktop", "imap:a@x.org"}
                                                            : std::vector<std::string>{"imap:a@x.org"};
        EXPECT_EQ(sources, expected) << c.name;
        // A fetch answer is queued even where no call is expected, so a count of zero shows that
        // the controller did not ask, not that the host had nothing to say.
        f.host.answers["fetch"] = {FakeMailHost::value(Json{{"running", true}, {"messages", Json::array()}})};
        f.reply(kCheck, {{checkAnswer(Json::array(), state)}});
        runTask(f.controller.checkMail());
        EXPECT_EQ(f.host.calls.size(), c.counted ? 1u : 0u) << c.name;
        EXPECT_EQ(f.sent.back().body->contains("apple"), c.counted) << c.name;
    }
    // Without other accounts, desktop mail alone connects only with an
    // interpreter.
    MailFixture alone;
    alone.host.interpreter = false;
    alone.reply(kState, {{mailState(Json{{"apple_enabled", true}})}});
    runTask(alone.controller.load());
    EXPECT_FALSE(alone.controller.connected());
}

TEST(MailControllerTest, AFailedCheckSaysWhyAndDeliversNothing) {
    struct Case {
        Reply reply;
        QString problem;
    };
    // A refusal adds the backend's own words and an unreachable backend adds a fixed sentence. An
    // answer whose new mail or problems are not lists is treated as a failure with no reason to
    // add.
    const std::vector<Case> cases = {
        {Reply::refused("Invalid Apple Mail messages"), "Could not check mail. Invalid Apple Mail messages"},
        {Reply::down(), "Could not check mail. Could not reach the backend."},
        {Reply{Json{{"new_important", "many"}}}, "Could not check mail."},
        {Reply{Json{{"problems", Json{{"a", 1}}}}}, "Could not check mail."},
    };
    for (const Case& c : cases) {
        MailFixture f;
        f.reply(kCheck, {c.reply});
        EXPECT_TRUE(runTask(f.controller.checkMail()).empty());
        EXPECT_EQ(f.controller.problem(), c.problem);
        EXPECT_FALSE(f.controller.checking());
        // A failed check does not count as a fetch, so the time of the last one stays unset.
        EXPECT_EQ(f.controller.lastFetch(), std::nullopt);
    }
    // An account's problem is shown; a later clean check clears it.
    MailFixture f;
    Json troubled = checkAnswer(Json::array());
    // Two problems are given and the first alone is shown.
    troubled["problems"] = Json::array({"me@x.org: Sign in again.", "b: x"});
    f.reply(kCheck, {{troubled}, {checkAnswer(Json::array())}});
    runTask(f.controller.checkMail());
    EXPECT_EQ(f.controller.problem(), QStringLiteral("me@x.org: Sign in again."));
    runTask(f.controller.checkMail());
    EXPECT_EQ(f.controller.problem(), std::nullopt);
    EXPECT_EQ(f.controller.lastFetch(), f.clock.nowInstant());
}

// Three checks during quiet hours each bring one mail, and the tick after the quiet ends delivers
// them together in the order they came. The second half repeats this with alerts turned off in
// between.
TEST(MailControllerTest, MailIsHeldThroughQuietHoursInOrderAndDroppedWhenAlertsAreOff) {
    MailFixture f;
    f.reply(kCheck, {{checkAnswer(Json::array({described("m1", "Ann")}))},
                     {checkAnswer(Json::array({described("m2", "ben@x.com")}))},
                     {checkAnswer(Json::array({described("m3", "Cy Young")}))},
                     {checkAnswer(Json::array())}});
    // The fixture's quiet flag stands for the quiet hours, so the test can start and end them
    // without moving the clock.
    f.quiet = true;
    for (int i = 0; i < 3; ++i) runTask(f.controller.checkMail());
    EXPECT_TRUE(f.delivered.empty());
    EXPECT_EQ(keysOf(f.controller.held()), (std::vector<QString>{"m1", "m2", "m3"}));

    f.quiet = false;
    // No new mail arrives here: the tick alone is enough to release what was held.
    runTask(f.controller.tick());
    ASSERT_EQ(f.delivered.size(), 1u);
    EXPECT_EQ(keysOf(f.delivered[0]), (std::vector<QString>{"m1", "m2", "m3"}));
    EXPECT_EQ(f.controller.lastKey(), std::nullopt);  // a held delivery remembers no mail
    EXPECT_TRUE(f.controller.held().empty());

    // One mail alerted at once becomes the mail talked about.
    f.reply(kCheck, {{checkAnswer(Json::array({described("m4", "Dee")}))}});
    // Quiet hours are over, so this check delivers by itself without waiting for a tick, which
    // makes it the second delivery.
    runTask(f.controller.checkMail());
    ASSERT_EQ(f.delivered.size(), 2u);
    EXPECT_EQ(f.controller.lastKey(), QStringLiteral("m4"));

    // With alerts off new mail is dropped, yet mail held earlier still comes.
    MailFixture off;
    off.quiet = true;
    off.reply(kCheck, {{checkAnswer(Json::array({described("h1", "Ann")}))}});
    runTask(off.controller.checkMail());
    // The state inside this answer turns alerts off and applies before its own mail is handled, so
    // d1 is dropped by the very check that brought it.
    Json silent = checkAnswer(Json::array({described("d1", "Ben")}),
                              mailState(Json{{"notify", false}}, Json::array({imapAccount("me@x.org")})));
    off.reply(kCheck, {{silent}});
    // Quiet has to end before the check, as that check is also what releases h1; with quiet still
    // on, nothing would be delivered yet.
    off.quiet = false;
    runTask(off.controller.checkMail());
    ASSERT_EQ(off.delivered.size(), 1u);
    EXPECT_EQ(keysOf(off.delivered[0]), std::vector<QString>{"h1"});
}

// The window runs from the set time to three hours later with both ends included: 08:30:00 and
// 11:30:00 brief, while one second before or after does not.
TEST(MailControllerTest, TheMorningBriefingComesOnceInsideItsWindow) {
    struct Case {
        int hour, minute, second;
        bool briefs;
    };
    const std::vector<Case> cases = {
        {8, 29, 59, false}, {8, 30, 0, true}, {11, 30, 0, true}, {11, 30, 1, false}, {23, 0, 0, false},
    };
    const Json settings = Json{{"briefing", true}, {"briefing_time", "08:30"}};
    for (const Case& c : cases) {
        // The controller reads the time from the fixture, so a row's time of day decides the
        // outcome whatever the real clock says.
        MailFixture f(LocalDateTime::fromFields(2026, 3, 7, c.hour, c.minute, c.second));
        f.reply(kState, {{mailState(settings, Json::array({imapAccount("me@x.org")}))}});
        f.reply(kCheck, {{checkAnswer(Json::array(), mailState(settings, Json::array({imapAccount("me@x.org")})))}});
        f.reply(kAct, {{Json{{"reply", "You have 2 important emails. "}}}});
        runTask(f.controller.load());
        runTask(f.controller.tick());
        // The second tick falls in the same window on the same day; the single notice and single
        // request below show that the day was remembered.
        runTask(f.controller.tick());
        // The summary text loses its trailing space and gets the greeting in front.
        const std::vector<QString> expected =
            c.briefs ? std::vector<QString>{"Good morning! You have 2 important emails."} : std::vector<QString>{};
        EXPECT_EQ(f.notices, expected) << c.hour << ":" << c.minute << ":" << c.second;
        // The day is recorded only when a briefing ran, so a tick before the window does not use
        // up the day.
        EXPECT_EQ(f.briefingDay, c.briefs ? std::optional<QString>("2026-03-07") : std::nullopt);
        EXPECT_EQ(f.count(kAct), c.briefs ? 1 : 0);
        if (c.briefs) {
            // A summary is a new question, so the body carries the op alone and no key of an
            // earlier mail.
            EXPECT_EQ(f.sent.back().body->dump(), Json({{"op", "summary"}}).dump());
        }
    }

    // A failed summary says nothing, and the day still counts as briefed.
    MailFixture failed(LocalDateTime::fromFields(2026, 3, 7, 9, 0));
    failed.reply(kState, {{mailState(settings, Json::array({imapAccount("me@x.org")}))}});
    failed.reply(kCheck, {{checkAnswer(Json::array())}});
    failed.reply(kAct, {Reply::down()});
    runTask(failed.controller.load());
    runTask(failed.controller.tick());
    // The first tick has already marked the day, so the failed summary is not asked for again: the
    // count stays at one.
    runTask(failed.controller.tick());
    EXPECT_TRUE(failed.notices.empty());
    EXPECT_EQ(failed.count(kAct), 1);
}

// The first answer sets both the mail and the draft talked about, and the second request then
// relies on them without naming either.
TEST(MailControllerTest, ActRemembersTheMailAndTheDraftItWasAnswered) {
    MailFixture f;
    const Json draft = Json{{"id", "d1"},     {"to", "ann@x.com"}, {"to_name", "Ann"},     {"subject", "Re: Hi"},
                            {"body", "Yes!"}, {"can_send", false}, {"message_id", nullptr}};
    f.reply(kAct, {{Json{{"reply", "Draft ready. Send it?"}, {"key", "m7"}, {"draft", draft}}},
                   Reply::refused("What should the reply say?")});
    runTask(f.controller.act(Json{{"op", "draft"}, {"text", "Yes!"}}));
    EXPECT_EQ(f.controller.lastKey(), QStringLiteral("m7"));
    // The context holds the draft's id, not the whole draft.
    EXPECT_EQ(f.controller.context()->dump(), Json({{"key", "m7"}, {"draft", "d1"}}).dump());

    // A refusal reaches the caller of act as an exception, unlike a failed check, which returns an
    // empty list.
    EXPECT_THROW(runTask(f.controller.act(Json{{"op", "draft"}})), assistant::PlainFailure);
    EXPECT_EQ(f.controller.draft(), draft);  // a refusal changes nothing
    // The request named no mail, so the remembered key m7 was filled in. The earlier text "Yes!"
    // is not repeated, as only the key carries over.
    EXPECT_EQ(f.sent.back().body->dump(), Json({{"op", "draft"}, {"key", "m7"}}).dump());
}

TEST(MailControllerTest, RunNativeCarriesOutWhatTheAnswerAsks) {
    // calls lists the host methods expected in order with their arguments; result is what
    // runNative returns, and error is what it leaves in desktopMailError.
    struct Case {
        const char* name;
        Json answer;
        std::optional<HostAnswer> host;  // none: no bridge
        bool result;
        std::vector<std::pair<QString, Json>> calls;
        std::optional<QString> error;
    };
    const Json sendReply = Json{{"op", "send_reply"}, {"id", "<1@x>"}, {"body", "Thanks"}};
    // A link is tried before a native step and, when present, is the only one carried out. Success
    // needs a fitting answer: null for a link or plain text for a reply counts as failure, though
    // without an error text. An unknown op fails before reaching the host, while a missing bridge
    // fails after the call was tried.
    const std::vector<Case> cases = {
        {"nothing to do", Json{{"reply", "Done"}}, std::nullopt, true, {}, std::nullopt},
        {"link wins over native",
         Json{{"open_url", "https://mail.example/1"}, {"native", Json{{"op", "open_mail"}}}},
         FakeMailHost::value(true),
         true,
         {{"openURL", Json{{"url", "https://mail.example/1"}}}},
         std::nullopt},
        {"link not opened",
         Json{{"open_url", "https://x"}},
         FakeMailHost::value(Json()),
         false,
         {{"openURL", Json{{"url", "https://x"}}}},
         std::nullopt},
        {"mark read",
         Json{{"native", Json{{"op", "mark_read"}, {"id", "<1@x>"}}}},
         FakeMailHost::value(Json{{"ok", true}, {"error", nullptr}}),
         true,
         {{"markRead", Json{{"id", "<1@x>"}}}},
         std::nullopt},
        {"mark read missing",
         Json{{"native", Json{{"op", "mark_read"}, {"id", "<1@x>"}}}},
         FakeMailHost::value(Json{{"ok", false}, {"error", "That email is no longer in your inbox."}}),
         false,
         {{"markRead", Json{{"id", "<1@x>"}}}},
         QStringLiteral("That email is no longer in your inbox.")},
        {"open mail",
         Json{{"native", Json{{"op", "open_mail"}}}},
         FakeMailHost::value(true),
         true,
         {{"openMail", Json()}},
         std::nullopt},
        {"send",
         Json{{"native", sendReply}},
         FakeMailHost::value(Json{{"ok", true}, {"sent", true}}),
         true,
         {{"reply", Json{{"id", "<1@x>"}, {"body", "Thanks"}, {"send", true}, {"confirmed", true}}}},
         std::nullopt},
        {"send garbage",
         Json{{"native", sendReply}},
         FakeMailHost::value(Json("sent")),
         false,
         {{"reply", Json{{"id", "<1@x>"}, {"body", "Thanks"}, {"send", true}, {"confirmed", true}}}},
         std::nullopt},
        {"unknown op", Json{{"native", Json{{"op", "delete"}}}}, FakeMailHost::value(true), false, {}, std::nullopt},
        {"no bridge",
         Json{{"native", Json{{"op", "open_mail"}}}},
         std::nullopt,
         false,
         {{"openMail", Json()}},
         QStringLiteral("Zivo’s mail service isn’t running.")},
        {"host error",
         Json{{"open_url", "mailto:a@b.c"}},
         FakeMailHost::error("No handler for mailto."),
         false,
         {{"openURL", Json{{"url", "mailto:a@b.c"}}}},
         QStringLiteral("No handler for mailto.")},
    };
    for (const Case& c : cases) {
        MailFixture f;
        if (c.host) {
            // The four methods share one answer, so choosing the wrong one shows up as a
            // difference in the recorded calls and not as a missing answer.
            for (const char* m : {"openURL", "markRead", "openMail", "reply"}) f.host.answers[m] = {*c.host};
        }
        EXPECT_EQ(runTask(f.controller.runNative(c.answer)), c.result) << c.name;
        // Method and arguments are joined into one text per call, so a mismatch prints readably
        // and covers order, name and arguments at once.
        std::vector<std::string> calls, expected;
        for (const auto& [m, a] : f.host.calls) calls.push_back(m.toStdString() + " " + a.dump());
        for (const auto& [m, a] : c.calls) expected.push_back(m.toStdString() + " " + a.dump());
        EXPECT_EQ(calls, expected) << c.name;
        EXPECT_EQ(f.controller.desktopMailError(), c.error) << c.name;
    }
}

// Sending goes in two steps: the backend confirms the draft, then its answer says whether the host
// has to send a reply, open a link or do nothing. The returned sentence reports the result of the
// last step.
TEST(MailControllerTest, SendingNeedsAWaitingDraftAndForgetsItWhateverHappens) {
    const Json draft = Json{{"id", "d1"},          {"to", "ann@x.com"}, {"to_name", "Ann"},
                            {"subject", "Re: Hi"}, {"body", "Yes!"},    {"message_id", "<1@x>"}};
    const Json drafted = Json{{"reply", "Send it?"}, {"key", "m1"}, {"draft", draft}};
    struct Case {
        const char* name;
        Reply sent;
        std::optional<HostAnswer> host;
        QString outcome;
    };
    // When the desktop program sends, the outcome names the person from to_name. A failure adds
    // the host's reason to a fixed opening. For a link the backend's own reply is used, or "Done."
    // when it gave none, and a refusal is passed on as it stands.
    const std::vector<Case> cases = {
        {"desktop mail sends",
         {Json{{"reply", "Sending your reply."},
               {"native", Json{{"op", "send_reply"}, {"id", "<1@x>"}, {"body", "Yes!"}}}}},
         FakeMailHost::value(Json{{"ok", true}, {"sent", true}}),
         "Sent your reply to Ann."},
        {"desktop mail fails",
         {Json{{"native", Json{{"op", "send_reply"}, {"id", "<1@x>"}, {"body", "Yes!"}}}}},
         FakeMailHost::value(Json{{"ok", false}, {"sent", false}, {"error", "Mail quit."}}),
         "Your mail program couldn’t send it. Mail quit."},
        {"no bridge",
         {Json{{"native", Json{{"op", "send_reply"}, {"id", "<1@x>"}, {"body", "Yes!"}}}}},
         std::nullopt,
         "Your mail program couldn’t send it. Zivo’s mail service isn’t running."},
        {"mailto",
         {Json{{"reply", "I opened your reply as a draft. Press Send there."}, {"open_url", "mailto:ann%40x.com"}}},
         FakeMailHost::value(true),
         "I opened your reply as a draft. Press Send there."},
        {"mailto without a reply", {Json{{"open_url", "mailto:ann%40x.com"}}}, FakeMailHost::value(true), "Done."},
        {"expired", Reply::refused("That draft expired. Ask me to write the reply again."), std::nullopt,
         "That draft expired. Ask me to write the reply again."},
    };
    for (const Case& c : cases) {
        MailFixture f;
        // Nothing is drafted yet, so send answers by itself; the empty request list on the next
        // line shows that the backend was not asked.
        EXPECT_EQ(runTask(f.controller.send()), QStringLiteral("There is no reply waiting to be sent.")) << c.name;
        EXPECT_TRUE(f.sent.empty());
        // The first answer serves the draft request and the second the send, so act has to run
        // before send.
        f.reply(kAct, {{drafted}, c.sent});
        if (c.host) {
            f.host.answers["reply"] = {*c.host};
            f.host.answers["openURL"] = {*c.host};
        }
        runTask(f.controller.act(Json{{"op", "draft"}, {"text", "Yes!"}}));
        EXPECT_EQ(runTask(f.controller.send()), c.outcome) << c.name;
        // The key and the draft id come from what act remembered; send itself takes no arguments.
        EXPECT_EQ(f.sent.back().body->dump(),
                  Json({{"op", "send"}, {"key", "m1"}, {"draft", "d1"}, {"confirmed", true}}).dump());
        // Holds for the failing rows too, so another send would find no reply waiting and a new
        // draft has to be written first.
        EXPECT_EQ(f.controller.draft(), std::nullopt) << c.name;
    }
}

// The draft's message_id decides the way: null goes out as a mailto link, while an id asks the
// desktop program to open a reply to that message.
TEST(MailControllerTest, ADraftOpensInTheMailProgram) {
    MailFixture f;
    EXPECT_EQ(runTask(f.controller.openDraftInMail()), QStringLiteral("There is no reply to open."));
    const Json plain =
        Json{{"id", "d2"}, {"to", "bo@y.org"}, {"subject", "Re: Q&A"}, {"body", "Ok\nBo"}, {"message_id", nullptr}};
    f.reply(kAct, {{Json{{"draft", plain}}}});
    f.host.answers["openURL"] = {FakeMailHost::value(false)};
    runTask(f.controller.act(Json{{"op", "draft"}, {"text", "Ok"}}));
    EXPECT_EQ(runTask(f.controller.openDraftInMail()),
              QStringLiteral("Your reply is open in your mail program. Press Send there when it’s right."));
    ASSERT_EQ(f.host.calls.size(), 1u);
    // The colon and space of the subject become %3A and %20, its ampersand %26 and the line break
    // of the body %0A. An ampersand left as it is would end the subject early.
    EXPECT_EQ(f.host.calls[0].second.dump(),
              Json({{"url", "mailto:bo%40y.org?subject=Re%3A%20Q%26A&body=Ok%0ABo"}}).dump());
    // An opened draft is in the hands of the mail program, so the controller lets go of it.
    EXPECT_EQ(f.controller.draft(), std::nullopt);

    // A desktop mail draft that cannot be opened stays.
    const Json desktop = Json{{"id", "d3"}, {"to", "bo@y.org"}, {"body", "Ok"}, {"message_id", "<9@x>"}};
    f.reply(kAct, {{Json{{"draft", desktop}}}});
    runTask(f.controller.act(Json{{"op", "draft"}, {"text", "Ok"}}));
    f.host.answers["reply"] = {FakeMailHost::error("Mail is gone.")};
    EXPECT_EQ(runTask(f.controller.openDraftInMail()), QStringLiteral("Your mail program couldn’t open the reply."));
    // The same host method as for sending is used, with send false and no confirmed flag, so the
    // reply is shown and not sent.
    EXPECT_EQ(f.host.calls.back().second.dump(), Json({{"id", "<9@x>"}, {"body", "Ok"}, {"send", false}}).dump());
    EXPECT_EQ(f.controller.draft(), desktop);
}

// saveSettings returns the backend's refusal as text, or nothing on success, and the state changes
// only in the second case.
TEST(MailControllerTest, SettingsAndFeedbackKeepTheBackendsWord) {
    MailFixture f;
    f.reply("/mail/settings", {Reply::refused("Check mail every 2 to 5 minutes."),
                               {mailState(Json{{"poll_minutes", 2}}, Json::array({imapAccount("me@x.org")}))}});
    EXPECT_EQ(runTask(f.controller.saveSettings(Json{{"poll_minutes", "9"}})),
              QStringLiteral("Check mail every 2 to 5 minutes."));
    EXPECT_FALSE(f.controller.pollArmed());
    // The accepted answer is a full state with an account in it, so saving alone arms the poll at
    // the new interval and no load is needed.
    EXPECT_EQ(runTask(f.controller.saveSettings(Json{{"poll_minutes", 2}})), std::nullopt);
    EXPECT_TRUE(f.controller.pollArmed());
    EXPECT_EQ(f.controller.pollEvery(), std::chrono::minutes(2));

    f.reply("/mail/feedback", {Reply::down()});
    // teach returns no text, so its failure can be read from problem(). The false argument is sent
    // as the verdict "not_important".
    runTask(f.controller.teach("m1", false));
    EXPECT_EQ(f.controller.problem(), QStringLiteral("Could not save that."));
    EXPECT_EQ(f.sent.back().body->dump(), Json({{"key", "m1"}, {"verdict", "not_important"}}).dump());
}

// --- sign-in

Json oauthState(const char* state, Json extra = Json::object()) {
    Json flow = Json{{"state", state}};
    flow.update(extra);
    Json s = mailState();
    s["oauth"] = Json{{"gmail", flow}};
    return s;
}

// Each row ends the same polling with a different last state. Nothing returned means success; a
// failure without a reason and a flow that is gone from the state read the same.
TEST(MailSignInTest, PollsUntilTheBackendDecides) {
    struct Case {
        const char* name;
        Json decided;
        std::optional<QString> outcome;
    };
    const std::vector<Case> cases = {
        {"connected", oauthState("connected", Json{{"email", "ann@x.com"}}), std::nullopt},
        {"cancelled", oauthState("cancelled"), QStringLiteral("Sign-in cancelled.")},
        {"failed", oauthState("failed", Json{{"error", "Google said no."}}), QStringLiteral("Google said no.")},
        {"failed silently", oauthState("failed", Json{{"error", nullptr}}), QStringLiteral("Sign-in didn’t finish.")},
        {"vanished", mailState(), QStringLiteral("Sign-in didn’t finish.")},
    };
    for (const Case& c : cases) {
        MailFixture f;
        Json started = oauthState("waiting");
        started["url"] = "https://accounts.example/o?x=1";
        f.reply("/mail/connect/oauth", {{started}});
        // Four polls are scripted: waiting, unreachable, waiting and the decision. With one sleep
        // before each poll this gives the four sleeps and four state requests checked below.
        f.reply(kState, {{oauthState("waiting")}, Reply::down(), {oauthState("waiting")}, {c.decided}});
        f.reply(kCheck, {{checkAnswer(Json::array())}});
        f.host.answers["openURL"] = {FakeMailHost::value(true)};
        f.host.answers["activate"] = {FakeMailHost::value(true)};
        std::vector<std::optional<QString>> seen;
        // Records who is signing in at each change signal, because the value is cleared again by
        // the time the task has ended.
        QObject::connect(&f.controller, &MailController::changed, [&] { seen.push_back(f.controller.signingIn()); });

        EXPECT_EQ(runTask(f.controller.connectGoogle(QStringLiteral("ann@x.com"))), c.outcome) << c.name;
        // "open" is false because the controller has the host open the page itself, with the url
        // from this answer.
        EXPECT_EQ(f.sent.front().body->dump(),
                  Json({{"provider", "gmail"}, {"login_hint", "ann@x.com"}, {"open", false}}).dump());
        EXPECT_EQ(f.sleeps, 4) << c.name;  // a failed poll keeps polling
        EXPECT_EQ(f.count(kState), 4) << c.name;
        ASSERT_FALSE(seen.empty());
        EXPECT_EQ(seen.front(), QStringLiteral("gmail"));
        EXPECT_EQ(f.controller.signingIn(), std::nullopt);
        const bool connected = std::string(c.name) == "connected";
        // Only a successful sign-in brings the app forward, so otherwise the opening of the page
        // remains the last host call.
        EXPECT_EQ(f.host.calls.back().first, connected ? QStringLiteral("activate") : QStringLiteral("openURL"))
            << c.name;
        // A new account is checked at once; other endings leave the mail alone.
        EXPECT_EQ(f.count(kCheck), connected ? 1 : 0) << c.name;
    }
}

// Cancelling while the controller sleeps ends the sign-in when that sleep is over, without another
// poll.
TEST(MailSignInTest, CancelEndsWithinOnePollAndTellsTheBackendOnce) {
    MailFixture f;
    Json started = oauthState("waiting");
    started["url"] = "https://accounts.example/o";
    f.reply("/mail/connect/oauth", {{started}});
    f.reply(kState, {{oauthState("waiting")}});
    // The backend cannot be reached for the cancel, and the sign-in still ends as cancelled.
    f.reply("/mail/connect/cancel", {Reply::down()});
    f.host.answers["openURL"] = {FakeMailHost::value(true)};
    f.onSleep = [&](int n) {
        // Two polls are done by the third sleep, which is why the state is requested twice and not
        // three times.
        if (n == 3) runTask(f.controller.cancelSignIn());
    };
    EXPECT_EQ(runTask(f.controller.connectOAuth("gmail", std::nullopt)), QStringLiteral("Sign-in cancelled."));
    EXPECT_EQ(f.sleeps, 3);
    EXPECT_EQ(f.count(kState), 2);
    EXPECT_EQ(f.count("/mail/connect/cancel"), 1);
    // Without an address to suggest, login_hint is left out of the body instead of being sent as
    // null.
    EXPECT_EQ(f.sent.front().body->dump(), Json({{"provider", "gmail"}, {"open", false}}).dump());
}

// The flow never leaves "waiting", so the limit on the number of polls is the only thing that can
// end it.
TEST(MailSignInTest, TimesOutAfterOneHundredFiftyPolls) {
    MailFixture f;
    Json started = oauthState("waiting");
    started["url"] = "https://accounts.example/o";
    f.reply("/mail/connect/oauth", {{started}});
    f.reply(kState, {{oauthState("waiting")}});
    f.host.answers["openURL"] = {FakeMailHost::value(true)};
    EXPECT_EQ(runTask(f.controller.connectOAuth("gmail", std::nullopt)),
              QStringLiteral("Sign-in timed out. Try again."));
    EXPECT_EQ(f.sleeps, 150);
}

// The page has to open before polling starts, so these rows end with no sleep and nobody signing
// in.
TEST(MailSignInTest, ABrowserThatCannotOpenTheSignInPageEndsItAtOnce) {
    struct Case {
        const char* url;
        std::optional<HostAnswer> host;
        int opens;
    };
    // opens counts the host calls: an http address is turned down before the host is asked, while
    // a missing bridge, an error or an answer other than true is found out after one call.
    const std::vector<Case> cases = {
        {"http://accounts.example/o", FakeMailHost::value(true), 0},
        {"", FakeMailHost::value(true), 0},
        {"https://accounts.example/o", std::nullopt, 1},
        {"https://accounts.example/o", FakeMailHost::error("no browser"), 1},
        {"https://accounts.example/o", FakeMailHost::value("yes"), 1},
    };
    for (const Case& c : cases) {
        MailFixture f;
        Json started = oauthState("waiting");
        started["url"] = c.url;
        f.reply("/mail/connect/oauth", {{started}});
        if (c.host) f.host.answers["openURL"] = {*c.host};
        EXPECT_EQ(runTask(f.controller.connectOAuth("outlook", std::nullopt)),
                  QStringLiteral("Zivo couldn’t open your browser."))
            << c.url;
        EXPECT_EQ(int(f.host.calls.size()), c.opens) << c.url;
        EXPECT_EQ(f.sleeps, 0);
        EXPECT_EQ(f.controller.signingIn(), std::nullopt);
    }
    MailFixture refused;
    // A refusal to start is returned in the backend's words, and no page is involved.
    refused.reply("/mail/connect/oauth", {Reply::refused("Add the client ID in Mail settings first.")});
    EXPECT_EQ(runTask(refused.controller.connectOAuth("gmail", std::nullopt)),
              QStringLiteral("Add the client ID in Mail settings first."));
}

// The answers to the removals are taken in order: a Gmail account not revoked, an IMAP account not
// revoked, then an unreachable backend.
TEST(MailAccountsTest, RemovalAndNicknamesSayWhatHappened) {
    MailFixture f;
    const Json accounts =
        Json::array({Json{{"id", "gmail:ann@x.com"}, {"kind", "gmail"}, {"email", "ann@x.com"}, {"nickname", "Home"}},
                     imapAccount("me@x.org")});
    f.reply(kState, {{mailState(Json::object(), accounts)}});
    runTask(f.controller.load());
    Json unrevoked = mailState(Json::object(), Json::array({imapAccount("me@x.org")}));
    // Both removals carry revoked as false, but the advice about Google appears for the Gmail
    // account alone, so the kind of account matters as well as the flag.
    unrevoked["revoked"] = false;
    Json imapGone = mailState();
    imapGone["revoked"] = false;
    f.reply("/mail/disconnect", {{unrevoked}, {imapGone}, Reply::down()});
    EXPECT_EQ(runTask(f.controller.removeAccount("gmail:ann@x.com")),
              QStringLiteral("Removed Home. Google couldn’t be reached to sign Zivo out; you can also remove Zivo at "
                             "https://myaccount.google.com/connections."));
    EXPECT_EQ(runTask(f.controller.removeAccount("imap:me@x.org")), QStringLiteral("Removed me@x.org."));
    // The last account is gone, so there is nothing left to poll.
    EXPECT_FALSE(f.controller.pollArmed());
    EXPECT_EQ(runTask(f.controller.removeAccount("imap:me@x.org")), QStringLiteral("Could not remove me@x.org."));
    EXPECT_EQ(f.controller.problem(), QStringLiteral("Could not remove me@x.org."));

    f.reply("/mail/account", {Reply::refused("Use a short nickname, like Work or Personal."), {mailState()}});
    EXPECT_EQ(runTask(f.controller.setNickname("imap:me@x.org", " <Boss> ")),
              QStringLiteral("Use a short nickname, like Work or Personal."));
    // Outer spaces are trimmed before sending, but the angle brackets are left in place for the
    // backend to judge.
    EXPECT_EQ(f.sent.back().body->dump(), Json({{"account", "imap:me@x.org"}, {"nickname", "<Boss>"}}).dump());
    EXPECT_EQ(runTask(f.controller.setNickname("imap:me@x.org", "  ")), std::nullopt);
}

// Turning the switch on saves the setting first and checks afterwards; the check can fetch desktop
// mail only because the saved state already has it on.
TEST(MailAccountsTest, SwitchingDesktopMailOnChecksAtOnce) {
    MailFixture f;
    f.reply("/mail/settings",
            {{mailState(Json{{"apple_enabled", true}})}, Reply::refused("apple_enabled must be on or off.")});
    f.reply(kCheck, {{checkAnswer(Json::array())}});
    f.host.answers["fetch"] = {FakeMailHost::value(Json{{"running", true}, {"messages", Json::array()}})};
    EXPECT_EQ(runTask(f.controller.setDesktopMail(true)), std::nullopt);
    EXPECT_EQ(f.paths(), (std::vector<QString>{"/mail/settings", kCheck}));
    // The empty list shows that the desktop program was really asked during this check.
    EXPECT_EQ(f.sent.back().body->dump(), Json({{"apple", Json::array()}}).dump());
    // The refused change returns the backend's text and starts no check, so the count below stays
    // at one.
    EXPECT_EQ(runTask(f.controller.setDesktopMail(false)), QStringLiteral("apple_enabled must be on or off."));
    EXPECT_EQ(f.count(kCheck), 1);
}

// The load arms both timers first, so finding them off later is the work of dispose.
TEST(MailControllerTest, DisposedControllerStaysStill) {
    MailFixture f;
    f.reply(kState, {{mailState(Json::object(), Json::array({imapAccount("me@x.org")}))}});
    runTask(f.controller.load());
    int changes = 0;
    // Connected after the load, so the count covers only what happens from dispose on.
    QObject::connect(&f.controller, &MailController::changed, [&] { ++changes; });
    f.controller.dispose();
    EXPECT_FALSE(f.controller.pollArmed());
    EXPECT_FALSE(f.controller.tickArmed());
    // Calls made after dispose have to return quietly: dropping the draft emits no signal and a
    // check comes back empty.
    f.controller.cancelDraft();
    EXPECT_TRUE(runTask(f.controller.checkMail()).empty());
    EXPECT_EQ(changes, 0);
}

}  // namespace
}  // namespace zivo::mail
