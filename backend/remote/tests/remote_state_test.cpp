/*
 * Exercises the remote's bookkeeping directly, with no server and no real clock: every
 * time-dependent call is handed a moment derived from the fixture's `now`. Phones are paired
 * through fresh links, then act by their bearer token, which is turned into a phone id before a
 * command or heartbeat. Jobs move from queued to processing by `claim` and to done by `complete`,
 * while `prune` ends what has waited too long. Refusals arrive as exceptions, which a helper turns
 * into values that can be compared.
 */
#include "backend/remote/remote_state.h"

#include <gtest/gtest.h>

#include "backend/remote/secure_tokens.h"
#include "backend/shell/failures.h"

namespace zivo::remote {
namespace {

using nlohmann::json;
using shell::Refusal;
using shell::RefusalKind;

// The defaulted comparison covers both fields, so a right kind with a wrong sentence still fails.
struct Refused {
    RefusalKind kind;
    std::string sentence;
    bool operator==(const Refused&) const = default;
};

// Answers nothing when the call succeeds. Exceptions other than Refusal pass through and fail the
// test.
template <typename F>
std::optional<Refused> refusalOf(F&& call) {
    try {
        call();
    } catch (const Refusal& refusal) {
        return Refused{refusal.kind(), refusal.what()};
    }
    return std::nullopt;
}

const Refused kExpiredLink{RefusalKind::forbidden,
                           "Pairing link expired or already used. Generate a new QR code on your computer."};

// Each test starts with an empty state and may move `now` forward itself; nothing advances it in
// between.
class Remote : public ::testing::Test {
protected:
    // Pairs a phone with a fresh link; answers its bearer token.
    std::string pairPhone(const char* name = "Phone") {
        const std::string link = state.newPairingToken(now);
        return state.pair({{"token", link}, {"name", name}}, now)["token"];
    }
    // Authenticating also sets the phone's last-seen time to `now`, so each use of this helper,
    // and of `send`, counts as contact.
    std::string peerOf(const std::string& bearer) { return state.authenticate("Bearer " + bearer, now); }
    json send(const std::string& bearer, const std::string& text) {
        return state.command(peerOf(bearer), {{"text", text}}, now);
    }

    RemoteState state;
    double now = 1'800'000'000;
};

// A link works once, until a newer one replaces it or its 180 seconds run out.
TEST_F(Remote, ALinkPairsOnePhoneWithinItsTime) {
    const std::string first = state.newPairingToken(now);
    const std::string second = state.newPairingToken(now);
    EXPECT_EQ(refusalOf([&] { state.pair({{"token", first}}, now); }), kExpiredLink) << "replaced by a newer link";
    // A token that is not text gets the same refusal as a wrong one, not a JSON type error.
    EXPECT_EQ(refusalOf([&] { state.pair({{"token", 5}}, now); }), kExpiredLink);

    EXPECT_EQ(refusalOf([&] {
                  state.pair({{"token", second}, {"name", "   "}}, now);
              }),
              (Refused{RefusalKind::unacceptable, "Use a device name of 1\u201360 characters."}));
    // Exactly 180 seconds is still in time, while 180.5 below is too late. Without a name the
    // phone gets the default one.
    const json paired = state.pair({{"token", second}}, now + 180);
    EXPECT_EQ(paired["name"], "My phone") << "a refused name left the link waiting";
    EXPECT_EQ(paired["token"].get<std::string>().size(), 43u);
    EXPECT_EQ(refusalOf([&] { state.pair({{"token", second}}, now); }), kExpiredLink) << "used";

    const std::string late = state.newPairingToken(now);
    EXPECT_EQ(refusalOf([&] { state.pair({{"token", late}}, now + 180.5); }), kExpiredLink);
}

TEST_F(Remote, OnlyTheTokensHashIsKept) {
    const std::string bearer = pairPhone();
    ASSERT_EQ(state.peers().size(), 1u);
    EXPECT_EQ(state.peers()[0].tokenHash, sha256Hex(bearer));
    // Twelve bytes written as hexadecimal give these 24 characters.
    EXPECT_EQ(state.peers()[0].id.size(), 24u);
}

// A full list refuses the pairing but does not use up the link: after one phone is removed the
// same link works 100 seconds later, within its 180. The name is stored without its outer spaces.
TEST_F(Remote, ANinthPhoneWaitsForAFreePlace) {
    for (int i = 0; i < 8; ++i) pairPhone();
    const std::string link = state.newPairingToken(now);
    EXPECT_EQ(refusalOf([&] {
                  state.pair({{"token", link}}, now);
              }),
              (Refused{RefusalKind::conflict, "Eight Wi-Fi remotes are already paired. Remove one on your computer."}));
    state.disconnect(state.peers()[3].id);
    EXPECT_EQ(state.pair({{"token", link}, {"name", " Ana's phone "}}, now + 100)["name"], "Ana's phone");
}

TEST_F(Remote, BearerChecks) {
    const std::string bearer = pairPhone();
    EXPECT_EQ(refusalOf([&] { state.authenticate(std::nullopt, now); }),
              (Refused{RefusalKind::unauthorized, "Pair this phone with Zivo first."}));
    // The scheme is matched by case, so "bearer" counts as no token at all; a well-formed but
    // unknown token gets the other sentence.
    EXPECT_EQ(refusalOf([&] { state.authenticate("bearer " + bearer, now); }),
              (Refused{RefusalKind::unauthorized, "Pair this phone with Zivo first."}));
    EXPECT_EQ(refusalOf([&] { state.authenticate("Bearer " + bearer + "x", now); }),
              (Refused{RefusalKind::unauthorized, "Connection ended. Scan a new QR code on your computer."}));
    state.authenticate("Bearer " + bearer, now + 100);
    EXPECT_EQ(state.peers()[0].lastSeen, now + 100);
}

TEST_F(Remote, OnlyBuiltInAppsPagesAndGoogleSearches) {
    const std::string bearer = pairPhone();
    const std::string refusal = "This remote supports opening apps and searching Google. Your notes are not shared.";
    send(bearer, "open photos");
    // The search must name Google: "search for cats" is among the refused texts below.
    send(bearer, "search google for cats");
    ASSERT_EQ(state.jobs().size(), 2u);
    EXPECT_EQ(state.jobs()[0].action, json({{"kind", "open_app"}, {"app", "photos"}}));
    EXPECT_EQ(state.jobs()[1].action["kind"], "web_search");
    EXPECT_EQ(state.jobs()[1].action["query"], "cats");
    EXPECT_EQ(state.jobs()[0].state, "queued");
    EXPECT_EQ(state.jobs()[0].message, "Waiting for Zivo on your computer\u2026");

    for (const char* text :
         {"open Slack", "search for cats", "read my notes", "what time is it", "press tab three times"}) {
        EXPECT_EQ(refusalOf([&] { send(bearer, text); }), (Refused{RefusalKind::unacceptable, refusal})) << text;
    }
    // Covers blank text, one character over the limit of 1000 and a value that is not text.
    for (const json& text : {json("   "), json(std::string(1001, 'a')), json(42)}) {
        EXPECT_EQ(refusalOf([&] {
                      state.command(peerOf(bearer), {{"text", text}}, now);
                  }),
                  (Refused{RefusalKind::unacceptable, "Use a command of 1\u20131000 characters."}));
    }
}

TEST_F(Remote, TheEleventhWaitingCommandIsTurnedAway) {
    const std::string bearer = pairPhone();
    // As the only phone, this one may fill all ten places.
    for (int i = 0; i < 10; ++i) send(bearer, "open calculator");
    state.claim();  // processing still counts as waiting
    EXPECT_EQ(
        refusalOf([&] { send(bearer, "open calculator"); }),
        (Refused{RefusalKind::tooManyRequests, "The computer has too many requests waiting. Try again shortly."}));
}

TEST_F(Remote, OnePhoneCannotFillTheWaitingPlacesOfTheOthers) {
    const std::string first = pairPhone("First");
    const std::string second = pairPhone("Second");
    // With two phones paired each gets five of the ten places, so the sixth is refused although
    // only five jobs wait in total.
    for (int i = 0; i < 5; ++i) send(first, "open calculator");
    EXPECT_EQ(
        refusalOf([&] { send(first, "open calculator"); }),
        (Refused{RefusalKind::tooManyRequests, "The computer has too many requests waiting. Try again shortly."}));
    for (int i = 0; i < 5; ++i) EXPECT_FALSE(refusalOf([&] { send(second, "open calculator"); })) << i;
    // A phone that goes frees its share for the others.
    state.disconnect(peerOf(second));
    // The other phone's five queued jobs were cancelled and no longer count, so the first phone
    // can go from five to ten.
    for (int i = 0; i < 5; ++i) EXPECT_FALSE(refusalOf([&] { send(first, "open calculator"); })) << i;
}

TEST_F(Remote, JobsFlowFromQueueToDoneAndFailUnconfirmed) {
    const std::string bearer = pairPhone("Kitchen");
    send(bearer, "open the notes app");
    now += 1;
    send(bearer, "open music");
    // The oldest queued job comes first, so this is the notes job and not the later music one.
    const json claimed = state.claim();
    EXPECT_EQ(claimed["name"], "Kitchen");
    EXPECT_EQ(claimed["action"]["app"], "notes");
    // The message is cut from 700 to 600 characters.
    state.complete(claimed["id"], std::string(700, 'x'));
    EXPECT_EQ(state.jobs()[0].state, "done");
    EXPECT_EQ(state.jobs()[0].message.size(), 600u);

    const json second = state.claim();
    // The second job is processing and the first is done, so nothing is left to claim.
    EXPECT_EQ(state.claim(), nullptr);
    // One second over the 30 a job may take; the job already done is not affected.
    now += 31;
    state.prune(now);
    state.complete(second["id"], "Opened Music");  // too late: stays failed
    const json beat = state.heartbeat(peerOf(bearer));
    ASSERT_EQ(beat["jobs"].size(), 2u);
    EXPECT_EQ(beat["jobs"][1],
              json({{"id", second["id"]},
                    {"state", "failed"},
                    {"message", "The computer did not confirm this request. Check it before repeating."}}));
}

TEST_F(Remote, SilentPhonesAreForgottenAndTheirWaitingJobsCancelled) {
    const std::string quiet = pairPhone("Quiet");
    const std::string busy = pairPhone("Busy");
    send(quiet, "open finder");
    // Last contact was at `now`, so 15 seconds of silence still counts as online and 16 does not.
    EXPECT_EQ(state.state(true, now + 15)["peers"][0]["online"], true);
    EXPECT_EQ(state.state(true, now + 16)["peers"][0]["online"], false);
    EXPECT_EQ(state.state(true, now)["pending_commands"], 1);

    state.authenticate("Bearer " + busy, now + 500);  // stays in touch
    // The quiet phone has been silent for 901 seconds, over the limit of 900, but the busy one for
    // only 401.
    state.prune(now + 901);
    ASSERT_EQ(state.peers().size(), 1u);
    EXPECT_EQ(state.peers()[0].name, "Busy");
    // The job is also far past its own 30 seconds, so "cancelled" instead of "failed" shows which
    // step of `prune` runs first.
    EXPECT_EQ(state.jobs()[0].state, "cancelled") << "silent phones go before stale jobs fail";
    EXPECT_EQ(state.jobs()[0].message, "Remote session expired.");
}

TEST_F(Remote, HeartbeatShowsTheLastTenAndAtMostAHundredJobsAreKept) {
    const std::string bearer = pairPhone();
    for (int i = 0; i < 105; ++i) {
        send(bearer, "open calendar");
        // The job must be claimed before it can be completed. Finishing it each round also keeps
        // the waiting places free, so all 105 commands are accepted.
        state.claim();
        state.complete(state.jobs().back().id, "Opened " + std::to_string(i));
        state.prune(now);
    }
    // Jobs 0 to 4 are dropped, leaving 5 to 104; the heartbeat shows the last ten of these, oldest
    // first.
    EXPECT_EQ(state.jobs().size(), 100u);
    const json beat = state.heartbeat(peerOf(bearer));
    ASSERT_EQ(beat["jobs"].size(), 10u);
    EXPECT_EQ(beat["jobs"][0]["message"], "Opened 95");
    EXPECT_EQ(beat["jobs"][9]["message"], "Opened 104");
}

}  // namespace
}  // namespace zivo::remote
