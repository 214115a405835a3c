/*
 * Drives the skills sheet through a scripted backend and reads the result from its widgets, found
 * by object name. Replies are used up in the order of the sheet's requests. The sheet loads by
 * itself once made, so each test first waits for the summary or for the failure, then runs its
 * changes to completion. The fixture holds the script, the names that were run and the count of AI
 * callbacks, and the sheet's callbacks write into it, so the sheet must go before the fixture
 * does.
 */
#include "app/skills/views/skills_sheet.h"

#include "app/backend_link/backend_failure.h"
#include "testing/qt/qt_test_support.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>

#include <gtest/gtest.h>

#include <deque>

namespace zivo::skills {
namespace {

// The whole summary as the backend answers it. Ids come as text for built-in skills and as a
// number for the custom one, so the sheet has to send back whichever it got. The settings skill is
// locked and on whatever the arguments are.
Json summary(bool aiOn, bool workOn) {
    return Json{{"builtin",
                 {{{"id", "ai"},
                   {"name", "AI helpers"},
                   {"description", "Plans."},
                   {"examples", Json::array()},
                   {"locked", false},
                   {"enabled", aiOn}},
                  {{"id", "settings"},
                   {"name", "Zivo settings"},
                   {"description", "Voice."},
                   {"examples", {"Use Eric"}},
                   {"locked", true},
                   {"enabled", true}}}},
                {"custom",
                 {{{"id", 4},
                   {"name", "Work mode"},
                   {"phrases", {"work mode"}},
                   {"steps", {"open Safari"}},
                   {"enabled", workOn}}}}};
}

// A backend that answers each request with the next scripted answer: a JSON
// object, or a refusal with its sentence.
struct ScriptedRequests {
    // Where several fields are set, unreachable wins over the refusal, and the refusal over the
    // answer.
    struct Reply {
        Json answer;
        std::optional<QString> refusal;
        bool unreachable = false;
    };
    std::deque<Reply> replies;
    // A request without a body is kept here with a null Json.
    std::vector<std::pair<QString, Json>> sent;

    assistant::BackendRequest function() {
        // The lambda is a coroutine, so its failures travel in the task and reach the sheet where
        // it awaits the answer.
        return [this](QString path, std::optional<Json> body) -> QCoro::Task<Json> {
            sent.emplace_back(path, body.value_or(Json()));
            // A request with nothing scripted fails as if there were no connection. The reply is
            // copied before the queue drops it.
            Reply reply = replies.empty() ? Reply{Json(), std::nullopt, true} : replies.front();
            if (!replies.empty()) replies.pop_front();
            if (reply.unreachable)
                throw assistant::BackendTransportFailure(assistant::BackendTransportFailure::Kind::NoConnection,
                                                         "down");
            if (reply.refusal) throw assistant::PlainFailure(*reply.refusal);
            co_return reply.answer;
        };
    }
};

class SkillsSheetTest : public ::testing::Test {
protected:
    std::unique_ptr<SkillsSheet> make() {
        return std::make_unique<SkillsSheet>(
            backend.function(), [this](const QString& name) { runs.push_back(name); }, [this] { ++aiChanged; });
    }
    // An absent label gives an empty string too, so absence needs its own check with findChild.
    QString text(const SkillsSheet& sheet, const QString& key) {
        const auto* label = sheet.findChild<QLabel*>(key);
        return label ? label->property("plain").toString() : QString();
    }

    ScriptedRequests backend;
    std::vector<QString> runs;
    int aiChanged = 0;
};

// No reply is queued before the sheet is made, so its first load meets the unreachable backend.
TEST_F(SkillsSheetTest, NoBackendAtFirstOffersTryAgainWhichLoads) {
    const auto sheet = make();
    ASSERT_TRUE(zivo::testing::waitUntil([&] { return sheet->loadFailed(); }));
    EXPECT_EQ(text(*sheet, QStringLiteral("skills-load-failed")),
              QStringLiteral("Connect to the backend to manage skills."));
    // Queued before the click, as the click may send its request at once.
    backend.replies.push_back({summary(true, true), std::nullopt});
    sheet->findChild<QPushButton*>(QStringLiteral("skills-retry"))->click();
    ASSERT_TRUE(zivo::testing::waitUntil([&] { return sheet->skills().has_value(); }));
    EXPECT_FALSE(sheet->loadFailed());
    EXPECT_EQ(text(*sheet, QStringLiteral("skill-builtin-settings-title")),
              QStringLiteral("Zivo settings · Always on"));
    // The skill is enabled in the summary; it is the lock that disables its checkbox.
    EXPECT_FALSE(sheet->findChild<QCheckBox*>(QStringLiteral("skill-builtin-settings"))->isEnabled());
}

TEST_F(SkillsSheetTest, TheAiSwitchCallsBackOnlyWhenTheBackendTookIt) {
    backend.replies.push_back({summary(true, true), std::nullopt});
    const auto sheet = make();
    ASSERT_TRUE(zivo::testing::waitUntil([&] { return sheet->skills().has_value(); }));

    // A refusal reaches the sheet as a PlainFailure, whose sentence is shown as it stands.
    backend.replies.push_back({Json(), QStringLiteral("That skill can’t be turned off.")});
    zivo::testing::runTask(sheet->toggle("ai", false));
    EXPECT_EQ(aiChanged, 0);
    // The last summary stays, with the backend's sentence under it.
    EXPECT_TRUE(sheet->skills()->builtin.front().enabled);
    EXPECT_EQ(text(*sheet, QStringLiteral("skills-error")), QStringLiteral("That skill can’t be turned off."));

    backend.replies.push_back({summary(false, true), std::nullopt});
    zivo::testing::runTask(sheet->toggle("ai", false));
    // Still one after the refusal and the success together: only the accepted change called back.
    EXPECT_EQ(aiChanged, 1);
    EXPECT_EQ(backend.sent.back(),
              (std::pair{QStringLiteral("/skills/toggle"), Json{{"id", "ai"}, {"enabled", false}}}));
    EXPECT_TRUE(sheet->error().isEmpty());
    // A success removes the error label and does not just blank it.
    EXPECT_FALSE(sheet->findChild<QLabel*>(QStringLiteral("skills-error")));

    // Another skill's switch never reloads the AI status.
    backend.replies.push_back({summary(false, false), std::nullopt});
    zivo::testing::runTask(sheet->toggle(4, false));
    EXPECT_EQ(aiChanged, 1);
    EXPECT_EQ(backend.sent.back().second, (Json{{"id", 4}, {"enabled", false}}));

    // The failure carries the text "down", but the sheet shows a sentence of its own for a lost
    // connection.
    backend.replies.push_back({Json(), std::nullopt, true});
    zivo::testing::runTask(sheet->toggle(4, true));
    EXPECT_EQ(sheet->error(), QStringLiteral("Could not reach the backend."));
    // The failed change asked for true; the skill stays off because the summary from the change
    // before is kept.
    EXPECT_FALSE(sheet->skills()->custom.front().enabled);
}

TEST_F(SkillsSheetTest, ASkillSwitchedOffCannotRunAndOneSwitchedOnRunsByName) {
    backend.replies.push_back({summary(true, false), std::nullopt});
    const auto sheet = make();
    ASSERT_TRUE(zivo::testing::waitUntil([&] { return sheet->skills().has_value(); }));
    EXPECT_FALSE(sheet->findChild<QPushButton*>(QStringLiteral("skill-custom-Work mode-run"))->isEnabled());
    // One step takes the singular, and the phrase stands in curly quotes.
    EXPECT_EQ(text(*sheet, QStringLiteral("skill-custom-Work mode-subtitle")), QStringLiteral("“work mode” · 1 step"));

    backend.replies.push_back({summary(true, true), std::nullopt});
    zivo::testing::runTask(sheet->toggle(4, true));
    // Looked up after the change, since the accepted answer replaces the summary and with it what
    // the sheet shows.
    auto* run = sheet->findChild<QPushButton*>(QStringLiteral("skill-custom-Work mode-run"));
    ASSERT_TRUE(run->isEnabled());
    run->click();
    // The callback gets the skill's name, not its id 4.
    EXPECT_EQ(runs, std::vector<QString>{QStringLiteral("Work mode")});
}

}  // namespace
}  // namespace zivo::skills
