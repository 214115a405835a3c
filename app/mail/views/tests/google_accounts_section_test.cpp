/*
 * Checks the Google accounts section against a controller that gets prepared backend replies. Both
 * tests queue a state, load it into the controller and only then build the section, so its first
 * layout already shows that state. They find widgets by object name and compare texts, and the
 * first one also follows a click through to the request body and the message.
 */
#include "app/mail/views/google_accounts_section.h"
#include "app/mail/tests/mail_fakes.h"
#include "app/mail/views/google_sign_in_button.h"
#include "testing/qt/qt_test_support.h"

#include <QLabel>
#include <QPushButton>
#include <QToolButton>

#include <gtest/gtest.h>

namespace zivo::mail {
namespace {

using namespace zivo::mail::testing;
using zivo::testing::runTask;

// The id is "gmail:" plus the address, which the first test uses again to find the account's row.
// The defaults describe a working account without a nickname.
Json gmail(const char* email, const char* status = "ok", const char* nickname = "") {
    return Json{{"id", std::string("gmail:") + email},
                {"kind", "gmail"},
                {"email", email},
                {"status", status},
                {"nickname", nickname},
                {"last_check", nullptr}};
}

// Works on its own copy of the state. `custom` is fixed at false, so `builtin` alone decides
// whether there is a client to sign in with.
Json withGoogle(Json state, bool builtin) {
    state["google"] = Json{{"builtin", builtin}, {"custom", false}};
    return state;
}

QStringList texts(const QWidget& root) {
    QStringList out;
    for (const QLabel* label : root.findChildren<QLabel*>()) {
        // The section is never shown in these tests, so isVisible() would be false throughout;
        // isVisibleTo() asks whether a label would show if the root did.
        if (label->isVisibleTo(&root)) out << label->text();
    }
    return out;
}

TEST(GoogleAccountsSectionTest, CountsAccountsAndOffersSignInAgainWithTheAddress) {
    MailFixture f;
    const Json accounts =
        Json::array({gmail("ann@x.com"), gmail("bo@y.org", "reauth", "Work"), imapAccount("me@z.org")});
    f.reply("/mail/state", {{withGoogle(mailState(Json::object(), accounts), true)}});
    runTask(f.controller.load());
    // Declared before the section, whose callback refers to it, so it is destroyed later.
    std::vector<QString> messages;
    GoogleAccountsSection section(f.controller, [&](QString text) { messages.push_back(std::move(text)); });

    EXPECT_EQ(section.findChild<QLabel*>("accountCount")->text(), QStringLiteral("2 accounts"));
    auto* button = section.findChild<GoogleSignInButton*>("signIn");
    EXPECT_EQ(button->text(), QStringLiteral("Add another Google account"));
    EXPECT_TRUE(button->acts());
    EXPECT_TRUE(texts(section).contains(QStringLiteral("Work · bo@y.org")));
    EXPECT_TRUE(texts(section).contains(QStringLiteral("⚠ Needs sign-in again")));

    // "Sign in again" signs that same account in: its address is the hint.
    Json started = withGoogle(mailState(Json::object(), accounts), true);
    // An address that is not https leads to the "couldn’t open" sentence awaited below.
    started["url"] = "http://not-https.example";
    f.reply("/mail/connect/oauth", {{started}});
    auto* again = section.findChild<QWidget*>("account:gmail:bo@y.org")->findChild<QPushButton*>("signInAgain");
    ASSERT_NE(again, nullptr);
    again->click();
    // The click only starts the work; the request and message are checked once the message has
    // arrived.
    ASSERT_TRUE(zivo::testing::waitUntil([&] { return !messages.empty(); }));
    EXPECT_EQ(f.sent.back().body->dump(),
              Json({{"provider", "gmail"}, {"login_hint", "bo@y.org"}, {"open", false}}).dump());
    EXPECT_EQ(messages.back(), QStringLiteral("Zivo couldn’t open your browser."));
}

// Neither a built-in nor a custom client exists, so the button keeps its label but does not act.
// The message callback is empty because nothing is clicked.
TEST(GoogleAccountsSectionTest, WithoutAClientTheCardExplainsAndTheButtonRests) {
    MailFixture f;
    f.reply("/mail/state", {{withGoogle(mailState(), false)}});
    runTask(f.controller.load());
    GoogleAccountsSection section(f.controller, {});
    EXPECT_EQ(section.findChild<QLabel*>("accountCount"), nullptr);
    EXPECT_TRUE(texts(section).contains(QStringLiteral(
        "Sign in with Google isn’t set up in this copy of Zivo yet. Open Advanced to use your own client ID.")));
    auto* button = section.findChild<GoogleSignInButton*>("signIn");
    EXPECT_EQ(button->text(), QStringLiteral("Sign in with Google"));
    EXPECT_FALSE(button->acts());
    // findChild() also finds hidden widgets, so a null result means the label was not created at
    // all.
    EXPECT_EQ(section.findChild<QLabel*>("unverified"), nullptr);
    EXPECT_EQ(section.findChild<QLabel*>("advancedSubtitle")->text(),
              QStringLiteral("Use your own Google client ID (free, about 5 minutes)."));
}

}  // namespace
}  // namespace zivo::mail
