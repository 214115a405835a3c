#pragma once
// Test helpers: a fixed list of installed apps in place of the machine's,
// and a compact way to compare parse results as JSON.

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "backend/mac_actions/command_parser.h"
#include "backend/mac_actions/installed_apps.h"
#include "backend/text/case_mapping.h"

namespace zivo::mac_actions::testing {

class FixedAppScanner : public AppScanner {
public:
    explicit FixedAppScanner(std::vector<std::string> names) : names_(std::move(names)) {}
    AppMap scan() const override {
        AppMap apps;
        for (const auto& name : names_) apps[text::lower(name)] = name;
        return apps;
    }

private:
    std::vector<std::string> names_;
};

inline const std::vector<std::string>& fakeInstalledNames() {
    static const std::vector<std::string> names{
        "Slack",       "Notion",  "Google Chrome", "Visual Studio Code", "Microsoft Word", "Microsoft Excel",
        "Photo Booth", "Spotify", "Zoom",          "Activity Monitor",   "Brave Browser",  "Preview"};
    return names;
}

// Every test of a parse rule sees the same installed apps, whatever the
// machine has.
class WithFakeApps : public ::testing::Test {
protected:
    void SetUp() override { setAppScanner(std::make_shared<FixedAppScanner>(fakeInstalledNames())); }
    void TearDown() override { setAppScanner(nullptr); }
};

// One request and what it must come to: the result's JSON, or "null".
struct ParseCase {
    std::string text;
    std::optional<std::string> context;
    std::string expected;
};

inline std::string describe(const ParseCase& c) {
    return "\"" + c.text + "\" with context " + (c.context ? "\"" + *c.context + "\"" : "none");
}

template <typename Parser>
void expectCases(const std::vector<ParseCase>& cases, Parser parser) {
    for (const ParseCase& c : cases) {
        const auto result = parser(c.text, c.context);
        const nlohmann::json actual = result ? result->toJson() : nlohmann::json(nullptr);
        EXPECT_EQ(actual, nlohmann::json::parse(c.expected)) << describe(c);
    }
}

inline void expectParse(const std::vector<ParseCase>& cases) {
    expectCases(
        cases, [](const std::string& text, const std::optional<std::string>& context) { return parse(text, context); });
}

}  // namespace zivo::mac_actions::testing
