/*
 * Checks both directions of the exchange with the mail script: the script text built by quote,
 * fetch, markRead and reply, and the reading of its output by parse. No script is run: the builder
 * tests search the generated text, and the parser tests feed it records put together with the same
 * separators. A fixed current time makes the message dates exact. Own addresses come from ME
 * records and messages from N records, and the order of the records matters, as a message takes
 * the address known at that point.
 */
#include "host/services/mail/rules/zivo_mail_script.h"

#include <gtest/gtest.h>

namespace zivo::host::mail::script {
namespace {

const QString US = QString(kFieldSeparator);
const QString RS = QString(kRecordSeparator);
// parse subtracts a message's age in seconds from this time, so an age of 60 gives 1'799'999'940.
const QDateTime kNow = QDateTime::fromSecsSinceEpoch(1'800'000'000, Qt::UTC);

// The fields joined as the fetch script writes one record.
QString record(const QStringList& fields) {
    // A record of one field holds no field separator at all, while {"ME", ""} has one followed by
    // an empty field; the parser tests use both forms.
    return fields.join(US) + RS;
}

// A whole N record has ten fields, the kind included. The defaults let a test change just the id,
// age or recipients.
QStringList nRecord(const QString& id, const QString& age = QStringLiteral("10"),
                    const QString& to = QStringLiteral("a@x.org")) {
    return {QStringLiteral("N"),
            id,
            QStringLiteral("false"),
            age,
            QStringLiteral("Hi"),
            QStringLiteral("Ann <a@x>"),
            to,
            QStringLiteral("Work"),
            QStringLiteral("H: v"),
            QStringLiteral("Body")};
}

// A line break stays as it is inside the literal. In the last case each inner quote gains a
// backslash, so the text cannot close the literal and go on as script code.
TEST(MailScriptQuote, TextBecomesOneLiteral) {
    const struct {
        QString text;
        QString literal;
    } cases[] = {
        {QString(), QStringLiteral(R"("")")},
        {QStringLiteral("a1b2.c3@host"), QStringLiteral(R"("a1b2.c3@host")")},
        // The backslash is doubled before the quote gains one, so \" stays two escapes.
        {QStringLiteral(R"(a\"b)"), QStringLiteral(R"("a\\\"b")")},
        {QStringLiteral("line\nbreak"), QStringLiteral("\"line\nbreak\"")},
        {QStringLiteral(R"(" & (do shell script "x") & ")"), QStringLiteral(R"("\" & (do shell script \"x\") & \"")")},
    };
    for (const auto& c : cases) EXPECT_EQ(quote(c.text), c.literal) << c.text.toStdString();
}

// Walks a script-language string literal from its opening quote and answers
// where it closes; -1 when it never does.
qsizetype literalEnd(const QString& text, qsizetype open) {
    // A backslash takes the next character with it, so an escaped quote does not count as the end:
    // for "a\"b" with its outer quotes the answer is 5, the index of the last one.
    for (qsizetype i = open + 1; i < text.size(); ++i) {
        if (text[i] == u'\\') {
            ++i;
        } else if (text[i] == u'"') {
            return i;
        }
    }
    return -1;
}

// The id mixes a quote, a backslash, a line break and a shell call. It goes through each builder
// that takes an id, and through reply as the body too.
TEST(MailScriptBuilders, HostileIdStaysOneLiteralInEveryScript) {
    const QString hostile = QStringLiteral("a\"b\\c\nd\" & (do shell script \"x\") & \"");
    const QString literal = quote(hostile);
    const QString scripts[] = {fetch({hostile}, 30, 12), markRead(hostile), reply(hostile, hostile, true)};
    for (const QString& script : scripts) {
        const qsizetype at = script.indexOf(literal);
        ASSERT_GE(at, 0) << script.toStdString();
        // Were a quote inside left unescaped, the walk would stop before the literal's last
        // character.
        EXPECT_EQ(literalEnd(script, at), at + literal.size() - 1) << script.toStdString();
        // The only shell call is the one inside the literal.
        EXPECT_EQ(script.count(QLatin1String("do shell script")), script.count(literal));
    }
}

// The 401 ids run from id-0 to id-399 plus one too many. The brace right after id-399 shows that
// the list ends there, and an empty list must still give {}.
TEST(MailScriptBuilders, FetchWritesAtMost400KnownIds) {
    QStringList known;
    for (int i = 0; i < 401; ++i) known.push_back(QStringLiteral("id-%1").arg(i));
    const QString script = fetch(known, 30, 12);
    EXPECT_TRUE(script.contains(QLatin1String("\"id-0\", \"id-1\", ")));
    EXPECT_TRUE(script.contains(QLatin1String("\"id-399\"}")));
    EXPECT_FALSE(script.contains(QLatin1String("id-400")));
    EXPECT_TRUE(fetch({}, 30, 12).contains(QLatin1String("set knownIds to {}\n")));
}

// The limit is held within 1 to 100 and the details within 0 to 30. Each bound is passed from
// outside, and the row 30, 12 shows that values in range stay unchanged.
TEST(MailScriptBuilders, FetchClampsLimitAndDetails) {
    const struct {
        int limit, details;
        const char* limitLine;
        const char* detailLine;
    } cases[] = {
        {0, -1, "set L to 1\n", "else if detailCount < 0 then"},
        {101, 99, "set L to 100\n", "else if detailCount < 30 then"},
        {30, 12, "set L to 30\n", "else if detailCount < 12 then"},
        {-5, 31, "set L to 1\n", "else if detailCount < 30 then"},
    };
    for (const auto& c : cases) {
        const QString script = fetch({}, c.limit, c.details);
        EXPECT_TRUE(script.contains(QLatin1String(c.limitLine))) << c.limit;
        EXPECT_TRUE(script.contains(QLatin1String(c.detailLine))) << c.details;
    }
}

// The flag switches three things together: a draft opens a window, brings the program forward and
// is not sent; a sent reply does none of the first two.
TEST(MailScriptBuilders, ReplyDraftsUnlessSending) {
    const QString draft = reply(QStringLiteral("m1"), QStringLiteral("Thanks"), false);
    EXPECT_TRUE(draft.contains(QLatin1String("reply (item 1 of found) with opening window")));
    EXPECT_TRUE(draft.contains(QLatin1String("set content of r to \"Thanks\"")));
    EXPECT_TRUE(draft.contains(QLatin1String("activate")));
    EXPECT_FALSE(draft.contains(QLatin1String("send r")));

    const QString sent = reply(QStringLiteral("m1"), QStringLiteral("Thanks"), true);
    EXPECT_TRUE(sent.contains(QLatin1String("reply (item 1 of found) without opening window")));
    EXPECT_TRUE(sent.contains(QLatin1String("send r")));
    EXPECT_FALSE(sent.contains(QLatin1String("activate")));
}

TEST(MailScriptBuilders, MarkReadAnswersMissingOrOk) {
    const QString script = markRead(QStringLiteral("m1"));
    EXPECT_TRUE(script.contains(QLatin1String("whose message id is \"m1\")")));
    // The answer for a message not found has to come before the line that sets the status, or the
    // script would act on an item that does not exist.
    EXPECT_LT(script.indexOf(QLatin1String("return \"missing\"")), script.indexOf(QLatin1String("set read status")));
    EXPECT_TRUE(script.contains(QLatin1String("return \"ok\"")));
}

// The lone kind has no address field and must read like an empty list. In " Ann ,\tBOB ,  ,," the
// spaces and the tab go and the blank parts vanish, leaving ann and bob.
TEST(MailScriptParse, OwnAddresses) {
    const struct {
        const char* name;
        QString output;
        QStringList me;
    } cases[] = {
        {"empty output", QString(), {}},
        {"no accounts", record({QStringLiteral("ME"), QString()}), {}},
        {"lone kind", record({QStringLiteral("ME")}), {}},
        {"trimmed, lower-cased, empties dropped",
         record({QStringLiteral("ME"), QStringLiteral(" Ann ,\tBOB ,  ,,")}),
         {QStringLiteral("ann"), QStringLiteral("bob")}},
        {"a later list replaces the earlier",
         record({QStringLiteral("ME"), QStringLiteral("a@x")}) + record({QStringLiteral("ME"), QStringLiteral("b@y")}),
         {QStringLiteral("b@y")}},
    };
    for (const auto& c : cases) {
        const FetchOutput parsed = parse(c.output, kNow);
        EXPECT_EQ(parsed.me, c.me) << c.name;
        // ME records describe the user and must not turn into messages.
        EXPECT_TRUE(parsed.messages.empty()) << c.name;
    }
}

TEST(MailScriptParse, MessageMapOfAnNRecord) {
    const QString output = record({QStringLiteral("ME"), QStringLiteral("Me@X.org")}) +
                           record({QStringLiteral("N"), QStringLiteral(" <m1@x> "), QStringLiteral("true"),
                                   QStringLiteral("90.5"), QStringLiteral("Lunch?"), QStringLiteral("Ann <ann@x>"),
                                   QStringLiteral("Me@X.org, , Bob@Y"), QStringLiteral("Work"),
                                   QStringLiteral("From: ann\n"), QStringLiteral("See you"), QStringLiteral("extra")});
    const FetchOutput parsed = parse(output, kNow);
    // Stops the test here when the count is wrong, as the index below would be out of range.
    ASSERT_EQ(parsed.messages.size(), 1u);
    const channels::mail::InboxMessage expected{
        QStringLiteral("<m1@x>"),      true,
        1'800'000'000 - 90.5,          QStringLiteral("Lunch?"),
        QStringLiteral("Ann <ann@x>"), {QStringLiteral("me@x.org"), QString(), QStringLiteral("bob@y")},
        QStringLiteral("Work"),        QStringLiteral("From: ann"),
        QStringLiteral("See you"),     QStringLiteral("me@x.org")};
    EXPECT_EQ(parsed.messages[0], expected);
}

// Six records go in and one comes out. Those dropped are of kind K or X, have nine fields instead
// of ten, or have an id that is empty or blank after trimming.
TEST(MailScriptParse, SkipsWhatIsNotAWholeNewMessage) {
    QStringList nine = nRecord(QStringLiteral("m9"));
    nine.removeLast();
    const QString output = record({QStringLiteral("K"), QStringLiteral("k1"), QStringLiteral("true")}) + record(nine) +
                           record(nRecord(QString())) + record(nRecord(QStringLiteral("  "))) +
                           record({QStringLiteral("X"), QStringLiteral("x")}) + record(nRecord(QStringLiteral("ok")));
    const FetchOutput parsed = parse(output, kNow);
    ASSERT_EQ(parsed.messages.size(), 1u);
    EXPECT_EQ(parsed.messages[0].id, QStringLiteral("ok"));
    // No ME record came before, so the own address is empty.
    EXPECT_EQ(parsed.messages[0].me, QString());
}

// An age that is not usable does not lose the message; it is dated at the current time. A negative
// age would otherwise put it in the future, and "inf" or "nan", which number parsers often accept,
// would give a date that cannot be compared.
TEST(MailScriptParse, AgeThatIsNotAPlainNonNegativeNumberCountsAsNone) {
    const struct {
        const char* age;
        double date;
    } cases[] = {
        {"60", 1'800'000'000 - 60.0}, {"-5", 1'800'000'000},  {"soon", 1'800'000'000}, {"", 1'800'000'000},
        {"1,000", 1'800'000'000},     {"inf", 1'800'000'000}, {"nan", 1'800'000'000},
    };
    for (const auto& c : cases) {
        const FetchOutput parsed = parse(record(nRecord(QStringLiteral("m"), QString::fromLatin1(c.age))), kNow);
        ASSERT_EQ(parsed.messages.size(), 1u) << c.age;
        EXPECT_DOUBLE_EQ(parsed.messages[0].date, c.date) << c.age;
    }
}

// Message a is read while first@x is the own address and keeps it, although the later ME record
// replaces the list. Filling in the address after the whole output was read would give both
// messages second@x.
TEST(MailScriptParse, MapsKeepTheOwnAddressKnownWhenRead) {
    const QString output =
        record({QStringLiteral("ME"), QStringLiteral("first@x")}) + record(nRecord(QStringLiteral("a"))) +
        record({QStringLiteral("ME"), QStringLiteral("second@x")}) + record(nRecord(QStringLiteral("b")));
    const FetchOutput parsed = parse(output, kNow);
    ASSERT_EQ(parsed.messages.size(), 2u);
    EXPECT_EQ(parsed.messages[0].me, QStringLiteral("first@x"));
    EXPECT_EQ(parsed.messages[1].me, QStringLiteral("second@x"));
    EXPECT_EQ(parsed.me, QStringList{QStringLiteral("second@x")});
}

}  // namespace
}  // namespace zivo::host::mail::script
