/*
 * Checks how a set of named intents becomes an ordered chain. The helpers register two intents
 * that answer fixed replies; the tests ask for a chain by a list of names, run its links by
 * position, and expect std::invalid_argument when a list or a newly added name does not fit.
 */
#include "backend/shell/local_intents.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <stdexcept>

#include "testing/backend/temporary_folder.h"

namespace zivo::shell {
namespace {

// The callback keeps the pointer, not a copy of the text, so the reply must outlive it; string
// literals do.
LocalIntent answering(const char* reply) {
    return [reply](const Utterance&) -> IntentAnswer { return nlohmann::json{{"reply", reply}}; };
}

LocalIntents registered() {
    LocalIntents intents;
    intents.add("first", answering("one"));
    intents.add("second", answering("two"));
    return intents;
}

TEST(LocalIntentsTest, TheChainFollowsTheOrderNotTheRegistration) {
    const auto chain = registered().inOrder({"second", "first"});
    ASSERT_EQ(chain.size(), 2u);
    const auto folder = zivo::testing::makeTemporaryFolder("zivo-intents-");
    store::Database db = store::Database::open(folder / "zivo.db");
    const nlohmann::json pending;
    const std::optional<std::string> app;
    const std::set<std::string> off;
    const std::optional<std::vector<std::string>> reminders;
    const Utterance u{db, "", "", "", pending, app, off, false, reminders};
    // "second" was registered last but ordered first, so link 0 must answer "two".
    EXPECT_EQ((*chain[0](u))["reply"], "two");
    EXPECT_EQ((*chain[1](u))["reply"], "one");
    std::filesystem::remove_all(folder);
}

TEST(LocalIntentsTest, AnOrderThatDoesNotMatchTheRegisteredIntentsIsRefused) {
    const std::vector<std::vector<std::string>> faults{
        {"first"},                     // a registered intent left out
        {"first", "second", "third"},  // a name no module registers
        {"first", "second", "first"},  // a name ordered twice
    };
    for (const auto& order : faults) EXPECT_THROW(registered().inOrder(order), std::invalid_argument);
    LocalIntents twice = registered();
    // A second "first" throws instead of replacing the intent that answers "one".
    EXPECT_THROW(twice.add("first", answering("again")), std::invalid_argument);
}

}  // namespace
}  // namespace zivo::shell
