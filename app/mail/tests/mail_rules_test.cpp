#include "app/mail/mail_rules.h"
#include "app/mail/mail_settings.h"
#include "app/mail/svg_path.h"

#include <gtest/gtest.h>

namespace zivo::mail {
namespace {

TEST(MailSettingsTest, ValuesOfEveryTypeReadAsTheControllerActsOnThem) {
    struct Case {
        Json value;
        int minutes;
    };
    for (const Case& c : std::vector<Case>{{Json(), 3},
                                           {Json("4"), 3},
                                           {Json(true), 3},
                                           {Json(4.99), 4},
                                           {Json(2.9), 2},
                                           {Json(-3), 2},
                                           {Json(1), 2},
                                           {Json(9), 5},
                                           {Json(1e300), 5}}) {
        EXPECT_EQ(pollMinutesOf(c.value), c.minutes) << c.value.dump();
    }

    // Only an exact false silences alerts; only an exact true switches the rest on.
    const MailSettings loose =
        MailSettings::from(Json{{"notify", 0}, {"briefing", 1}, {"apple_enabled", "true"}, {"apple_launch", true}});
    EXPECT_TRUE(loose.notify);
    EXPECT_FALSE(loose.briefing);
    EXPECT_FALSE(loose.desktopMailEnabled);
    EXPECT_TRUE(loose.desktopMailLaunch);
    EXPECT_FALSE(MailSettings::from(Json{{"notify", false}}).notify);
    EXPECT_EQ(MailSettings::from(Json("not a map")).pollMinutes, 3);
}

TEST(MailSettingsTest, TheBriefingTimeFallsBackPartByPart) {
    const std::vector<std::pair<Json, QString>> cases = {
        {Json("07:45"), "07:45"}, {Json("7"), "07:07"}, {Json("9:xx"), "09:30"},    {Json("x"), "08:30"},
        {Json(), "08:30"},        {Json(830), "08:30"}, {Json("6:15:40"), "06:40"},
    };
    for (const auto& [value, text] : cases) EXPECT_EQ(clockText(briefingClockOf(value)), text) << value.dump();
}

TEST(MailRulesTest, TheActBodyKeepsItsOrderAndUsesTheLastKeyOnlyForFollowUps) {
    const std::optional<QString> last = QStringLiteral("m1");
    struct Case {
        Json request;
        Json body;
    };
    const std::vector<Case> cases = {
        // A follow-up ("open it") is about the mail last talked about.
        {Json{{"op", "open"}}, Json{{"op", "open"}, {"key", "m1"}}},
        {Json{{"op", "mark_read"}, {"account", nullptr}}, Json{{"op", "mark_read"}, {"key", "m1"}}},
        // A question of its own never carries the remembered key.
        {Json{{"op", "open"}, {"query", "invoice"}}, Json{{"op", "open"}, {"query", "invoice"}}},
        {Json{{"op", "read"}}, Json{{"op", "read"}}},
        {Json{{"op", "summary"}}, Json{{"op", "summary"}}},
        {Json{{"op", "list"}, {"account", "imap:a@b.c"}}, Json{{"op", "list"}, {"account", "imap:a@b.c"}}},
        // The request's own key wins; a key that is no text is no key.
        {Json{{"op", "read"}, {"key", "m9"}}, Json{{"op", "read"}, {"key", "m9"}}},
        {Json{{"op", "remind"}, {"key", 5}}, Json{{"op", "remind"}, {"key", "m1"}}},
        // Order: op, key, query, text, draft, confirmed, account, whatever order they came in.
        {Json{{"account", "x"}, {"confirmed", true}, {"draft", "d1"}, {"text", "Yes"}, {"op", "send"}},
         Json{{"op", "send"}, {"key", "m1"}, {"text", "Yes"}, {"draft", "d1"}, {"confirmed", true}, {"account", "x"}}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(actBody(c.request, last).dump(), c.body.dump()) << c.request.dump();
    }
    EXPECT_EQ(actBody(Json{{"op", "open"}}, std::nullopt).dump(), Json({{"op", "open"}}).dump());
}

TEST(MailRulesTest, CheckedTextCountsWholeUnits) {
    const Instant now = Instant(std::chrono::seconds(1'800'000'000));
    const double t = 1'800'000'000;
    const std::vector<std::pair<Json, QString>> cases = {
        {Json(), "not checked yet"},
        {Json("1799999000"), "not checked yet"},
        {Json(t - 59), "checked just now"},
        {Json(t + 600), "checked just now"},
        {Json(t - 60), "checked 1 min ago"},
        {Json(t - 59 * 60 - 59), "checked 59 min ago"},
        {Json(t - 90 * 60), "checked 1 h ago"},
        {Json(t - (23 * 60 + 59) * 60), "checked 23 h ago"},
        {Json(t - 24 * 3600), "checked 1 d ago"},
        {Json(t - 25 * 3600), "checked 1 d ago"},
        {Json(t - 50 * 3600), "checked 2 d ago"},
    };
    for (const auto& [last, text] : cases) EXPECT_EQ(checkedText(last, now), text) << last.dump();
}

TEST(MailRulesTest, AccountsAreNamedAndColouredByTheirPlaceInTheList) {
    const Json accounts = Json::array({
        Json{{"id", "apple:mail"}, {"kind", "apple"}, {"email", "Apple Mail"}, {"nickname", ""}},
        Json{{"id", "gmail:ann@x.com"}, {"kind", "gmail"}, {"email", "ann@x.com"}, {"nickname", "  "}},
        Json{{"id", "imap:me@y.org"}, {"kind", "imap"}, {"email", "me@y.org"}, {"nickname", "Work"}},
        Json{{"id", "a"}},
        Json{{"id", "b"}},
        Json{{"id", "c"}},
        Json{{"id", "outlook:z@w.com"}, {"kind", "outlook"}, {"email", 7}},
    });
    EXPECT_EQ(accountLabel(accounts, "gmail:ann@x.com"), "ann@x.com");  // a blank nickname is none
    EXPECT_EQ(accountLabel(accounts, "imap:me@y.org"), "Work");
    EXPECT_EQ(accountLabel(accounts, "outlook:z@w.com"), "7");
    EXPECT_EQ(accountLabel(accounts, "gmail:gone@x.com"), "gone@x.com");
    EXPECT_EQ(accountLabel(accounts, "plain"), "plain");
    EXPECT_EQ(accountLabel(Json("garbage"), "imap:a:b"), "b");

    EXPECT_EQ(accountIndex(accounts, "imap:me@y.org"), 2);
    EXPECT_EQ(accountIndex(accounts, "unknown"), 0);
    EXPECT_EQ(accountColor(accounts, "apple:mail").rgba(), 0xFF4285F4u);
    EXPECT_EQ(accountColor(accounts, "imap:me@y.org").rgba(), 0xFF26A58Bu);
    EXPECT_EQ(accountColor(accounts, "c").rgba(), 0xFF8D9A2Bu);
    EXPECT_EQ(accountColor(accounts, "outlook:z@w.com").rgba(), 0xFF4285F4u);  // position 6 wraps to blue
    EXPECT_EQ(accountColor(accounts, "unknown").rgba(), 0xFF4285F4u);
}

TEST(MailRulesTest, TheMailtoLinkEncodesEachPartAsAComponent) {
    EXPECT_EQ(mailtoLink("ann+news@x.com", "Re: Q&A? 100%", "Hi Ann,\nsee you @ 5 — Zoë"),
              "mailto:ann%2Bnews%40x.com?subject=Re%3A%20Q%26A%3F%20100%25"
              "&body=Hi%20Ann%2C%0Asee%20you%20%40%205%20%E2%80%94%20Zo%C3%AB");
    EXPECT_EQ(mailtoLink("a@b.c", "(it's) *ok*!~", ""), "mailto:a%40b.c?subject=(it's)%20*ok*!~&body=");
}

// The path's elements as "M x,y", "L x,y" and "C c1 c2 end".
QStringList elementsOf(const QPainterPath& path) {
    QStringList out;
    for (int i = 0; i < path.elementCount(); ++i) {
        const QPainterPath::Element e = path.elementAt(i);
        const QString point = QStringLiteral("%1,%2").arg(e.x).arg(e.y);
        switch (e.type) {
            case QPainterPath::MoveToElement:
                out << QStringLiteral("M ") + point;
                break;
            case QPainterPath::LineToElement:
                out << QStringLiteral("L ") + point;
                break;
            case QPainterPath::CurveToElement:
                out << QStringLiteral("C ") + point;
                break;
            case QPainterPath::CurveToDataElement:
                out.last() += u' ' + point;
                break;
        }
    }
    return out;
}

TEST(SvgPathTest, ReadsPathDataAsDrawnByHand) {
    struct Case {
        const char* data;
        QStringList elements;
    };
    const std::vector<Case> cases = {
        // Numbers after M continue as lines; H and V keep the other coordinate.
        {"M1 2 3 4H10V-.5", {"M 1,2", "L 3,4", "L 10,4", "L 10,-0.5"}},
        // After m they continue as relative lines; l repeats itself.
        {"m10,10 5,0l0,5-5,0", {"M 10,10", "L 15,10", "L 15,15", "L 10,15"}},
        // z returns to the start, and numbers after it draw absolute lines.
        {"M2 2h2v2z 8 8", {"M 2,2", "L 4,2", "L 4,4", "L 2,2", "M 2,2", "L 8,8"}},
        // Exponents, a fraction alone, and numbers run together.
        {"M1e1-2.5e-1L.5.5", {"M 10,-0.25", "L 0.5,0.5"}},
        // c is relative; s mirrors the last control point about the current point.
        {"M0 0c1 2 3 4 5 6s7 8 9 10", {"M 0,0", "C 1,2 3,4 5,6", "C 7,8 12,14 14,16"}},
        // S after a line has the current point as its first control point.
        {"M0 0L4 0S6 2 8 0", {"M 0,0", "L 4,0", "C 4,0 6,2 8,0"}},
        // An implicit C repeats with the same command.
        {"M0 0C1 1 2 2 3 3 4 4 5 5 6 6", {"M 0,0", "C 1,1 2,2 3,3", "C 4,4 5,5 6,6"}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(elementsOf(svgPath(QString::fromLatin1(c.data))), c.elements) << c.data;
    }
}

}  // namespace
}  // namespace zivo::mail
