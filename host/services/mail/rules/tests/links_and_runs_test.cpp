/*
 * Checks the mail rules with tables of inputs and expected results: building and accepting links,
 * the length limit of ids, and the classification of finished script runs. Each test loops over
 * its table and prints something about the case on failure, so one failing row does not stop the
 * others.
 */
#include "host/services/mail/rules/mail_links.h"
#include "host/services/mail/rules/script_run.h"

#include <gtest/gtest.h>

namespace zivo::host::mail {
namespace {

// Brackets are stripped at both ends, however many: "<<a%b>>" leaves a%b, whose per cent sign
// becomes %25. "@" stays as it is, while "#" and "?" are encoded, since they would end the path of
// a URL. "é" is encoded as its two UTF-8 bytes.
TEST(MailLinks, MessageLink) {
    const struct {
        QString id;
        const char* link;
    } cases[] = {
        {QStringLiteral("<a1b2.c3>"), "message://%3ca1b2.c3%3e"},
        {QStringLiteral("<x y@z>"), "message://%3cx%20y@z%3e"},
        {QStringLiteral("<<a%b>>"), "message://%3ca%25b%3e"},
        {QStringLiteral("plain"), "message://%3cplain%3e"},
        {QStringLiteral("a\"b\n#?"), "message://%3ca%22b%0A%23%3F%3e"},
        {QStringLiteral("é"), "message://%3c%C3%A9%3e"},
    };
    for (const auto& c : cases) EXPECT_EQ(messageLink(c.id), QLatin1String(c.link)) << c.id.toStdString();
}

TEST(MailLinks, OpenableLinks) {
    const QString longHttps = QStringLiteral("https://x.org/") + QString(8000 - 14, u'a');
    const struct {
        QString url;
        bool openable;
    } cases[] = {
        {QStringLiteral("https://mail.example.org/inbox"), true},
        {QStringLiteral("HTTPS://mail.example.org/"), true},
        {QStringLiteral("mailto:ann@example.org?subject=Hi"), true},
        {QStringLiteral("message://%3cx%3e"), true},
        {longHttps, true},
        {longHttps + u'a', false},
        {QStringLiteral("http://example.org/"), false},
        {QStringLiteral("file:///etc/passwd"), false},
        {QStringLiteral("javascript:alert(1)"), false},
        {QStringLiteral("/etc/passwd"), false},
        {QString(), false},
        {QStringLiteral("https://exa mple.org/"), false},
    };
    // The printed link is cut to 60 characters to keep a failure of the 8000-character cases
    // readable.
    for (const auto& c : cases) EXPECT_EQ(openableLink(c.url), c.openable) << c.url.left(60).toStdString();
}

// 300 flags are 1200 UTF-16 units, too many for the shortcut on the text's size, so they pass only
// because characters are counted. The million letters are refused as soon as the count reaches
// 301.
TEST(MailLinks, IdsCountUserPerceivedCharacters) {
    // A flag is four UTF-16 units but one character.
    const QString flag = QStringLiteral("\U0001F1EB\U0001F1F7");
    const struct {
        QString id;
        bool valid;
    } cases[] = {
        {QString(), false},         {QString(300, u'a'), true},  {QString(301, u'a'), false},
        {flag.repeated(300), true}, {flag.repeated(301), false}, {QString(1'000'000, u'a'), false},
    };
    // Prints the size, since the id itself can be a million characters long.
    for (const auto& c : cases) EXPECT_EQ(validId(c.id), c.valid) << c.id.size();
}

TEST(MailScriptRun, Classification) {
    // The sentences are decoded as UTF-8, as classifyRun does, because some hold a curly
    // apostrophe.
    const QString tooLong = QString::fromUtf8(run_error::kTooLong);
    const QString notAllowed = QString::fromUtf8(run_error::kNotAllowed);
    const QString notRunning = QString::fromUtf8(run_error::kNotRunning);
    const QString noAnswer = QString::fromUtf8(run_error::kNoAnswer);
    const QString notStarted = QString::fromUtf8(run_error::kNotStarted);
    // Several rows carry conflicting signals to pin the precedence: the time-out row has exit code
    // 0, an output and a known error number, yet must give kTooLong. The row with exit code 2
    // shows that output of a failed run is dropped.
    const struct {
        const char* name;
        RunEnd end;
        int exit;
        QString out, err;
        RunResult result;
    } cases[] = {
        {"output", RunEnd::exited, 0, "\nok\n\n", "", {QStringLiteral("ok"), std::nullopt}},
        {"empty output", RunEnd::exited, 0, "", "", {QString(), std::nullopt}},
        {"time-out wins over stderr", RunEnd::timedOut, 0, "ok", "(-1743)", {std::nullopt, tooLong}},
        {"refused", RunEnd::exited, 1, "", "execution error: Not allowed (-1743)", {std::nullopt, notAllowed}},
        {"not authorized", RunEnd::exited, 1, "", "Not authorized to send", {std::nullopt, notAllowed}},
        {"not running", RunEnd::exited, 1, "", "error (-600)", {std::nullopt, notRunning}},
        {"refusal tested before not running", RunEnd::exited, 1, "", "-600 -1743", {std::nullopt, notAllowed}},
        {"case matters", RunEnd::exited, 1, "", "not authorized", {std::nullopt, noAnswer}},
        {"other failure with output", RunEnd::exited, 2, "ok", "", {std::nullopt, noAnswer}},
        {"crash", RunEnd::crashed, 0, "", "", {std::nullopt, noAnswer}},
        {"not started", RunEnd::notStarted, 0, "", "", {std::nullopt, notStarted}},
    };
    // The comparison covers both optionals, so an empty output is not the same as no output.
    for (const auto& c : cases) EXPECT_EQ(classifyRun(c.end, c.exit, c.out, c.err), c.result) << c.name;
}

}  // namespace
}  // namespace zivo::host::mail
