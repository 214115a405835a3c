/*
 * Checks how AI usage numbers become text, from single counts and costs up to the header label and
 * the tooltip. The first test fixes the number formats that the label and the tooltip then show.
 * The others feed in JSON, much of it incomplete or of the wrong shape, and expect either a
 * readable text or no label.
 */
#include "app/assistant/usage_text.h"

#include <gtest/gtest.h>

namespace zivo::assistant {
namespace {

TEST(UsageText, CountsAndCosts) {
    // Fractions are dropped and not rounded, so 12.5 gives "12", and a minus sign stays in front
    // of the grouped digits.
    const std::pair<double, const char*> counts[] = {
        {0, "0"}, {999, "999"}, {1000, "1,000"}, {1234567.9, "1,234,567"}, {-1500, "-1,500"}, {12.5, "12"}};
    for (const auto& [number, text] : counts) EXPECT_EQ(formatCount(number), text) << number;
    // Costs below one cent get four decimals so that they do not all look like zero. 0.01 itself
    // already gets two.
    const std::pair<double, const char*> costs[] = {
        {0.005, "$0.0050"}, {0.5, "$0.50"}, {0, "$0.0000"}, {0.01, "$0.01"}, {12.345, "$12.35"}};
    for (const auto& [number, text] : costs) EXPECT_EQ(formatCost(number), text) << number;
}

TEST(UsageText, LabelForTheHeader) {
    struct Case {
        const char* usage;
        bool compact;
        std::optional<QString> label;
    };
    // Only an explicit `"priced": false` swaps the cost for tokens: 1200 in and 34 out make 1,234,
    // and the cost of 9 is ignored. Without the key the cost is shown. Compact leaves out the
    // requests.
    const Case cases[] = {
        {R"({"today": {"requests": 3, "cost": 0.123}, "priced": true})", false, "Today $0.12 · 3 AI requests"},
        {R"({"today": {"requests": 1, "cost": 0.004}})", false, "Today $0.0040 · 1 AI request"},
        {R"({"today": {"requests": 1, "cost": 0.004}})", true, "Today $0.0040"},
        {R"({"today": {"input_tokens": 1200, "output_tokens": 34, "cost": 9}, "priced": false})", false,
         "Today 1,234 tokens · 0 AI requests"},
        {R"({"today": {"input_tokens": "many"}, "priced": false})", true, "Today 0 tokens"},
        {R"({"today": 5})", false, std::nullopt},
        {R"({"total": {}})", false, std::nullopt},
        {R"([1, 2])", false, std::nullopt},
        {"null", true, std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(usageLabel(Json::parse(c.usage), c.compact), c.label) << c.usage;
}

TEST(UsageText, AUsageMapOfTheWrongShapeShowsNoLabel) {
    // A label needs an object that holds an object under "today"; a number or a list in that place
    // is not enough.
    for (const char* bad : {"null", "[]", "\"today\"", "{}", R"({"today": 3})", R"({"today": [1]})"}) {
        EXPECT_FALSE(usageLabel(Json::parse(bad), false)) << bad;
    }
    // Numbers of the wrong kind count as 0.
    const Json odd = Json::parse(R"({"today": {"cost": "lots", "requests": null}})");
    // Here "today" is an object, so the label appears, and the unreadable cost becomes 0 and takes
    // the four-decimal form.
    EXPECT_EQ(usageLabel(odd, false), QStringLiteral("Today $0.0000 · 0 AI requests"));
    // The tooltip never fails either.
    EXPECT_TRUE(usageDetails(Json::parse("[]"), std::nullopt).startsWith(QStringLiteral("OpenAI usage (estimated)")));
}

TEST(UsageText, DetailsForTheTooltip) {
    // "total" has no token fields on purpose: they must print as 0 in the "All time" line. The
    // cost of 0.012 is above one cent and so shows as $0.01.
    const Json usage = Json::parse(R"({
        "today": {"requests": 3, "input_tokens": 1500, "cached_tokens": 200, "output_tokens": 90,
                  "web_searches": 1, "cost": 0.012},
        "total": {"requests": 1200, "cost": 4.5},
        "priced": true, "mail_ai": {"today": 12, "cap": 1000}})");
    EXPECT_EQ(usageDetails(usage, QStringLiteral("gpt-test")),
              "OpenAI usage · gpt-test (estimated)\n"
              "Today: 3 requests · 1,500 in (200 cached) · 90 out · 1 web searches · $0.01\n"
              "All time: 1,200 requests · 0 in (0 cached) · 0 out · 0 web searches · $4.50\n"
              "Mail sorting: 12 of 1,000 emails today\n"
              "Exact billing: https://platform.openai.com/usage");
    // With no cap the line on mail sorting is left out, although a count for today is there. The
    // two usage lines stay and show zeros, and without a model the heading names none.
    EXPECT_EQ(usageDetails(Json::parse(R"({"mail_ai": {"today": 1}})"), std::nullopt),
              "OpenAI usage (estimated)\n"
              "Today: 0 requests · 0 in (0 cached) · 0 out · 0 web searches · $0.0000\n"
              "All time: 0 requests · 0 in (0 cached) · 0 out · 0 web searches · $0.0000\n"
              "Exact billing: https://platform.openai.com/usage");
}

}  // namespace
}  // namespace zivo::assistant
