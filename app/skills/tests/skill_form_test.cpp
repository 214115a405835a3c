/*
 * Checks the two ends of a skill's text: how typed fields become phrases and steps and which
 * complaint they earn, and how a backend summary becomes row texts. The form tests are tables in
 * which each case is named through SCOPED_TRACE, so a failure tells which input broke. The summary
 * test feeds one well-formed and one odd entry per list, then whole documents of the wrong shape.
 */
#include "app/skills/skill_form.h"
#include "app/skills/skills_summary.h"

#include <gtest/gtest.h>

namespace zivo::skills {
namespace {

// Numbers the copies, so repeated("p", 6) gives six different phrases, p0 to p5, and the limit is
// tested without duplicates.
QStringList repeated(const QString& item, int times) {
    QStringList out;
    for (int i = 0; i < times; ++i) out.push_back(item + QString::number(i));
    return out;
}

TEST(SkillFormTest, PhrasesAndStepsAreSplitAsTyped) {
    struct Case {
        const char* typed;
        QStringList phrases;
        QStringList steps;
    };
    // The same text goes through both splitters. Phrases part at commas and line ends and lose
    // their surrounding quotes; steps part at line ends only and keep commas and quotes, since
    // these may belong to a command. Both trim spaces and drop empty pieces, so "a,,b" gives the
    // phrases a and b but one step.
    const Case cases[] = {
        {"work mode, start work", {"work mode", "start work"}, {"work mode, start work"}},
        {"“work mode”, \"focus\",", {"work mode", "focus"}, {"“work mode”, \"focus\","}},
        {"a,,b\n\n c \r\n", {"a", "b", "c"}, {"a,,b", "c"}},
        {"open Safari\n\n   \nopen Mail\n", {"open Safari", "open Mail"}, {"open Safari", "open Mail"}},
        {" , \"\" ,“”", {}, {", \"\" ,“”"}},
        {"", {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        EXPECT_EQ(splitPhrases(QString::fromUtf8(c.typed)), c.phrases);
        EXPECT_EQ(splitSteps(QString::fromUtf8(c.typed)), c.steps);
    }
}

TEST(SkillFormTest, TheFirstProblemIsTheOneNamed) {
    const QString forty(40, u'n');
    // Two UTF-16 units each: 30 faces are 60 units, 31 are too long although
    // they are only 31 characters.
    const QString face = QString::fromUtf8("😀");
    struct Case {
        const char* name;
        QString skillName;
        QStringList phrases;
        QStringList steps;
        std::optional<QString> problem;
    };
    const QStringList one{QStringLiteral("go")};
    // The limits are tested from both sides: 40 letters pass and 41 don't, 5 phrases pass and 6
    // don't, 200 units in a step pass and 201 don't. The name is measured without its outer
    // spaces. The case with neither phrase nor step expects the phrase sentence, which fixes the
    // order of the checks.
    const Case cases[] = {
        {"blank name", QStringLiteral("   "), one, one, QStringLiteral("Add a name.")},
        {"forty plus spaces passes", QStringLiteral("  ") + forty + QStringLiteral(" "), one, one, std::nullopt},
        {"forty-one", forty + QStringLiteral("x"), one, one,
         QStringLiteral("Use a shorter name (40 letters or fewer).")},
        {"no phrase before no step",
         QStringLiteral("Work"),
         {},
         {},
         QStringLiteral("Add something to say, like “work mode”.")},
        {"six phrases", QStringLiteral("Work"), repeated("p", 6), one, QStringLiteral("Use 5 phrases or fewer.")},
        {"five phrases pass", QStringLiteral("Work"), repeated("p", 5), one, std::nullopt},
        {"phrase of 61 units",
         QStringLiteral("Work"),
         {QString(61, u'p')},
         one,
         QStringLiteral("Use shorter phrases (60 letters or fewer).")},
        {"30 faces pass", QStringLiteral("Work"), {face.repeated(30)}, one, std::nullopt},
        {"31 faces are 62 units",
         QStringLiteral("Work"),
         {face.repeated(31)},
         one,
         QStringLiteral("Use shorter phrases (60 letters or fewer).")},
        {"no step", QStringLiteral("Work"), one, {}, QStringLiteral("Add at least one step.")},
        {"eleven steps", QStringLiteral("Work"), one, repeated("s", 11), QStringLiteral("Use 10 steps or fewer.")},
        {"step of 201 units",
         QStringLiteral("Work"),
         one,
         {QString(201, u's')},
         QStringLiteral("Use shorter steps (200 letters or fewer).")},
        {"step of 200 units", QStringLiteral("Work"), one, {QString(200, u's')}, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(skillFormError(c.skillName, c.phrases, c.steps), c.problem);
    }
}

TEST(SkillsSummaryTest, ReadsAnySummaryWithThePartsDefaults) {
    const SkillsSummary s = SkillsSummary::fromJson(Json::parse(R"({
        "builtin": [
            {"id": "settings", "name": "Settings", "description": "Change Zivo.", "examples": ["turn on voice"],
             "locked": true, "enabled": true},
            {"id": "ai", "name": 5, "enabled": "true", "examples": [3, "ask anything"]},
            "not a map"
        ],
        "custom": [
            {"id": 7, "name": "Work mode", "phrases": ["work mode", "start work"], "steps": ["open Safari"],
             "enabled": true},
            {"id": 8, "name": "Quiet", "phrases": "quiet", "steps": ["a", "b", "c"], "enabled": 1}
        ]})"));
    ASSERT_EQ(s.builtin.size(), 2u);
    EXPECT_EQ(builtinTitle(s.builtin[0]), QStringLiteral("Settings · Always on"));
    EXPECT_EQ(builtinSubtitle(s.builtin[0]), QStringLiteral("Change Zivo. “turn on voice”"));
    // The name was the number 5, which isn't text, so it reads as empty.
    EXPECT_EQ(builtinTitle(s.builtin[1]), QString());
    EXPECT_FALSE(s.builtin[1].enabled);
    // The space before the quote stays even when the description is missing, and the example 3 is
    // passed over for the first one that is text.
    EXPECT_EQ(builtinSubtitle(s.builtin[1]), QStringLiteral(" “ask anything”"));
    ASSERT_EQ(s.custom.size(), 2u);
    EXPECT_EQ(customSubtitle(s.custom[0]), QStringLiteral("“work mode”, “start work” · 1 step"));
    EXPECT_TRUE(s.custom[0].enabled);
    // "phrases" was a text and not a list, so it reads as no phrases and only the step count is
    // left.
    EXPECT_EQ(customSubtitle(s.custom[1]), QStringLiteral("3 steps"));
    // The number 1 isn't true, so the skill reads as switched off.
    EXPECT_FALSE(s.custom[1].enabled);

    // Valid JSON of the wrong shape, at the top or inside, must give two empty lists and must not
    // throw.
    for (const char* odd : {"null", "[]", "{\"builtin\": {}, \"custom\": 3}", "\"text\""}) {
        const SkillsSummary empty = SkillsSummary::fromJson(Json::parse(odd));
        EXPECT_TRUE(empty.builtin.empty() && empty.custom.empty()) << odd;
    }
}

}  // namespace
}  // namespace zivo::skills
