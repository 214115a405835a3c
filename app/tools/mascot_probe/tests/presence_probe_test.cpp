/*
 * Drives the mascot probe as a child process and checks the JSON lines it prints for bubbles,
 * moods, the fading layer and shortened texts. A test hands presenceProbe its arguments and, where
 * the command is scripted, newline-ended steps for standard input; what comes back is the exit
 * code and the non-empty output lines. Printed lines are picked by position, so adding or moving a
 * print step shifts the indexes that the expectations use. No state passes between tests, because
 * each call starts a new process.
 */
#include "testing/app/probe_run.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include <chrono>

namespace {

// The exit code starts at -1, which matches neither the 0 of a good run nor the 1 of a refusal.
struct PresenceRun {
    int exitCode = -1;
    QStringList lines;

    // An index outside the output gives an empty string, and so an empty object. Its fields are
    // then undefined rather than null, so a missing line fails an isNull() check instead of
    // passing it.
    QJsonObject object(int i) const { return QJsonDocument::fromJson(lines.value(i).toUtf8()).object(); }
    // With no output this asks for index -1, which value() also answers with an empty string, so
    // the caller gets an empty object.
    QJsonObject last() const { return object(int(lines.size()) - 1); }
};

// Skipping empty parts drops the piece after the final newline, so lines.size() counts printed
// lines and last() finds the real last one.
PresenceRun presenceProbe(const QStringList& args, const QString& steps = {}) {
    const zivo::testing::ProbeRun ran =
        zivo::testing::runProbe(QStringLiteral(MASCOT_PROBE_PATH), args, std::chrono::seconds(60),
                                QProcessEnvironment::systemEnvironment(), steps.toUtf8());
    return {ran.exitCode, ran.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts)};
}

TEST(MascotProbePresence, AnEmptyThinkingBubbleIsAPillAboveTheBuddy) {
    const PresenceRun run =
        presenceProbe({"bubble", "--area", "0,0,400,144", "--anchor", "200,67.2", "--dots", "--thought"});
    ASSERT_EQ(run.exitCode, 0);
    const QJsonObject out = run.object(0);
    EXPECT_EQ(out["size"].toObject()["w"].toDouble(), 46);
    EXPECT_EQ(out["size"].toObject()["h"].toDouble(), 26);
    EXPECT_EQ(out["placement"].toObject()["side"].toString(), "above");
    EXPECT_EQ(out["dots"].toArray().size(), 3);
}

TEST(MascotProbePresence, ADoneMomentShowsTheReplyAndLingers) {
    // The second update drops both speaking and reply, yet the reply must still be in the bubble
    // 1200 later: the done moment keeps the text it was given earlier. By 1200 + 800 = 2000 the
    // moment is over, the mood is idle and the bubble null.
    const PresenceRun run =
        presenceProbe({"presence"},
                      "update {\"enabled\": true, \"speaking\": true, \"reply\": \"All done.\"}\n"
                      "print\nupdate {\"enabled\": true}\nadvance 1200\nprint\nadvance 800\nprint\n");
    ASSERT_EQ(run.exitCode, 0) << run.lines.join('\n').toStdString();
    EXPECT_TRUE(run.object(0)["lipSync"].toBool());
    EXPECT_EQ(run.object(1)["shownMood"].toString(), "done");
    EXPECT_EQ(run.object(1)["bubble"].toObject()["text"].toString(), "All done.");
    EXPECT_EQ(run.object(2)["shownMood"].toString(), "idle");
    EXPECT_TRUE(run.object(2)["bubble"].isNull());
}

TEST(MascotProbePresence, WithoutReactingThereIsNoBubbleWhateverTheMood) {
    // The three prints follow a wake, a failure and a silent reply, so one run covers three
    // different causes for a bubble.
    const PresenceRun run = presenceProbe({"presence", "--no-react"},
                                          "update {\"enabled\": true, \"wake\": true}\nprint\nfailed\nprint\n"
                                          "silent \"Fine.\"\nprint\n");
    ASSERT_EQ(run.exitCode, 0);
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(run.object(i)["bubble"].isNull()) << i;
}

TEST(MascotProbePresence, TheLayerFadesTheBubbleOutAndStops) {
    // Five frames bring the bubble fully in. After the empty update, two frames of 0.05 take it
    // from 1 to 0.7 with its text still in place, and six more end it. Only then is the content
    // null and the ticking over.
    const PresenceRun run = presenceProbe({"presence-layer", "--width", "600"},
                                          "update {\"enabled\": true, \"wake\": true}\nframe 0.05 5\nprint\n"
                                          "update {}\nframe 0.05 2\nprint\nframe 0.05 6\nprint\n");
    ASSERT_EQ(run.exitCode, 0) << run.lines.join('\n').toStdString();
    EXPECT_EQ(run.object(0)["bubble"].toDouble(), 1);
    EXPECT_TRUE(run.object(0)["waveDrawn"].toBool());
    EXPECT_NEAR(run.object(1)["bubble"].toDouble(), 0.7, 1e-9);
    EXPECT_EQ(run.object(1)["content"].toString(), QStringLiteral("Yes? I\u2019m listening\u2026"));
    EXPECT_FALSE(run.object(2)["ticking"].toBool());
    EXPECT_TRUE(run.object(2)["content"].isNull());
}

TEST(MascotProbePresence, ShorteningsPrintTheirText) {
    // Spaces at both ends go, and the double space inside becomes one.
    const PresenceRun run = presenceProbe({"presence-text", "transcript-tail", "  short  words "});
    ASSERT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.object(0)["text"].toString(), "short words");
}

TEST(MascotProbePresence, BadInputIsRefused) {
    // Each row holds one mistake, such as an array where an object is due, a number for a boolean,
    // an unknown key or step, or an area of three numbers. Rows with empty steps fail on their
    // arguments alone.
    const struct {
        QStringList args;
        const char* steps;
    } rows[] = {
        {{"presence"}, "update [1, 2]\n"},
        {{"presence"}, "update {\"enabled\": 1}\n"},
        {{"presence"}, "update {\"colour\": true}\n"},
        {{"presence"}, "silent 42\n"},
        {{"presence"}, "configure yes no\n"},
        {{"presence"}, "dance\n"},
        {{"presence-text", "longest", "words"}, ""},
        {{"listening-wave", "--area", "0,0,10,10", "--ear", "nose", "--x", "1", "--ground", "2"}, ""},
        {{"bubble", "--area", "0,0,10", "--anchor", "1,1"}, ""},
        {{"presence-layer"}, "place moon\n"},
        {{"presence-layer", "--strip-x", "left"}, ""},
    };
    for (const auto& row : rows) {
        const PresenceRun run = presenceProbe(row.args, QString::fromUtf8(row.steps));
        EXPECT_EQ(run.exitCode, 1) << row.args.join(' ').toStdString() << " " << row.steps;
        // The error is looked for in the last line, so output printed ahead of the refusal would
        // not upset the check.
        EXPECT_TRUE(run.last().contains("error")) << run.lines.join('\n').toStdString();
    }
}

}  // namespace
