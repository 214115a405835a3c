/*
 * Pins down how a Repeat is decoded, written, labelled, compared and printed. Decoding is lenient:
 * an unknown kind or a value that is not an object becomes "none", and unusable days are dropped.
 * The exception is a dayOfMonth of the wrong type, which fails. Custom days are held in the order
 * first seen, but JSON, labels and equality do not depend on that order.
 */
#include "app/reminders/model/repeat.h"

#include <QSet>

#include <gtest/gtest.h>

namespace zivo::reminders {
namespace {

// Since "none" is also a normal result of lenient decoding, the EXPECT_TRUE is what tells a failed
// decode from a real "none".
Repeat decodeRepeat(const char* text) {
    const auto repeat = Repeat::fromJson(Json::parse(text));
    EXPECT_TRUE(repeat) << text;
    return repeat.value_or(Repeat::none());
}

TEST(Repeat, CustomDaysKeepsValidDaysOnceInFirstSeenOrder) {
    // Days run from 1 (Monday) to 7 (Sunday), so 9 and 0 go, and so does the second 3. What is
    // left stays as 3, 1 in days() and toString(), while toJson() and label() sort it.
    const Repeat repeat = decodeRepeat(R"({"kind":"customDays","days":[3,1,9,3,0]})");
    EXPECT_EQ(repeat.kind(), RepeatKind::customDays);
    EXPECT_EQ(repeat.days(), (QList<int>{3, 1}));
    EXPECT_EQ(repeat.toJson().dump(), R"({"kind":"customDays","days":[1,3]})");
    EXPECT_EQ(repeat.label(), u"Mon, Wed");
    EXPECT_EQ(repeat.toString(), u"Repeat(customDays {3, 1})");
    EXPECT_EQ(Repeat::customDays({7, 7, 2, 5, 2}).days(), (QList<int>{7, 2, 5}));
}

TEST(Repeat, LenientDecoding) {
    // A day of month is cut to a whole number and kept from 1 to 31; 32, 0 and null leave it
    // unset. Fields that do not belong to the kind are not written back, but customDays writes its
    // list even when it is empty.
    struct Case {
        const char* json;
        const char* written;
    } cases[] = {
        {R"({"kind":"monthly","dayOfMonth":31.7})", R"({"kind":"monthly","dayOfMonth":31})"},
        {R"({"kind":"monthly","dayOfMonth":32})", R"({"kind":"monthly"})"},
        {R"({"kind":"yearly","dayOfMonth":0})", R"({"kind":"yearly"})"},
        {R"({"kind":"yearly","dayOfMonth":null})", R"({"kind":"yearly"})"},
        {R"({"kind":"weekly","dayOfMonth":5,"days":[1]})", R"({"kind":"weekly"})"},
        {R"({"kind":"daily","days":[1,2]})", R"({"kind":"daily"})"},
        {R"({"kind":"fortnightly"})", R"({"kind":"none"})"},
        {R"({"kind":3})", R"({"kind":"none"})"},
        {R"({})", R"({"kind":"none"})"},
        {R"("daily")", R"({"kind":"none"})"},
        {R"(null)", R"({"kind":"none"})"},
        {R"({"kind":"customDays","days":"1,2"})", R"({"kind":"customDays","days":[]})"},
        {R"({"kind":"customDays","days":[2.9,"4",null,6]})", R"({"kind":"customDays","days":[2,6]})"},
        {R"({"kind":"customDays"})", R"({"kind":"customDays","days":[]})"},
    };
    for (const auto& c : cases) EXPECT_EQ(decodeRepeat(c.json).toJson().dump(), c.written) << c.json;
}

TEST(Repeat, DayOfMonthOfAnotherTypeFailsTheDecoding) {
    // The type is checked whatever the kind is: daily has no use for a day of month, yet true
    // still fails it.
    for (const char* text : {R"({"kind":"monthly","dayOfMonth":"5"})", R"({"kind":"daily","dayOfMonth":true})"}) {
        QString error;
        EXPECT_FALSE(Repeat::fromJson(Json::parse(text), &error)) << text;
        EXPECT_FALSE(error.isEmpty());
    }
}

TEST(Repeat, Labels) {
    struct Case {
        Repeat repeat;
        const char16_t* label;
    } cases[] = {
        {Repeat::none(), u"Once"},
        {Repeat::daily(), u"Every day"},
        {Repeat::weekdays(), u"Every weekday"},
        {Repeat::customDays({}), u"Custom"},
        {Repeat::customDays({7, 1, 6}), u"Mon, Sat, Sun"},
        {Repeat::weekly(), u"Every week"},
        {Repeat::monthly(12), u"Every month"},
        {Repeat::yearly(), u"Every year"},
    };
    for (const auto& c : cases) EXPECT_EQ(c.repeat.label(), QString::fromUtf16(c.label));
}

TEST(Repeat, EqualityTreatsDaysAsASet) {
    EXPECT_EQ(Repeat::customDays({1, 3}), Repeat::customDays({3, 1}));
    // Equal values must hash alike or a QSet would keep both, so the hash cannot depend on the
    // stored order of the days.
    EXPECT_EQ(qHash(Repeat::customDays({1, 3})), qHash(Repeat::customDays({3, 1})));
    EXPECT_NE(Repeat::customDays({1, 3}), Repeat::customDays({1, 4}));
    EXPECT_NE(Repeat::customDays({1}), Repeat::customDays({1, 3}));
    EXPECT_NE(Repeat::monthly(3), Repeat::monthly());
    EXPECT_NE(Repeat::monthly(3), Repeat::yearly(3));
    // The factory drops a day out of range just as decoding does, so 40 leaves no day set.
    EXPECT_EQ(Repeat::monthly(40), Repeat::monthly());
    const QSet<Repeat> set{Repeat::customDays({1, 3}), Repeat::customDays({3, 1}), Repeat::daily()};
    EXPECT_EQ(set.size(), 2);
}

TEST(Repeat, TextForms) {
    EXPECT_EQ(Repeat::none().toString(), u"Repeat(none)");
    EXPECT_EQ(Repeat::monthly(31).toString(), u"Repeat(monthly day=31)");
    EXPECT_EQ(toString(RepeatKind::daily), u"RepeatKind.daily");
    EXPECT_EQ(repeatKindFromName(QStringLiteral("customDays")), RepeatKind::customDays);
    // Names match by exact case.
    EXPECT_EQ(repeatKindFromName(QStringLiteral("Daily")), std::nullopt);
}

}  // namespace
}  // namespace zivo::reminders
