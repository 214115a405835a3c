/*
 * Checks which installed app is chosen for mail and for links, and what happens once it is chosen.
 * A test fills the session's installed list, sends a request through run, then compares the answer
 * with the requests kept by the fake session and the program names given to the step-aside
 * callback. Both records grow across requests within a test, so a loop over cases has to clear
 * them.
 */
#include "host/services/desktop_control/default_app_opener.h"
#include "testing/desktop_control/fake_desktop_session.h"

#include <gtest/gtest.h>

namespace zivo::host::desktop_control {
namespace {

DesktopEntry app(const char* id, const char* exec, QStringList mime, QStringList categories = {}) {
    DesktopEntry e;
    e.id = QString::fromLatin1(id);
    e.name = e.id;
    e.exec = QString::fromLatin1(exec);
    e.mimeTypes = std::move(mime);
    e.categories = std::move(categories);
    return e;
}

// Must stay above kMailer, which copies it: globals in one file are initialized from top to
// bottom.
const QString kMailtoType = QStringLiteral("x-scheme-handler/mailto");
const DesktopEntry kMailer =
    app("org.example.Mailer.desktop", "/usr/bin/mailer %u", {kMailtoType}, {"Network", "Email"});
// Handles no MIME type, so it can be found only by category, and only if the spaces around Email
// are trimmed.
const DesktopEntry kReader =
    app("org.example.Reader.desktop", "reader", {}, {QStringLiteral("Office"), QStringLiteral(" Email ")});
const DesktopEntry kBrowser =
    app("org.example.Browser.desktop", "env A=1 browser %U", {QStringLiteral("x-scheme-handler/https")});

class DefaultAppOpenerTest : public ::testing::Test {
protected:
    // Each request's answer, and the programs stepped aside for.
    std::vector<bool> run(const std::function<void(std::function<void(bool)>)>& request) {
        // A list rather than a single bool, so a callback that runs twice or not at all shows up.
        // It is captured by reference, so the answer must arrive before request returns.
        std::vector<bool> answers;
        request([&answers](bool value) { answers.push_back(value); });
        // ASSERT_EQ wouldn't compile here, since it needs a function that returns void.
        EXPECT_EQ(answers.size(), 1u);
        return answers;
    }

    FakeDesktopSession session_;
    std::vector<std::optional<QString>> stepAsides_;
    // Declared last because it is built from session_ and its callback writes to stepAsides_; it
    // is also destroyed before them.
    DefaultAppOpener opener_{session_,
                             [this](const std::optional<QString>& program) { stepAsides_.push_back(program); }};
};

TEST_F(DefaultAppOpenerTest, TheMailProgramIsTheMailtoHandlerElseAnEmailApp) {
    struct Case {
        const char* what;
        std::vector<DesktopEntry> installed;
        const char* opened;  // null: nothing opens
    };
    const Case cases[] = {
        {"the mailto handler before an app of the Email category", {kReader, kMailer}, "org.example.Mailer.desktop"},
        {"an app of the Email category", {kBrowser, kReader}, "org.example.Reader.desktop"},
        {"no mail program", {kBrowser}, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        session_.installed = c.installed;
        // Without clearing, the second case would count two requests and fail the size check.
        session_.requests.clear();
        stepAsides_.clear();
        const auto answers = run([this](auto done) { opener_.openMailProgram(std::move(done)); });
        EXPECT_EQ(answers, std::vector<bool>{c.opened != nullptr});
        if (c.opened == nullptr) {
            EXPECT_TRUE(session_.requests.empty());
            EXPECT_TRUE(stepAsides_.empty());
            continue;
        }
        ASSERT_EQ(session_.requests.size(), 1u);
        EXPECT_EQ(session_.requests[0].open.entry->id, QString::fromLatin1(c.opened));
        // The mail program is started by itself, with no link to open.
        EXPECT_TRUE(session_.requests[0].open.url.isEmpty());
        EXPECT_EQ(stepAsides_.size(), 1u);
    }
    // An app is found this time, but the session fails to open it, and that failure must reach the
    // caller as false.
    session_.installed = {kMailer};
    session_.openFails = true;
    EXPECT_EQ(run([this](auto done) { opener_.openMailProgram(std::move(done)); }), std::vector<bool>{false});
}

TEST_F(DefaultAppOpenerTest, ALinkOpensWithItsSchemesDefaultApp) {
    session_.installed = {kMailer, kBrowser};
    EXPECT_EQ(run([this](auto done) { opener_.openLink(QStringLiteral("MAILTO:ann@example.org"), std::move(done)); }),
              std::vector<bool>{true});
    EXPECT_EQ(run([this](auto done) { opener_.openLink(QStringLiteral("https://example.org/"), std::move(done)); }),
              std::vector<bool>{true});
    ASSERT_EQ(session_.requests.size(), 2u);
    EXPECT_EQ(session_.requests[0].open.entry->id, kMailer.id);
    // The scheme is matched without regard to case, yet the link is passed on exactly as it was
    // given.
    EXPECT_EQ(session_.requests[0].open.url, QStringLiteral("MAILTO:ann@example.org"));
    EXPECT_EQ(session_.requests[1].open.entry->id, kBrowser.id);
    // The program name is taken from the Exec line without its folder, the env prefix with its
    // assignment, or the field code: "/usr/bin/mailer %u" gives mailer and "env A=1 browser %U"
    // gives browser.
    EXPECT_EQ(stepAsides_, (std::vector<std::optional<QString>>{QStringLiteral("mailer"), QStringLiteral("browser")}));

    // Nothing opens a scheme without a handler, or no scheme at all.
    for (const char* url : {"message://%3cx@y%3e", "no scheme", ""}) {
        EXPECT_EQ(run([this, url](auto done) { opener_.openLink(QString::fromLatin1(url), std::move(done)); }),
                  std::vector<bool>{false})
            << url;
    }
    // Still the two from above: the three refused links answered false without reaching the
    // session.
    EXPECT_EQ(session_.requests.size(), 2u);
}

}  // namespace
}  // namespace zivo::host::desktop_control
