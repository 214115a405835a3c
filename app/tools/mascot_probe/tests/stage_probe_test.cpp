/*
 * Holds the mascot probe to exact printed lines for its actor, ticking, stage and intro models,
 * and checks the pictures it renders. The first test is a table: runScript starts a new process
 * for each row with that row's arguments and steps, and the output is compared line by line as
 * text. Key order, spacing and number format therefore count as part of the result, and a change
 * to any of them means changing the table. The second test renders to one temporary path, used
 * again for each picture and cleared in between.
 */
#include "testing/app/probe_run.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include <chrono>

namespace {

// Lines stay as raw text here, unlike a parsed object, because the table compares the printed form
// itself.
struct ScriptRun {
    int exitCode = -1;
    QStringList lines;
};

// The probe with `steps` on its standard input, as a developer pipes them.
ScriptRun runScript(const QStringList& args, const QString& steps = {}) {
    // The steps travel as UTF-8 on standard input. Empty output parts are dropped, so the number
    // of lines can be compared directly with the table.
    const zivo::testing::ProbeRun ran =
        zivo::testing::runProbe(QStringLiteral(MASCOT_PROBE_PATH), args, std::chrono::seconds(60),
                                QProcessEnvironment::systemEnvironment(), steps.toUtf8());
    return {ran.exitCode, ran.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts)};
}

// One case: what goes into the probe, and the exit code and complete output that must come out.
// The name appears only in failure messages.
struct StageRow {
    const char* name;
    QStringList args;
    // Timed steps count from the first frame, which passes no time. In the landed stage, 30 frames
    // of 0.1 add 29 * 0.1 = 2.9 s, which takes stateTime from 1.5 to 4.4, and the delivery after
    // 1.3 s falls on step 14. For ticking, the jump from 16000 to 3016000 is 3 s and comes out as
    // 0.1.
    const char* steps;
    int exitCode;
    // String literals with no comma between them join into one entry. A long JSON line is split
    // that way, and a comma added at the break would turn it into two expected lines.
    QStringList lines;  // a line starting with "{\"error\"" stands for any error
};

// The examples of the stage and motion Parts, and the refusals.
TEST(MascotProbeStage, PrintsWhatTheModelsDecide) {
    // The geometry follows from the sizes. In a 300 by 400 stage the 210 by 285 box is centred and
    // stands on the bottom edge: x is (300 - 210) / 2 = 45 and y is 400 - 285 = 115. Unbounded,
    // the stage is 400 by 285, so x is 95 and y is 0, and the body and sign move by the same 50
    // and -115. The run-in starts at slideX 255 because 45 + 255 = 300 puts the box's left edge at
    // the stage's right edge. Progress 0.125 is 12.5 percent, shown as 13%.
    const StageRow rows[] = {
        {"a step over the sticky note announces its cue, then its end",
         {"actor", "--state", "stickyNote"},
         "tick 2\nprint\n",
         0,
         {R"({"step": 1, "event": "stickyNoteSlapped"})", R"({"step": 1, "complete": "stickyNote"})",
          R"({"step": 1, "state": "stickyNote", "stateTime": 2.0, "clock": 2.0, "previous": null, )"
          R"("previousTime": 2.0, "blend": 1.0, "framePrevious": null, "notifications": 1})"}},
        {"a cue handler that plays another state cancels the completion",
         {"actor", "--state", "idle", "--on-event-play", "wink"},
         "play stickyNote --no-blend\ntick 2\nprint\n",
         0,
         {R"({"step": 1, "event": "stickyNoteSlapped"})",
          R"({"step": 1, "state": "wink", "stateTime": 0.0, "clock": 2.0, "previous": "stickyNote", )"
          R"("previousTime": 2.0, "blend": 0.0, "framePrevious": "stickyNote", "notifications": 3})"}},
        {"a quiet replay and a zero step tell nobody",
         {"actor", "--state", "nudge1"},
         "play nudge1 --no-restart\ntick 0\nprint\n",
         0,
         {R"({"step": 1, "state": "nudge1", "stateTime": 0.0, "clock": 0.0, "previous": null, )"
          R"("previousTime": 0.0, "blend": 1.0, "framePrevious": null, "notifications": 0})"}},
        {"the first frame passes nothing, a 3 s stall passes 0.1 s, a new start counts from zero",
         {"ticking"},
         "start\nelapsed 0\nelapsed 16000\nelapsed 3016000\nstop\nelapsed 3032000\nstart\nelapsed 20000\n",
         0,
         {R"({"step": 1, "dt": null})", R"({"step": 2, "dt": 0.016})", R"({"step": 3, "dt": 0.1})",
          R"({"step": 4, "dt": null})", R"({"step": 5, "dt": 0.02})"}},
        {"the target height bounds the scale",
         {"stage-geometry", "--size", "300,400"},
         "",
         0,
         {R"({"width": 300.0, "height": 400.0, "scaleIn": 0.75, "buddyBox": {"w": 210.0, "h": 285.0}, )"
          R"("sceneRect": {"x": 45.0, "y": 115.0, "w": 210.0, "h": 285.0}, "restRects": {"body": {"x": 111.0, )"
          R"("y": 262.0, "w": 78.0, "h": 133.5}, "sign": {"x": 49.5, "y": 128.5, "w": 201.0, "h": 138.75}}})"}},
        {"an unbounded stage is 400 wide and 1.9 target heights tall",
         {"stage-geometry", "--size", "unbounded,unbounded"},
         "",
         0,
         {R"({"width": 400.0, "height": 285.0, "scaleIn": 0.75, "buddyBox": {"w": 210.0, "h": 285.0}, )"
          R"("sceneRect": {"x": 95.0, "y": 0.0, "w": 210.0, "h": 285.0}, "restRects": {"body": {"x": 161.0, )"
          R"("y": 147.0, "w": 78.0, "h": 133.5}, "sign": {"x": 99.5, "y": 13.5, "w": 201.0, "h": 138.75}}})"}},
        {"a landed stage delivers once, 1.3 s of frames after its first",
         {"stage", "--size", "300,400", "--entry", "landed"},
         "frame 0.1 30\nprint\n",
         0,
         {R"({"step": 14, "event": "delivered"})",
          R"({"step": 30, "state": "reminderDelivery", "stateTime": 4.4, "slideX": 0.0, )"
          R"("facing": 1.0, "delivered": true, "exitDone": false, "ticking": true})"}},
        {"a run-in facing left starts wholly off to the right",
         {"stage", "--size", "300,400"},
         "print\n",
         0,
         {R"({"step": 0, "state": "reminderDelivery", "stateTime": 0.0, "slideX": 255.0, "facing": -1.0, )"
          R"("delivered": false, "exitDone": false, "ticking": true})"}},
        {"with reduced motion the delivery and a requested exit each come at the end of the next frame",
         {"stage", "--size", "400,420", "--reduce-motion"},
         "frame 0.0625\nprint\nset leaving true\nframe 0.0625\nprint\nframe 0.0625\n",
         0,
         {R"({"step": 1, "event": "delivered"})",
          R"({"step": 1, "state": "reminderDelivery", "stateTime": 0.0, "slideX": 0.0, "facing": -1.0, )"
          R"("delivered": true, "exitDone": false, "ticking": false})",
          R"({"step": 2, "event": "exitDone"})",
          R"({"step": 2, "state": "reminderDelivery", "stateTime": 0.0, "slideX": 0.0, "facing": -1.0, )"
          R"("delivered": true, "exitDone": true, "ticking": false})"}},
        {"the intro reads its progress as a whole percentage",
         {"intro", "--width", "400", "--progress", "0.125"},
         "print\n",
         0,
         {R"({"step": 0, "phase": "progress", "shown": 0.0, "runPhase": 0.0, "stillTime": 0.0, "exitX": 0.0, )"
          R"("state": "idle", "value": "13%", "ticking": true})"}},
        {"a still intro ends at the end of the first frame after it is full",
         {"intro", "--width", "400", "--progress", "0.5", "--reduce-motion"},
         "progress 1\nframe 0.0625\n",
         0,
         {R"({"step": 0, "play": "staticPose"})", R"({"step": 1, "event": "finished"})"}},
        {"an unknown state", {"actor", "--state", "sleep"}, "", 1, {R"({"error")"}},
        {"an unknown state in a step",
         {"actor", "--state", "idle"},
         "tick 0.1\nplay sleep\nprint\n",
         1,
         {R"({"error": "line 2 (play sleep): not a state: sleep"})"}},
        {"a frame step above 0.1 s",
         {"stage", "--size", "300,400"},
         "frame 0.5\n",
         1,
         {R"({"error": "line 1 (frame 0.5): a frame step is above 0 and at most 0.1 s"})"}},
        {"a frame step of 0", {"intro", "--width", "400"}, "frame 0\n", 1, {R"({"error")"}},
        {"a negative frame step", {"intro", "--width", "400"}, "frame -0.01 3\n", 1, {R"({"error")"}},
        {"a step that is not one", {"ticking"}, "elapsed soon\n", 1, {R"({"error")"}},
        {"a size that does not read", {"stage-geometry", "--size", "300"}, "", 1, {R"({"error")"}},
        {"an entry that does not exist", {"stage", "--size", "300,400", "--entry", "flying"}, "", 1, {R"({"error")"}},
        {"a setting of nothing", {"stage", "--size", "300,400"}, "set colour red\n", 1, {R"({"error")"}},
    };
    for (const StageRow& row : rows) {
        const ScriptRun run = runScript(row.args, QString::fromUtf8(row.steps));
        EXPECT_EQ(run.exitCode, row.exitCode) << row.name;
        // The loop below indexes both lists with i, so the counts must agree first. A mismatch
        // ends the whole test and leaves the later rows unrun. The count also shows that a refusal
        // stops the script: after play sleep the print gives no line.
        ASSERT_EQ(run.lines.size(), row.lines.size()) << row.name << "\n" << run.lines.join('\n').toStdString();
        for (qsizetype i = 0; i < run.lines.size(); ++i) {
            // Just the bare opening of an error object is treated as a prefix. A row that spells
            // out its message, such as the one for frame 0.5, goes to the exact comparison.
            if (row.lines[i] == QLatin1String(R"({"error")"))
                EXPECT_TRUE(run.lines[i].startsWith(row.lines[i])) << row.name << "\n" << run.lines[i].toStdString();
            else
                EXPECT_EQ(run.lines[i].toStdString(), row.lines[i].toStdString()) << row.name;
        }
    }
}

TEST(MascotProbeStage, RendersTheStageAndTheSheets) {
    const QString out = QDir::temp().filePath(QStringLiteral("mascot-probe-stage-test.png"));
    // A picture left by an earlier run would satisfy the checks below even if this one wrote
    // nothing, so it is cleared first.
    QFile::remove(out);
    // The path goes in as part of a render step, not as an option. No frame comes before it, so
    // the landed stage is drawn as it starts out.
    const ScriptRun stage =
        runScript({"stage", "--size", "300,400", "--entry", "landed"}, QStringLiteral("render %1\n").arg(out));
    EXPECT_EQ(stage.exitCode, 0);
    const QImage picture(out);
    ASSERT_EQ(picture.size(), QSize(300, 400));
    EXPECT_EQ(qAlpha(picture.pixel(0, 0)), 0);
    // In a stage of this size the body at rest spans x 111 to 189 and y 262 to 395.5, as the
    // geometry row in the table gives it, so (150, 330) is well inside.
    EXPECT_EQ(qAlpha(picture.pixel(150, 330)), 255);  // his body, at rest in the middle
    QFile::remove(out);

    // Both sheets use the same path. Removing the file at the end of each pass keeps the stage
    // sheet from standing in for a missing intro sheet.
    for (const char* kind : {"stage", "intro"}) {
        const ScriptRun sheet = runScript({"sheet", kind, "--out", out});
        EXPECT_EQ(sheet.exitCode, 0) << kind;
        EXPECT_FALSE(QImage(out).isNull()) << kind;
        QFile::remove(out);
    }
}

}  // namespace
