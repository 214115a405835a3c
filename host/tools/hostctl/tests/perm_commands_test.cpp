/*
 * Runs the permission commands of the hostctl program and checks both the lines it prints and what
 * it stores. With the fake desktop, a question, an opened settings page, a started script or a
 * quit is printed as a line before the answer. The stored defaults are read straight from the file
 * in the private config folder, which shows whether a grant would last beyond the run. The last
 * test uses no fake desktop and has a real program started after the tool exits.
 */
#include "testing/app/probe_run.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

using namespace std::chrono_literals;

namespace {

// QJsonObject iterates in key order, so an expected list has to be alphabetical.
QStringList keysOf(const QJsonObject& object) {
    QStringList keys;
    for (auto it = object.begin(); it != object.end(); ++it) keys << it.key();
    return keys;
}

// The permission service of a config folder of its own, on a fake desktop
// unless a case says otherwise; one JSON object a line.
class HostctlPermissions : public ::testing::Test {
protected:
    // The offscreen platform lets Qt run without a display. ZIVO_NO_PROMPT is removed so that a
    // value set in the developer's shell can't silence the questions. The program is a small
    // script that has to be executable to pass for an installed one.
    HostctlPermissions() {
        env_.insert(QStringLiteral("XDG_CONFIG_HOME"), config());
        env_.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env_.remove(QStringLiteral("ZIVO_NO_PROMPT"));
        QFile program(programPath());
        EXPECT_TRUE(program.open(QIODevice::WriteOnly));
        program.write("#!/bin/sh\n");
        program.close();
        program.setPermissions(program.permissions() | QFileDevice::ExeOwner);
    }

    QString config() const { return dir_.filePath(QStringLiteral("config")); }
    // The apostrophe and the space are deliberate: a path pasted into shell text without care
    // would break on them.
    QString programPath() const { return dir_.filePath(QStringLiteral("it's Zivo")); }
    // A missing file reads as empty text, so a check that something is not stored also holds when
    // nothing has been stored at all.
    QString defaultsText() const {
        QFile file(config() + QStringLiteral("/Zivo/defaults.json"));
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }

    // Returns the printed lines in order, with the answer last. It expects exit code 0, so
    // commands that must be refused call runProbe themselves.
    std::vector<QJsonObject> perm(QStringList args, bool fake = true) {
        args.prepend(QStringLiteral("perm"));
        if (fake) args << QStringLiteral("--desktop") << QStringLiteral("fake:{}");
        const auto run = zivo::testing::runProbe(QStringLiteral(HOSTCTL_PATH), args, 20s, env_);
        EXPECT_EQ(run.exitCode, 0) << run.out.toStdString();
        std::vector<QJsonObject> lines;
        // Splitting an empty text still gives one part, so the result has at least one element and
        // callers may use back() even after a run that printed nothing.
        for (const QString& line : run.out.trimmed().split(u'\n')) {
            lines.push_back(QJsonDocument::fromJson(line.toUtf8()).object());
        }
        return lines;
    }

    QTemporaryDir dir_;
    QProcessEnvironment env_ = QProcessEnvironment::systemEnvironment();
};

const QJsonObject kQuestion = QJsonDocument::fromJson(R"({"confirm":{"title":
    "Allow Zivo to type and press keys in other apps?","buttons":["Cancel","Allow"]}})")
                                  .object();

// Trust given on the command line holds for that run alone: the answer says trusted, yet the
// defaults file must not mention it.
TEST_F(HostctlPermissions, StatusAnswersTheEightKeysAndTrustOnStoresNothing) {
    const auto lines = perm({"status", "--trust", "on", "--program", programPath()});
    ASSERT_EQ(lines.size(), 1u);
    const QJsonObject answer = lines[0]["answer"].toObject();
    // The list is compared whole, so a key that is added or renamed fails here too.
    EXPECT_EQ(keysOf(answer), (QStringList{"accessibility", "automation", "ax", "location", "mail", "microphone",
                                           "notifications", "speech"}));
    const QJsonObject ax = answer["ax"].toObject();
    EXPECT_EQ(ax.size(), 8);
    EXPECT_TRUE(ax["trusted"].toBool());
    EXPECT_EQ(ax["bundlePath"].toString(), programPath());
    EXPECT_EQ(answer["mail"].toString(), QStringLiteral("notRunning"));
    EXPECT_EQ(answer["location"].toObject(),
              (QJsonObject{{"kind", "applications"}, {"path", programPath()}, {"noPrompt", false}}));
    // The run's opt-in never reaches the stored defaults.
    EXPECT_FALSE(defaultsText().contains(QStringLiteral("allowKeyboardControl")));
}

TEST_F(HostctlPermissions, OnlyAYesInTheQuestionGrantsKeyboardControlAndNoPromptAsksNothing) {
    // Here asked means that the question is printed before the answer, and trusted that the answer
    // reports the grant and the defaults file holds it.
    struct Case {
        bool noPrompt;
        const char* confirm;
        const char* argument;
        bool asked;
        bool trusted;
    };
    // The first case would have said yes, so its missing grant comes from ZIVO_NO_PROMPT alone.
    // The last one passes the kind as a bare string, which has to work like the object form.
    const Case cases[] = {
        {true, "run", R"({"kind":"accessibility"})", false, false},
        {false, "cancel", R"({"kind":"accessibility"})", true, false},
        {false, "run", R"("accessibility")", true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.confirm);
        // Each case starts with nothing stored, so a grant can't carry over into the next one.
        QFile::remove(config() + QStringLiteral("/Zivo/defaults.json"));
        // The environment is shared by the cases, so the variable has to be set or removed each
        // time.
        if (c.noPrompt) {
            env_.insert(QStringLiteral("ZIVO_NO_PROMPT"), QStringLiteral("1"));
        } else {
            env_.remove(QStringLiteral("ZIVO_NO_PROMPT"));
        }
        const auto lines = perm({"request", c.argument, "--confirm", c.confirm});
        ASSERT_EQ(lines.size(), c.asked ? 2u : 1u);
        if (c.asked) {
            EXPECT_EQ(lines[0], kQuestion);
        }
        const QJsonObject answer = lines.back()["answer"].toObject();
        EXPECT_EQ(answer["ax"].toObject()["trusted"].toBool(), c.trusted);
        EXPECT_EQ(answer["location"].toObject()["noPrompt"].toBool(), c.noPrompt);
        // The space after the colon matters: the text matches Qt's indented JSON, not its compact
        // form.
        EXPECT_EQ(defaultsText().contains(QStringLiteral("\"allowKeyboardControl\": true")), c.trusted);
    }
}

TEST_F(HostctlPermissions, SettingsRelaunchAndMoveOnAFakeDesktopOnlySayWhatTheyWouldDo) {
    const QString home = dir_.filePath(QStringLiteral("home"));
    const QString target = home + QStringLiteral("/Applications/it's Zivo");
    // The program and arguments of a start that the fake desktop printed instead of carrying out.
    const auto script = [](const QJsonObject& line) { return line["ran"].toArray(); };

    auto lines = perm({"openSettings", R"({"kind":"microphone"})"});
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0]["open"].toObject()["settings"].toString(), QStringLiteral("microphone"));
    EXPECT_EQ(lines[1]["answer"], QJsonValue(true));

    lines = perm({"relaunch", "--program", programPath()});
    ASSERT_EQ(lines.size(), 3u);
    const QJsonArray ran = script(lines[0]);
    // An ASSERT, as the entries are indexed below. They are the shell, its option, the script text
    // and the program path.
    ASSERT_EQ(ran.size(), 4);
    EXPECT_EQ(ran[0].toString(), QStringLiteral("/bin/sh"));
    // The path is the script's $0, never part of its text.
    EXPECT_FALSE(ran[2].toString().contains(programPath()));
    EXPECT_EQ(ran[3].toString(), programPath());
    // The quit comes after the start of the script: the waiting shell has to exist before the tool
    // goes away.
    EXPECT_EQ(lines[1], (QJsonObject{{"quit", true}}));
    EXPECT_EQ(lines[2]["answer"], QJsonValue(true));

    // The start and the quit are only printed, but the move does real file work: the home folder
    // doesn't exist beforehand, and an executable has to be at the target afterwards.
    lines = perm({"moveToApplications", "--program", programPath(), "--home", home});
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(script(lines[0]).last().toString(), target);
    EXPECT_EQ(lines[2]["answer"], (QJsonObject{{"ok", true}, {"path", target}}));
    EXPECT_TRUE(QFileInfo(target).isExecutable());
    // Running from the target itself is refused, so the program isn't moved onto itself.
    lines = perm({"moveToApplications", "--program", target, "--home", home});
    EXPECT_EQ(lines.back()["answer"], (QJsonObject{{"ok", false}, {"error", "Zivo is already there."}}));
}

TEST_F(HostctlPermissions, BadInputIsAnAnswerOrAnErrorNeverACrash) {
    // A kind that is no text reads as no kind: only the status is answered.
    for (const char* argument : {"5", R"({"kind":7})", "[1]", "null"}) {
        SCOPED_TRACE(argument);
        // The scripted reply is a yes, so a single line with no question shows that nothing was
        // asked and nothing could be granted.
        const auto lines = perm({"request", argument, "--confirm", "run"});
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_EQ(lines[0]["answer"].toObject().size(), 8);
        EXPECT_EQ(perm({"openSettings", argument}).back()["answer"], QJsonValue(false));
    }
    // An unknown command is an ordinary answer with exit code 0, unlike the malformed ones below.
    EXPECT_EQ(perm({"teleport"}).back(), (QJsonObject{{"answer", QJsonObject{{"$notImplemented", true}}}}));
    for (const QStringList& refused :
         {QStringList{"perm"}, QStringList{"perm", "status", "{"}, QStringList{"perm", "status", "--trust", "maybe"},
          QStringList{"perm", "status", "--desktop", "wayland"}}) {
        SCOPED_TRACE(refused.join(u' ').toStdString());
        const auto run = zivo::testing::runProbe(QStringLiteral(HOSTCTL_PATH), refused, 20s, env_);
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_TRUE(run.json().contains(QStringLiteral("error"))) << run.out.toStdString();
    }
}

// The real relaunch: the program starts only once the tool has exited.
TEST_F(HostctlPermissions, RelaunchStartsTheProgramOnlyAfterTheCallerExits) {
    const QString mark = dir_.filePath(QStringLiteral("mark"));
    const QString pidFile = dir_.filePath(QStringLiteral("pid"));
    // Replaces the text of the script made by the constructor; an existing file keeps its
    // permissions, so it remains executable.
    QFile program(programPath());
    ASSERT_TRUE(program.open(QIODevice::WriteOnly));
    // The mark appears whole, by a rename.
    program.write(QStringLiteral("#!/bin/sh\nif kill -0 \"$(cat '%1')\" 2>/dev/null; then echo early; else echo after; "
                                 "fi > '%2.part' && mv '%2.part' '%2'\n")
                      .arg(pidFile, mark)
                      .toUtf8());
    program.close();

    // Started directly, because the process id is needed while the tool runs and the fake desktop
    // would only print the relaunch.
    QProcess tool;
    tool.setProcessEnvironment(env_);
    tool.start(QStringLiteral(HOSTCTL_PATH), {"perm", "relaunch", "--program", programPath()});
    ASSERT_TRUE(tool.waitForStarted());
    QFile pid(pidFile);
    ASSERT_TRUE(pid.open(QIODevice::WriteOnly));
    // The script passes this number to kill -0, which sends no signal and only tells whether the
    // process still exists: "early" if it does, "after" if not.
    pid.write(QByteArray::number(tool.processId()));
    pid.close();
    // Waiting also collects the finished process; until then it would still count as existing for
    // kill -0.
    ASSERT_TRUE(tool.waitForFinished(20000));
    EXPECT_EQ(QJsonDocument::fromJson(tool.readAllStandardOutput()).object(), (QJsonObject{{"answer", true}}));
    // The program runs on its own after the tool is gone, so there is nothing to wait on but the
    // file: up to 300 tries of 100 ms, 30 seconds.
    for (int i = 0; i < 300 && !QFile::exists(mark); ++i) QThread::msleep(100);
    QFile written(mark);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_EQ(written.readAll().trimmed(), QByteArray("after"));
}

}  // namespace
