/*
 * Checks that the mascot probe is deterministic by running it as a separate process twice and
 * comparing the whole output. A Script bundles the arguments and the piped steps, and run() turns
 * it into one process run. The first test repeats identical scripts for five commands; the second
 * compares a run without random numbers to one given 0.5. Output is compared as text, so a change
 * in a single printed digit fails.
 */
#include "testing/app/probe_run.h"

#include <QString>
#include <QStringList>

#include <chrono>

#include <gtest/gtest.h>

namespace {

// The name serves only to label failures; args and steps are what reach the probe.
struct Script {
    const char* name;
    QStringList args;
    const char* steps;
};

zivo::testing::ProbeRun run(const Script& script) {
    return zivo::testing::runProbe(QStringLiteral(MASCOT_PROBE_PATH), script.args, std::chrono::seconds(30),
                                   QProcessEnvironment::systemEnvironment(), QByteArray(script.steps));
}

// The models that play over time draw chance and read time only through the
// probe's seams, so a second run of one input prints the same lines.
TEST(MascotProbeRepeatability, OneInputPrintsOneAnswer) {
    // The scripts run long enough for chance and time to matter. The runner, for example, gets 400
    // frames of 0.05, which is 20 s, before its first print, and 10 s more after the tap.
    const Script scripts[] = {
        {"motion across a narrowing strip",
         {"motion", "--width", "1000"},
         "enter-at walk 1046.08\ntick 0.0625 20\nwidth 600\ntick 0.0625 600\nprint\n"},
        {"runner wandering on its own",
         {"runner", "--width", "900"},
         "frame 0.05 400\nprint\ntap\nframe 0.05 200\nprint\n"},
        {"stage through its run-in and exit",
         {"stage", "--size", "300,400"},
         "frame 0.1 40\nset leaving true\nframe 0.1 40\nprint\n"},
        {"intro through its progress",
         {"intro", "--width", "400"},
         "frame 0.05 20\nprogress 1\nframe 0.05 60\nprint\n"},
        {"presence through a whole turn",
         {"presence"},
         "update {\"enabled\": true, \"wake\": true}\nadvance 700\nprint\n"
         "update {\"enabled\": true, \"thinking\": true, \"request\": \"what time is it\"}\nadvance 900\nprint\n"
         "update {\"enabled\": true, \"speaking\": true, \"reply\": \"It is noon.\"}\nadvance 1500\nprint\n"
         "update {\"enabled\": true, \"followUp\": true}\nadvance 4000\nprint\n"},
    };
    for (const Script& script : scripts) {
        // Both runs start from a new process, so nothing the first one drew or counted can carry
        // over to the second.
        const auto first = run(script);
        const auto second = run(script);
        ASSERT_EQ(first.exitCode, 0) << script.name << "\n" << first.out.toStdString();
        // Two empty outputs would compare equal, so the comparison means something only if the
        // script printed at least one line.
        EXPECT_FALSE(first.out.isEmpty()) << script.name;
        EXPECT_EQ(first.out.toStdString(), second.out.toStdString()) << script.name;
    }
}

// The motion that once printed a different place on every run prints the
// one a 0.5 draw gives.
TEST(MascotProbeRepeatability, MotionWithoutNumbersDrawsTheMiddle) {
    // The steps must stay identical in both scripts. The --random option is then the sole
    // difference, and equal output shows that the default draw is 0.5.
    const auto printed = run({"motion",
                              {"motion", "--width", "1000"},
                              "enter-at walk 1046.08\ntick 0.0625 20\nwidth 600\ntick 0.0625 600\nprint\n"});
    const auto given = run({"motion",
                            {"motion", "--width", "1000", "--random", "0.5"},
                            "enter-at walk 1046.08\ntick 0.0625 20\nwidth 600\ntick 0.0625 600\nprint\n"});
    ASSERT_EQ(printed.exitCode, 0);
    EXPECT_EQ(printed.out.toStdString(), given.out.toStdString());
}

}  // namespace
