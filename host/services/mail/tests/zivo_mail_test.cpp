/*
 * Drives `ZivoMail` from the app's end of a messenger, with a small shell script run as a real
 * child process in place of the interpreter. A test calls `build`, sends a method with `call` and
 * compares the answer. The shell script first appends what it reads to a `scripts` file beside
 * itself, so a test can also check which scripts were handed over, or that none was. The clock is
 * fixed and links land in `opened`, so answers do not depend on the desktop.
 */
#include "host/services/mail/zivo_mail.h"

#include "channels/mail_channel.h"
#include "engine/binary_messenger.h"
#include "testing/qt/qt_test_support.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace zivo::host {
namespace {

using namespace std::chrono_literals;
using engine::EncodableList;
using engine::EncodableMap;
using engine::EncodableValue;

// An interpreter on the real child-process path: it keeps every script it is
// given and answers by what the script names.
constexpr const char* kInterpreter = R"(#!/bin/sh
input=$(cat)
printf '%s\n----\n' "$input" >> "$(dirname "$0")/scripts"
case "$input" in
  *'"hang"'*) exec sleep 30 ;;
  *'"denied"'*) echo 'execution error: Not authorized to send Apple events (-1743)' >&2; exit 1 ;;
  *'"quit"'*) echo 'execution error: Application isn’t running. (-600)' >&2; exit 1 ;;
  *'"noisy"'*) head -c 300000 /dev/zero | tr '\0' x >&2; exit 1 ;;
  *'"gone"'*) echo missing ;;
  *'set knownIds'*) printf 'ME\037Me@X.org\036K\037k1\037true\036N\037m1\037false\03710\037Lunch\037Ann <ann@x>\037me@x.org\037Work\037H: v\037Hi\036\n' ;;
  *) echo ok ;;
esac
)";

// The message id a test picks decides how the interpreter behaves. Its patterns include the double
// quotes, so `"gone"` matches only an id that went through `quote`, and the first matching pattern
// wins. An id without a pattern, such as `m1`, gets `ok`, while a fetch is known by its `set
// knownIds` line.
class ZivoMailTest : public ::testing::Test {
protected:
    void SetUp() override {
        testing::ensureQtApp();
        ASSERT_TRUE(folder.isValid());
        QFile file(folder.filePath(QStringLiteral("interpreter")));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(kInterpreter);
        // Closing writes out the buffered text before anything runs the file. The owner's execute
        // permission is needed twice: by the default presence check in `ZivoMail` and by the
        // launch itself.
        file.close();
        file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }

    // With `withInterpreter` false the path names a file that is never created, so the default
    // presence check fails. `interpreterPresent`, `openMailProgram` and `showMainWindow` stay
    // unset, which leaves `ZivoMail` to its own handling of each.
    void build(bool withInterpreter = true) {
        MailParts parts;
        parts.runner = &runner;
        parts.interpreter = withInterpreter ? folder.filePath(QStringLiteral("interpreter"))
                                            : folder.filePath(QStringLiteral("absent"));
        // Replaces the separate time-outs of fetch, mark-read and reply, so a hanging script ends
        // after one second and not after fifteen or more.
        parts.timeout = 1s;
        parts.now = [] { return QDateTime::fromSecsSinceEpoch(1'800'000'000, Qt::UTC); };
        parts.openLink = [this](const QString& url, std::function<void(bool)> done) {
            opened.push_back(url);
            done(true);
        };
        mail = std::make_unique<ZivoMail>(messenger.hostEnd(), std::move(parts));
    }

    // Calls the method and answers the value it gets, or none in time.
    std::optional<EncodableValue> call(const QString& method, EncodableValue args = {},
                                       std::chrono::milliseconds wait = 5s) {
        // The callback shares the slot and does not refer to a local: an answer that comes after
        // the wait has given up still writes to live memory.
        auto answer = std::make_shared<std::optional<engine::MethodResponse>>();
        app.invokeMethod(method, args, [answer](const engine::MethodResponse& response) { *answer = response; });
        if (!testing::waitUntil([&] { return answer->has_value(); }, wait)) return std::nullopt;
        return (*answer)->value();
    }

    // The scripts the interpreter was given, in order.
    QStringList scripts() const {
        QFile file(folder.filePath(QStringLiteral("scripts")));
        // The file appears with the first run, so a missing one means that the interpreter was
        // never started.
        if (!file.open(QIODevice::ReadOnly)) return {};
        QStringList list = QString::fromUtf8(file.readAll()).split(QStringLiteral("\n----\n"));
        // Each script is followed by the divider, so the split ends with an empty piece: two
        // scripts give three pieces, and the last is dropped.
        list.removeLast();
        return list;
    }

    QTemporaryDir folder;
    platform::QtProcessRunner runner;
    engine::BinaryMessenger messenger;
    engine::MethodChannel app{messenger.appEnd(), QString::fromLatin1(channels::mail::kName)};
    // Declared after the runner and the messenger and so destroyed before them, because it holds a
    // pointer to the one and a channel on the other.
    std::unique_ptr<ZivoMail> mail;
    QStringList opened;
};

EncodableMap idArgs(const QString& id) {
    return {{QStringLiteral("id"), id}};
}

// Null when the value is not a map, so a caller that dereferences the result at once relies on the
// answer's shape.
const EncodableValue* at(const EncodableValue& map, const char* name) {
    return map.asMap() != nullptr ? map.asMap()->find(QString::fromLatin1(name)) : nullptr;
}

TEST_F(ZivoMailTest, FetchHandsTheQuotedKnownIdsAndAnswersTheParsedMessages) {
    build();
    // Pasted in as it is, this id would close its string and join a shell command to the script.
    // The expected text below shows a backslash before each quote and backslash, and the line
    // break kept.
    const QString hostile = QStringLiteral("a\"b\\c\nd\" & (do shell script \"x\") & \"");
    const auto answer = call(
        QStringLiteral("fetch"),
        EncodableMap{{QStringLiteral("known"), EncodableList{QStringLiteral("k1"), hostile, QString(301, u'x'), 7}}});
    ASSERT_TRUE(answer);
    const EncodableMap message{
        {QStringLiteral("id"), QStringLiteral("m1")},
        {QStringLiteral("read"), false},
        {QStringLiteral("date"), 1'800'000'000.0 - 10},
        {QStringLiteral("subject"), QStringLiteral("Lunch")},
        {QStringLiteral("sender"), QStringLiteral("Ann <ann@x>")},
        {QStringLiteral("to"), EncodableList{QStringLiteral("me@x.org")}},
        {QStringLiteral("account"), QStringLiteral("Work")},
        {QStringLiteral("headers"), QStringLiteral("H: v")},
        {QStringLiteral("snippet"), QStringLiteral("Hi")},
        {QStringLiteral("me"), QStringLiteral("me@x.org")},
    };
    EXPECT_EQ(*answer, EncodableValue(EncodableMap{{QStringLiteral("running"), true},
                                                   {QStringLiteral("messages"), EncodableList{message}},
                                                   {QStringLiteral("me"), EncodableList{QStringLiteral("me@x.org")}}}));
    const QStringList given = scripts();
    ASSERT_EQ(given.size(), 1);
    // The over-long id is dropped, the non-text one too; the rest are literals.
    EXPECT_TRUE(given[0].contains(QStringLiteral(R"(set knownIds to {"k1", "a\"b\\c)") + u'\n' +
                                  QStringLiteral(R"(d\" & (do shell script \"x\") & \""})")));
    // The call names no limit, so this is the window a request gets by default.
    EXPECT_TRUE(given[0].contains(QLatin1String("set L to 30\n")));
}

// Covers both ways a run can fail: exit status 1 with a reason on standard error, and a normal
// exit that prints `missing`. On success the `error` key is still there, holding null.
TEST_F(ZivoMailTest, RunFailuresAnswerTheirSentence) {
    build();
    const struct {
        const char* id;
        EncodableValue ok;
        EncodableValue error;
    } cases[] = {
        {"m1", true, EncodableValue()},
        {"gone", false, QStringLiteral("That email is no longer in your inbox.")},
        {"denied", false,
         QStringLiteral("Zivo isn’t allowed to read your desktop mail. Allow it in your mail program’s settings.")},
        {"quit", false, QStringLiteral("Mail isn’t running.")},
        // More standard error than a pipe holds must not stall the run until its time-out.
        {"noisy", false, QStringLiteral("Mail couldn’t answer.")},
    };
    for (const auto& c : cases) {
        const auto answer = call(QStringLiteral("markRead"), idArgs(QString::fromLatin1(c.id)));
        ASSERT_TRUE(answer) << c.id;
        EXPECT_EQ(*answer,
                  EncodableValue(EncodableMap{{QStringLiteral("ok"), c.ok}, {QStringLiteral("error"), c.error}}))
            << c.id;
    }
}

TEST_F(ZivoMailTest, AHangingScriptIsEndedAndTheNextOneStillRuns) {
    build();
    std::optional<engine::MethodResponse> first;
    std::optional<engine::MethodResponse> second;
    // Both calls go out before either is answered, so the reply has to wait in the queue behind
    // the hanging script.
    app.invokeMethod(QStringLiteral("markRead"), idArgs(QStringLiteral("hang")),
                     [&](const engine::MethodResponse& r) { first = r; });
    app.invokeMethod(
        QStringLiteral("reply"),
        EncodableMap{{QStringLiteral("id"), QStringLiteral("m1")}, {QStringLiteral("body"), QStringLiteral("Yes")}},
        [&](const engine::MethodResponse& r) { second = r; });
    // The interpreter would sleep for 30 seconds, so both answers within 10 show that the time-out
    // cut the first run short and released the queue.
    ASSERT_TRUE(testing::waitUntil([&] { return first && second; }, 10s));
    EXPECT_EQ(first->value(),
              EncodableValue(EncodableMap{{QStringLiteral("ok"), false},
                                          {QStringLiteral("error"), QStringLiteral("Mail took too long to answer.")}}));
    EXPECT_EQ(second->value(), EncodableValue(EncodableMap{{QStringLiteral("ok"), true},
                                                           {QStringLiteral("sent"), false},
                                                           {QStringLiteral("error"), EncodableValue()}}));
    // The interpreter records its input before it acts on it, so the script that hung is counted
    // too.
    EXPECT_EQ(scripts().size(), 2);
}

// The rows change one condition at a time. The text `true` and the number 1 do not count as true:
// such a reply is still made, but as a draft.
TEST_F(ZivoMailTest, ReplySendsOnlyWhenSendAndConfirmedAreBothTrue) {
    build();
    const struct {
        EncodableValue send, confirmed;
        bool sent;
    } cases[] = {
        {true, true, true},   {true, EncodableValue(), false},       {true, false, false},
        {false, true, false}, {QStringLiteral("true"), true, false}, {1, 1, false},
    };
    for (const auto& c : cases) {
        EncodableMap args{{QStringLiteral("id"), QStringLiteral("m1")},
                          {QStringLiteral("body"), QStringLiteral("Sure")}};
        // Null in the table stands for a key left out, so the second row asks to send without
        // mentioning confirmation.
        if (!c.send.isNull()) args.set(QStringLiteral("send"), c.send);
        if (!c.confirmed.isNull()) args.set(QStringLiteral("confirmed"), c.confirmed);
        const auto answer = call(QStringLiteral("reply"), args);
        ASSERT_TRUE(answer);
        EXPECT_EQ(*at(*answer, "sent"), EncodableValue(c.sent));
        // Earlier rows' scripts stay in the same file, so only the last one belongs to this row.
        // Checking it as well as the answer catches a reply that is reported as a draft but sent.
        EXPECT_EQ(scripts().last().contains(QLatin1String("send r")), c.sent);
    }
}

TEST_F(ZivoMailTest, BadArgumentsAnswerAtOnceWithoutAScript) {
    build();
    // A refusal carries `ok` alone, with no `error` key, unlike a run that failed. The `open` and
    // `openURL` rows expect a bare false.
    const EncodableValue okFalse = EncodableMap{{QStringLiteral("ok"), false}};
    const struct {
        const char* method;
        EncodableValue args;
        EncodableValue answer;
    } cases[] = {
        {"markRead", idArgs(QString()), okFalse},
        {"markRead", idArgs(QString(301, u'a')), okFalse},
        {"markRead", EncodableMap{{QStringLiteral("id"), 42}}, okFalse},
        {"markRead", QStringLiteral("m1"), okFalse},
        {"markRead", EncodableValue(), okFalse},
        {"reply", EncodableMap{{QStringLiteral("id"), QStringLiteral("m1")}, {QStringLiteral("body"), QString()}},
         okFalse},
        {"reply",
         EncodableMap{{QStringLiteral("id"), QStringLiteral("m1")}, {QStringLiteral("body"), QString(4001, u'a')}},
         okFalse},
        {"reply", idArgs(QStringLiteral("m1")), okFalse},
        {"open", idArgs(QString()), false},
        {"open", EncodableList{}, false},
        {"openURL", EncodableMap{{QStringLiteral("url"), QStringLiteral("file:///etc/passwd")}}, false},
        {"openURL", EncodableMap{{QStringLiteral("url"), QStringLiteral("http://example.org/")}}, false},
        {"openURL", EncodableMap{{QStringLiteral("url"), 5}}, false},
    };
    for (const auto& c : cases) {
        const auto answer = call(QString::fromLatin1(c.method), c.args);
        ASSERT_TRUE(answer) << c.method;
        EXPECT_EQ(*answer, c.answer) << c.method;
    }
    // No script on record and no link opened shows that the arguments were refused before anything
    // outside was reached.
    EXPECT_TRUE(scripts().isEmpty());
    EXPECT_TRUE(opened.isEmpty());
}

TEST_F(ZivoMailTest, LinksOpenThroughTheDesktop) {
    build();
    EXPECT_EQ(call(QStringLiteral("open"), idArgs(QStringLiteral("<x y@z>"))), EncodableValue(true));
    EXPECT_EQ(
        call(QStringLiteral("openURL"), EncodableMap{{QStringLiteral("url"), QStringLiteral("mailto:ann@x.org")}}),
        EncodableValue(true));
    // The id's angle brackets and space are percent-encoded while its `@` stays, and the mailto
    // link passes through unchanged.
    EXPECT_EQ(opened, (QStringList{QStringLiteral("message://%3cx%20y@z%3e"), QStringLiteral("mailto:ann@x.org")}));
}

// Without the interpreter a plain fetch answers quietly, and only one that asks for a launch gets
// an error. `markRead` does not check first, so its sentence comes from a launch that failed.
TEST_F(ZivoMailTest, WithoutAnInterpreterNothingRuns) {
    build(false);
    EXPECT_EQ(call(QStringLiteral("status")),
              EncodableValue(EncodableMap{{QStringLiteral("running"), false}, {QStringLiteral("installed"), false}}));
    EXPECT_EQ(call(QStringLiteral("fetch")),
              EncodableValue(
                  EncodableMap{{QStringLiteral("running"), false}, {QStringLiteral("messages"), EncodableList()}}));
    EXPECT_EQ(call(QStringLiteral("fetch"), EncodableMap{{QStringLiteral("launch"), true}}),
              EncodableValue(EncodableMap{{QStringLiteral("running"), false},
                                          {QStringLiteral("messages"), EncodableList()},
                                          {QStringLiteral("error"), QStringLiteral("Could not start desktop mail.")}}));
    EXPECT_EQ(
        call(QStringLiteral("markRead"), idArgs(QStringLiteral("m1"))),
        EncodableValue(EncodableMap{{QStringLiteral("ok"), false},
                                    {QStringLiteral("error"), QStringLiteral("Could not run the mail script.")}}));
    EXPECT_EQ(call(QStringLiteral("openMail")), EncodableValue(false));
}

}  // namespace
}  // namespace zivo::host
