/*
 * Covers the accounting of model use, the reading of service failures and the making of
 * continuation tokens. Token counts are taken from the service's JSON, priced per model, and added
 * up in the database by day, from which the summary draws today's and overall totals.
 */
#include <gtest/gtest.h>

#include <thread>

#include "backend/planner/model_failure.h"
#include "backend/planner/pending_plans.h"
#include "backend/planner/tests/planner_fixture.h"
#include "backend/planner/usage.h"
#include "backend/shell/local_clock.h"

namespace zivo::planner {
namespace {

using nlohmann::json;

TEST(Usage, CostFollowsThePriceList) {
    // Cached tokens are part of the input count, so 2,000,000 input with 1,000,000 cached is
    // charged as one million at each rate: 0.25 + 0.025, plus 2.0 for output. Searches add 0.01
    // each, even for a model without a price. Null usage counts as zero.
    const TokenCounts tokens = tokenCounts({{"input_tokens", 2'000'000},
                                            {"input_tokens_details", {{"cached_tokens", 1'000'000}}},
                                            {"output_tokens", 1'000'000}});
    EXPECT_DOUBLE_EQ(costOf("gpt-5-mini", tokens, 0), 0.25 + 0.025 + 2.0);
    EXPECT_DOUBLE_EQ(costOf("gpt-5-nano", tokens, 3), 0.05 + 0.005 + 0.4 + 0.03);
    EXPECT_DOUBLE_EQ(costOf("unknown-model", tokens, 1), 0.01);
    const TokenCounts none = tokenCounts(nullptr);
    EXPECT_EQ(none.input + none.cached + none.output, 0);
}

// Every request thread has its own connection; one statement per call means
// no count is lost and no insert trips over the primary key.
TEST(Usage, ConcurrentCallsAllCount) {
    testing::PlannerFixture f;
    std::string path;
    // The threads need the database's file path to open connections of their own.
    for (auto list = f.db().prepare("PRAGMA database_list"); list.step();) path = list.text("file");
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        // A failure is reported, not thrown: escaping its thread it would
        // end the whole test program.
        threads.emplace_back([&path] {
            try {
                auto db = store::Database::open(path);
                for (int i = 0; i < 10; ++i)
                    recordUsage(db, shell::localDay(), "gpt-5-nano", {{"input_tokens", 10}, {"output_tokens", 1}}, 0,
                                1);
            } catch (const std::exception& failure) {
                ADD_FAILURE() << failure.what();
            }
        });
    }
    // The joins must come before the summary is read, and destroying a thread still joinable would
    // end the program.
    for (auto& thread : threads) thread.join();

    // An old day with an unpriced model raises the total to 41 requests but leaves today's 40,
    // from four threads of ten calls, untouched.
    recordUsage(f.db(), "2001-01-01", "mystery-model", {{"input_tokens", 5}}, 1, 1);
    const json summary = usageSummary(f.db());
    EXPECT_EQ(summary["today"]["requests"], 40);
    EXPECT_EQ(summary["today"]["input_tokens"], 400);
    EXPECT_EQ(summary["total"]["requests"], 41);
    EXPECT_EQ(summary["total"]["web_searches"], 1);
    EXPECT_EQ(summary["priced"], false) << "a model without a price is in the table";
}

TEST(ModelFailure, TheServicesErrorCodeIsRead) {
    EXPECT_EQ(ModelFailure::ofStatus(429, R"({"error":{"code":"insufficient_quota"}})").code(), "insufficient_quota");
    // A body that isn't JSON gives an empty code instead of an exception.
    EXPECT_EQ(ModelFailure::ofStatus(429, "<html>").code(), "");
    for (long status : {408, 409, 429, 500, 503}) EXPECT_TRUE(isRetryableStatus(status)) << status;
    for (long status : {400, 401, 403, 404}) EXPECT_FALSE(isRetryableStatus(status)) << status;
}

TEST(ContinuationToken, UrlSafeAndNeverRepeated) {
    std::set<std::string> seen;
    for (int i = 0; i < 200; ++i) {
        const std::string token = continuationToken();
        EXPECT_EQ(token.size(), 24u);
        // These three characters of ordinary base64 have special meaning in URLs.
        EXPECT_EQ(token.find_first_of("+/="), std::string::npos);
        EXPECT_TRUE(seen.insert(token).second);
    }
}

}  // namespace
}  // namespace zivo::planner
