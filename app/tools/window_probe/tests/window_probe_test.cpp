/*
 * Runs the built probe as a separate process and checks its exit code, the JSON it prints and the
 * pictures it saves. Most tests use a shared helper that forces Qt's offscreen platform, so no
 * display is needed. The last one starts a real backend on a temporary data folder and points the
 * probe's home there, so both work on the same key file. Each test makes its own folders, so none
 * depends on another having run.
 */
#include <QDir>
#include <QImage>
#include <QJsonArray>
#include <QJsonObject>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "testing/app/probe_run.h"
#include "testing/backend/backend_process.h"

#include <QFile>

namespace {

using zivo::testing::ProbeRun;

// Keeps the inherited environment and changes only the platform plugin. The process gets 20
// seconds, which is ample for commands that wait for no backend.
ProbeRun runProbe(const QStringList& args) {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    return zivo::testing::runProbe(QStringLiteral(WINDOW_PROBE_PATH), args, std::chrono::seconds(20), environment);
}

TEST(WindowProbe, PrintsTheOutlineAndItsLobes) {
    const ProbeRun blob =
        runProbe({"blob", R"([{"cx": 100, "cy": 100, "rx": 50, "ry": 50, "n": 2}])", "--points", "3"});
    ASSERT_EQ(blob.exitCode, 0) << blob.out.toStdString();
    EXPECT_EQ(blob.json()["points"].toArray().size(), 3);
    // A positive sum means the points run clockwise on screen, where y points down. A builder that
    // reversed their order would fail here even with the right shape.
    EXPECT_GT(blob.json()["shoelace"].toDouble(), 0);

    // A lobe without width encloses nothing, and the answer is an empty list of points.
    const ProbeRun empty = runProbe({"blob", R"([{"cx": 100, "cy": 100, "rx": 0, "ry": 50, "n": 2}])"});
    EXPECT_EQ(empty.json()["points"].toArray().size(), 0);

    const ProbeRun lobes = runProbe({"lobes", "--size", "1100,760"});
    EXPECT_EQ(lobes.json()["lobes"].toArray()[1].toObject()["cx"].toDouble(), 913);

    const ProbeRun bad = runProbe({"blob", "not json"});
    // A refused argument must show in both places: in the exit code for scripts, and as an "error"
    // entry in the JSON.
    EXPECT_EQ(bad.exitCode, 1);
    EXPECT_TRUE(bad.json().contains("error"));
}

TEST(WindowProbe, FrameWithTheHostsAnswers) {
    const ProbeRun frame =
        runProbe({"frame", "--canvas", "1100,760", "--info", R"({"visibleWidth": 1000, "visibleHeight": 700})",
                  "--canvas-answer", R"({"dx": 30, "dy": 0})", "--open", "1"});
    ASSERT_EQ(frame.exitCode, 0) << frame.out.toStdString();
    const QJsonObject json = frame.json();
    // The width follows the visible area the host reports and not the canvas asked for: 1000 less
    // 48 is 952.
    EXPECT_EQ(json["workspace"].toArray()[0].toDouble(), 952);
    // The nudge is the host's shift turned round, so a canvas moved 30 to the right is drawn 30
    // back to the left.
    EXPECT_EQ(json["nudge"].toArray()[0].toDouble(), -30);
    EXPECT_EQ(json["points"].toInt(), 180);
    EXPECT_EQ(json["buttons"].toArray().size(), 3);

    // The same shift looked at 450 later has run out to 0. The answer leaves out "dy", which must
    // not upset the reading of "dx".
    const ProbeRun glided = runProbe(
        {"frame", "--canvas", "1100,760", "--canvas-answer", R"({"dx": 30})", "--open", "1", "--after", "450"});
    EXPECT_EQ(glided.json()["nudge"].toArray()[0].toDouble(), 0);

    // Sizes sent as text are not usable, so the workspace keeps the full canvas width of 1100
    // instead of shrinking to zero or failing.
    const ProbeRun strings = runProbe({"frame", "--canvas", "1100,760", "--info",
                                       R"({"visibleWidth": "wide", "visibleHeight": "tall"})", "--open", "1"});
    EXPECT_EQ(strings.json()["workspace"].toArray()[0].toDouble(), 1100);
}

TEST(WindowProbe, ThrottleSendsTheFirstAndTheNewest) {
    // A goes out at once at 0. B at 10 is replaced by C at 20 before its turn, and C is sent at
    // 34, so by the flush at 50 nothing is left to send. That makes three sends from four
    // outlines.
    const ProbeRun run = runProbe({"throttle", "set:A@0,set:B@10,set:C@20,flush@50,set:D@51"});
    ASSERT_EQ(run.exitCode, 0) << run.out.toStdString();
    const QJsonArray sent = run.json()["sent"].toArray();
    ASSERT_EQ(sent.size(), 3);
    EXPECT_EQ(sent[0].toObject()["label"].toString(), "A");
    EXPECT_EQ(sent[1].toObject()["label"].toString(), "C");
    EXPECT_EQ(sent[1].toObject()["at"].toInt(), 34);
    EXPECT_EQ(sent[2].toObject()["label"].toString(), "D");
    // The flush cleared the way: the next outline goes at once.
    EXPECT_EQ(sent[2].toObject()["at"].toInt(), 51);
}

TEST(WindowProbe, DrawsTheWindowTransparentOutside) {
    QTemporaryDir dir;
    const QString out = dir.filePath("window.png");
    const ProbeRun run = runProbe({"render", "--canvas", "1100,760", "--out", out, "--scale", "2"});
    ASSERT_EQ(run.exitCode, 0) << run.out.toStdString();
    const QImage image(out);
    // Scale 2 doubles the pixels of the 1100 by 760 canvas, and the positions below are in those
    // pixels.
    ASSERT_EQ(image.size(), QSize(2200, 1520));
    for (const QPoint corner : {QPoint(4, 4), QPoint(2195, 4), QPoint(4, 1515), QPoint(2195, 1515)})
        EXPECT_EQ(qAlpha(image.pixel(corner)), 0);
    // At scale 2 this is the point 489.5, 380, halfway down the window, where the glass must be
    // clearly visible though not fully opaque.
    EXPECT_GT(qAlpha(image.pixel(979, 760)), 100);

    const QString closed = dir.filePath("closed.png");
    ASSERT_EQ(runProbe({"render", "--canvas", "600,400", "--out", closed, "--open", "0"}).exitCode, 0);
    const QImage nothing(closed);
    // Samples every seventh pixel each way, which covers the whole picture at a fraction of the
    // checks. ASSERT stops at the first coloured pixel instead of reporting thousands.
    for (int y = 0; y < nothing.height(); y += 7) {
        for (int x = 0; x < nothing.width(); x += 7) ASSERT_EQ(qAlpha(nothing.pixel(x, y)), 0) << x << "," << y;
    }
}

TEST(WindowProbe, TheVoiceRoomsKeysCardSavesAKeyTheBackendThenUses) {
    QTemporaryDir home;
    // This must be the folder the probe works out from HOME, because the backend is started on the
    // same path. If the two differed, the key would be saved where the backend does not read it.
    const QString data = home.filePath(QStringLiteral(".local/share/Zivo"));
    ASSERT_TRUE(QDir().mkpath(data));
    zivo::testing::BackendProcess::Options options;
    options.dataDir = data.toStdString();
    zivo::testing::BackendProcess backend(options);
    ASSERT_TRUE(backend.running());
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    environment.insert(QStringLiteral("HOME"), home.path());
    // A value inherited from the developer's session would take precedence over HOME and lead the
    // probe to that user's real folders.
    for (const char* name : {"XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_STATE_HOME"})
        environment.remove(QString::fromLatin1(name));
    const QString base = QStringLiteral("http://127.0.0.1:%1").arg(backend.port());
    // Prepending builds the line from the back, so the probe sees home, --base, the address, the
    // test's own arguments, then --out. The limit is 60 seconds here because saving restarts the
    // helper.
    const auto probe = [&](QStringList args) {
        args.prepend(base);
        args.prepend(QStringLiteral("--base"));
        args.prepend(QStringLiteral("home"));
        args << QStringLiteral("--out") << home.filePath(QStringLiteral("home.png"));
        return zivo::testing::runProbe(QStringLiteral(WINDOW_PROBE_PATH), args, std::chrono::seconds(60), environment);
    };

    // A first run without saving sets the baseline: the card shows and no key is configured, so
    // the true value after the save has to come from the save.
    const ProbeRun open = probe({"--keys"});
    ASSERT_EQ(open.exitCode, 0) << open.out.toStdString();
    EXPECT_EQ(open.json()["room"].toString(), "voice");
    EXPECT_TRUE(open.json()["keys"].toObject()["shown"].toBool());
    EXPECT_FALSE(open.json()["aiStatus"].toObject()["ai_configured"].toBool());

    // A new probe process against the same data folder. The two actions are carried out in this
    // order.
    const ProbeRun saved = probe({"--keys-do", "type-openai=sk-test-42", "--keys-do", "save"});
    ASSERT_EQ(saved.exitCode, 0) << saved.out.toStdString();
    EXPECT_EQ(saved.json()["keys"].toObject()["message"].toString(), "Saved. Zivo’s helper restarted with your keys.");
    // The status asked again after the save already knows the key.
    EXPECT_TRUE(saved.json()["aiStatus"].toObject()["ai_configured"].toBool());
    QFile env(data + QStringLiteral("/.env"));
    // The mask keeps only the read and write bits of owner, group and others, because Qt also
    // reports bits for the current user that would spoil a plain comparison. What remains must be
    // the owner's two, which is mode 600.
    EXPECT_EQ(env.permissions() & (QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::WriteGroup |
                                   QFile::ReadOther | QFile::WriteOther),
              QFile::ReadOwner | QFile::WriteOwner);
    ASSERT_TRUE(env.open(QIODevice::ReadOnly));
    // Splitting into lines makes this compare a whole line, so a key with extra quotes or trailing
    // text would not match.
    EXPECT_TRUE(env.readAll().split('\n').contains("OPENAI_API_KEY=sk-test-42"));
}

}  // namespace
