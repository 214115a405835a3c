/*
 * Runs the mail commands of the hostctl program and compares the JSON lines it prints. The fake
 * runner supplies the output, error text, exit code or hang of a script, and the fake desktop
 * lists the programs that could open something. A run prints each script or opening first and its
 * answer last, so the number and order of lines show what was attempted. Failures of the mail
 * program are answers with exit code 0, while malformed arguments end with exit code 1 and an
 * error.
 */
#include "testing/app/probe_run.h"

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

using namespace std::chrono_literals;

namespace {

// Expected and printed lines are compared as objects, so spacing and key order don't matter. Text
// that doesn't parse becomes an empty object, so a typing mistake in an expected value makes the
// comparison fail.
QJsonObject jsonObject(const char* json) {
    return QJsonDocument::fromJson(QByteArray(json)).object();
}

class HostctlMail : public ::testing::Test {
protected:
    // A config folder of its own, so no interpreter the user set is used.
    zivo::testing::ProbeRun hostctl(const QStringList& args) {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), config.path());
        return zivo::testing::runProbe(QStringLiteral(HOSTCTL_PATH), args, 20s, environment);
    }

    // gtest makes a new fixture for each test, so each one starts with an empty config folder that
    // is removed at its end.
    QTemporaryDir config;
};

TEST_F(HostctlMail, FetchHandsOneScriptWithTheQuotedKnownIdsAndAnswersTheMessages) {
    // In the fake output U+001E ends a record and U+001F separates its fields. The ME record
    // carries the user's own address; the N record is a message whose fields are id, read flag,
    // age in seconds, subject, sender, recipients, account, headers and text.
    const auto run = hostctl(
        {"mail", "--now", "1800000000", "--runner",
         R"(fake:[{"stdout": "ME\u001fAnn@X.org\u001eN\u001fm1\u001ftrue\u001f60\u001fHi\u001fBob <b@y>\u001f Ann@X.org \u001fHome\u001fH: 1\u001fText\u001e\n"}])",
         "fetch", R"({"known": ["k1", "a\"b\\c\n\" & (do shell script \"x\") & \""], "limit": 2.5})"});
    ASSERT_EQ(run.exitCode, 0);
    const auto printed = run.lines();
    ASSERT_EQ(printed.size(), 2u) << run.out.toStdString();
    const QString script = printed[0]["run"].toObject()["script"].toString();
    // The second id tries to close its string and run a shell command. Each quote and backslash in
    // it has to come out escaped, so that the whole id stays inside one string literal; the
    // newline stays as it is.
    EXPECT_TRUE(script.contains(QStringLiteral(R"(set knownIds to {"k1", "a\"b\\c)") + u'\n' +
                                QStringLiteral(R"(\" & (do shell script \"x\") & \""})")))
        << script.toStdString();
    // A limit that is not a whole number is the default.
    EXPECT_TRUE(script.contains(QLatin1String("set L to 30\n")));
    // The date is the given time minus the age: 1800000000 - 60 = 1799999940. The user's address
    // and the recipient are trimmed and put in lower case so that they can be matched, while the
    // sender keeps its spelling.
    EXPECT_EQ(printed[1], jsonObject(R"({"answer": {"running": true, "messages": [{"id": "m1", "read": true,
        "date": 1799999940, "subject": "Hi", "sender": "Bob <b@y>", "to": ["ann@x.org"], "account": "Home",
        "headers": "H: 1", "snippet": "Text", "me": "ann@x.org"}], "me": ["ann@x.org"]}})"));
}

TEST_F(HostctlMail, CallsAnswerAsTheChannelWould) {
    // Each case lists the arguments and the lines they must print. An empty id or one that is a
    // list is answered without a script, so no run line is expected. Of two programs for a link,
    // the one marked as default wins over the one listed first. When opening fails, the open line
    // is still printed and only the answer turns false.
    const struct {
        QStringList args;
        // A null entry stands for a line that must be printed but whose text is not compared, used
        // where the script is not what the case is about.
        std::vector<const char*> expected;
    } cases[] = {
        {{"mail", "--runner", R"(fake:[{"stderr": "execution error: Not allowed [-1743]", "exit": 1}])", "markRead",
          R"({"id": "m1"})"},
         {R"({"run": {"script": "tell application \"Mail\"\n  set found to (messages of inbox whose message id is \"m1\")\n  if (count of found) is 0 then return \"missing\"\n  set read status of item 1 of found to true\n  return \"ok\"\nend tell\n"}})",
          R"({"answer": {"ok": false, "error": "Zivo isn’t allowed to read your desktop mail. Allow it in your mail program’s settings."}})"}},
        {{"mail", "--runner", R"(fake:[{"hang": true}])", "--script-timeout", "1", "fetch"},
         {nullptr, R"({"answer": {"running": true, "messages": [], "error": "Mail took too long to answer."}})"}},
        {{"mail", "--runner", R"(fake:[{"stdout": "missing\n"}])", "reply",
          R"({"id": "m1", "body": "Yes", "send": true, "confirmed": true})"},
         {nullptr, R"({"answer": {"ok": false, "sent": false, "error": "That email is no longer in your inbox."}})"}},
        {{"mail", "--runner", R"(fake:[{"stdout": "ok"}])", "--desktop",
          R"(fake:{"entries": [{"id": "mailer.desktop", "mime": ["x-scheme-handler/message"]}]})", "open",
          R"({"id": "<x y@z>"})"},
         {R"({"open": {"url": "message://%3cx%20y@z%3e", "entry": "mailer.desktop"}})", R"({"answer": true})"}},
        {{"mail", "--runner", R"(fake:[{"stdout": "ok"}])", "--desktop", "fake:{}", "open", R"({"id": "<x y@z>"})"},
         {R"({"answer": false})"}},
        {{"mail", "--runner", R"(fake:[{"stdout": "ok"}])", "--desktop", "fake:{}", "openURL",
          R"({"url": "file:///etc/passwd"})"},
         {R"({"answer": false})"}},
        {{"mail", "--runner", R"(fake:[{"stdout": "ok"}])", "markRead", R"({"id": ""})"},
         {R"({"answer": {"ok": false}})"}},
        {{"mail", "--runner", R"(fake:[{"stdout": "ok"}])", "reply", R"({"id": ["m1"], "body": 3})"},
         {R"({"answer": {"ok": false}})"}},
        {{"mail", "status"}, {R"({"answer": {"running": false, "installed": false}})"}},
        {{"mail", "fetch", R"({"launch": "yes"})"}, {R"({"answer": {"running": false, "messages": []}})"}},
        {{"mail", "--desktop", R"(fake:{"entries": [{"id": "mailer.desktop", "mime": ["x-scheme-handler/mailto"]}]})",
          "openMail"},
         {R"({"open": {"entry": "mailer.desktop"}})", R"({"answer": true})"}},
        {{"mail", "--desktop",
          R"(fake:{"entries": [{"id": "mailer.desktop", "mime": ["x-scheme-handler/mailto"]},)"
          R"({"id": "chosen.desktop", "mime": ["x-scheme-handler/mailto"], "default": true}]})",
          "openURL", R"({"url": "mailto:ann@x.org?subject=Hi"})"},
         {R"({"open": {"url": "mailto:ann@x.org?subject=Hi", "entry": "chosen.desktop"}})", R"({"answer": true})"}},
        {{"mail", "--desktop",
          R"(fake:{"entries": [{"id": "mailer.desktop", "mime": ["x-scheme-handler/mailto"]}], "openFails": true})",
          "openMail"},
         {R"({"open": {"entry": "mailer.desktop"}})", R"({"answer": false})"}},
        {{"mail", "--desktop", R"(fake:{"entries": [{"id": "web.desktop", "mime": ["x-scheme-handler/https"]}]})",
          "openMail"},
         {R"({"answer": false})"}},
        {{"mail", "--desktop", "fake:{}", "activate"}, {R"({"showMainWindow": true})", R"({"answer": true})"}},
        {{"mail", "forward"}, {R"({"answer": "notImplemented"})"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args.join(u' ').toStdString());
        const auto run = hostctl(c.args);
        // Even a refused, timed-out or unimplemented call exits with 0, because the command itself
        // was well formed; the outcome is in the answer.
        EXPECT_EQ(run.exitCode, 0);
        const auto printed = run.lines();
        // Has to be an ASSERT: the loop below indexes the expected lines by the printed ones, and
        // a longer output would read past their end.
        ASSERT_EQ(printed.size(), c.expected.size()) << run.out.toStdString();
        for (std::size_t i = 0; i < printed.size(); ++i) {
            if (c.expected[i] != nullptr) {
                EXPECT_EQ(printed[i], jsonObject(c.expected[i])) << run.out.toStdString();
            }
        }
    }
}

// Only the exit code and the presence of an error are checked, so the wording can change without
// breaking this test.
TEST_F(HostctlMail, RejectedInputSaysWhy) {
    // Among these are JSON that doesn't parse, a fake runner with no results to give, an exit code
    // that is not a number, a real program in place of the fake runner, and a timeout of zero.
    const QStringList cases[] = {
        {"mail"},
        {"mail", "fetch", "{"},
        {"mail", "--runner", "fake:[]", "fetch"},
        {"mail", "--runner", R"(fake:[{"exit": "one"}])", "fetch"},
        {"mail", "--runner", "/bin/sh", "fetch"},
        {"mail", "--script-timeout", "0", "fetch"},
        {"mail-script", "reply", "m1", "hi", "yes"},
        {"mail-parse"},
    };
    for (const auto& args : cases) {
        const auto run = hostctl(args);
        EXPECT_EQ(run.exitCode, 1) << args.join(u' ').toStdString();
        EXPECT_TRUE(run.json().contains(QLatin1String("error"))) << run.out.toStdString();
    }
}

TEST_F(HostctlMail, RulesPrintTheirScriptsAndParses) {
    // The result includes the surrounding quotes: a"b\c becomes "a\"b\\c", and JSON escapes that
    // once more in the expected text.
    const auto quoted = hostctl({"mail-quote", R"(a"b\c)"});
    EXPECT_EQ(quoted.json(), jsonObject(R"({"quoted": "\"a\\\"b\\\\c\""})"));
    // Limits out of range are moved to the nearest allowed value: 0 messages becomes 1 and 99
    // details becomes 30. An empty list of known ids must still give a valid empty list in the
    // script.
    const auto fetch = hostctl({"mail-script", "fetch", "[]", "0", "99"});
    const QString script = fetch.json()["script"].toString();
    EXPECT_TRUE(script.contains(QLatin1String("set knownIds to {}\n")));
    EXPECT_TRUE(script.contains(QLatin1String("set L to 1\n")));
    EXPECT_TRUE(script.contains(QLatin1String("detailCount < 30 then")));
}

}  // namespace
