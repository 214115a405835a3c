/*
 * Drives the permission service through fake parts and a real defaults file in a temporary folder,
 * then checks the maps it answers and what it stored. The fixture builds the service on first use;
 * its fakes read the fixture's members, so a test changes the desktop by setting a member and
 * asking again. Questions, opened settings, started programs and quits are only counted or
 * recorded. The last test leaves the fixture aside and runs the relaunch script in a real shell
 * against a real process.
 */
#include "host/services/permissions/zivo_permissions.h"
#include "engine/binary_messenger.h"
#include "host/defaults/host_defaults.h"
#include "host/services/permissions/permission_rules.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <string_view>

namespace zivo::host {
namespace {

using engine::EncodableMap;

// Null when the key is missing or its value is not a string. The pointer leads into the map, so
// the map has to outlive it.
const QString* text(const EncodableMap& map, const char* key) {
    const auto* value = map.find(QString::fromLatin1(key));
    return value ? value->asString() : nullptr;
}

// Keeps the map's own order, so comparing with a list checks the order of the keys as well as
// their names. Every key has to be a string, as the pointer is not checked.
QStringList keysOf(const EncodableMap& map) {
    QStringList keys;
    for (std::size_t i = 0; i < map.size(); ++i) keys << *map.keyAt(i).asString();
    return keys;
}

// Gives each test its own folder, program file and defaults file, so no opt-in or fingerprint
// carries over from one test to the next.
class ZivoPermissionsTest : public ::testing::Test {
protected:
    // Writes a tiny executable script as the program. It has to exist because the service hashes
    // it for the fingerprint and copies it in a move, and the owner's execute bit is what the move
    // test later looks for on the copy.
    ZivoPermissionsTest() {
        QFile program(dir_.path() + QStringLiteral("/Zivo"));
        EXPECT_TRUE(program.open(QIODevice::WriteOnly));
        program.write("#!/bin/sh\n");
        program.close();
        program.setPermissions(program.permissions() | QFileDevice::ExeOwner);
    }

    // Builds the service on the first call and returns the same one afterwards. The lambdas read
    // the members on each call, but noPrompt_ is copied here, so a test that changes it later must
    // reset service_ first. The speech and notification parts stay unset, which the service reads
    // as "no".
    ZivoPermissions& service() {
        if (!service_) {
            PermissionParts parts;
            parts.microphoneSource = [this] { return microphone_; };
            parts.microphoneBlocked = [this] { return microphoneMuted_; };
            parts.inputSynthesis = [this] { return xtest_; };
            parts.probeAccessibility = [this] { return probe_; };
            parts.askKeyboardControl = [this] {
                ++asked_;
                return answer_;
            };
            parts.openSettings = [this](const QString& kind) {
                opened_ << kind;
                return true;
            };
            parts.startDetached = [this](const QString& program, const QStringList& args) {
                // Program and arguments go into one list, so a test can compare the whole command
                // line at once.
                started_ << (QStringList{program} + args);
                return true;
            };
            parts.quit = [this] { ++quits_; };
            parts.defaultsPath = defaultsPath();
            parts.executablePath = dir_.path() + QStringLiteral("/Zivo");
            parts.home = dir_.path() + QStringLiteral("/home");
            // A made-up pid that the move test expects to find in the relaunch script; nothing is
            // run with it.
            parts.pid = 4242;
            parts.noPrompt = noPrompt_;
            service_ = std::make_unique<ZivoPermissions>(messenger_.hostEnd(), std::move(parts));
        }
        return *service_;
    }

    QString defaultsPath() const { return dir_.path() + QStringLiteral("/defaults.json"); }
    // Opens the defaults file anew, so a test sees what the service wrote and not something the
    // service holds. A key that is not there comes back as undefined.
    QJsonValue stored(const char* key) const { return HostDefaults(defaultsPath()).value(QString::fromLatin1(key)); }

    QTemporaryDir dir_;
    engine::BinaryMessenger messenger_;
    bool microphone_ = true;
    bool microphoneMuted_ = false;
    bool xtest_ = true;
    QString probe_ = QStringLiteral("ok");
    bool answer_ = true;
    bool noPrompt_ = false;
    int asked_ = 0;
    int quits_ = 0;
    QStringList opened_;
    QList<QStringList> started_;
    // Declared last so that it is destroyed first, while the messenger its channel uses and the
    // members its lambdas read still exist.
    std::unique_ptr<ZivoPermissions> service_;
};

// Checks the shape of the answer, then changes two parts and asks the same service again.
TEST_F(ZivoPermissionsTest, StatusHasTheEightKeysAndReadsEveryPartAgain) {
    EncodableMap first = service().status();
    EXPECT_EQ(keysOf(first), (QStringList{"microphone", "speech", "notifications", "accessibility", "automation",
                                          "mail", "ax", "location"}));
    EXPECT_EQ(keysOf(*first.find(QStringLiteral("ax"))->asMap()),
              (QStringList{"trusted", "probe", "usable", "everTrusted", "signatureChanged", "requirement", "bundleId",
                           "bundlePath"}));
    EXPECT_EQ(*text(first, "microphone"), QStringLiteral("granted"));
    // No speech part was given, and a missing part counts as "no".
    EXPECT_EQ(*text(first, "speech"), QStringLiteral("denied"));
    // The probe says "ok" here, but nobody has opted in yet, and both are needed.
    EXPECT_EQ(*text(first, "accessibility"), QStringLiteral("denied"));
    EXPECT_EQ(*text(first, "automation"), QStringLiteral("granted"));
    EXPECT_EQ(*text(first, "mail"), QStringLiteral("notRunning"));
    const EncodableMap* location = first.find(QStringLiteral("location"))->asMap();
    ASSERT_NE(location, nullptr);
    EXPECT_EQ(*text(*location, "kind"), QStringLiteral("applications"));
    EXPECT_EQ(*text(*location, "path"), dir_.path() + QStringLiteral("/Zivo"));
    EXPECT_EQ(keysOf(*location), (QStringList{"kind", "path", "noPrompt"}));
    // A state that changes is seen on the next status, not a remembered one.
    xtest_ = false;
    microphone_ = false;
    const EncodableMap second = service().status();
    EXPECT_EQ(*text(second, "automation"), QStringLiteral("denied"));
    // A computer without a microphone has nothing to grant.
    EXPECT_EQ(*text(second, "microphone"), QStringLiteral("noDevice"));
    // A definite false, not the empty optional that kinds the service cannot tell would give.
    EXPECT_EQ(service().granted(QStringLiteral("microphone")), false);
}

// A microphone the sound server keeps from Zivo (muted there) is denied, one
// that is not there is missing, and only one that hears is granted.
TEST_F(ZivoPermissionsTest, TheMicrophoneIsGrantedDeniedOrMissing) {
    struct Case {
        bool source;
        bool muted;
        const char* state;
    };
    // The source is asked about first, so the last case, muted but without a source, is "noDevice"
    // and not "denied".
    const Case cases[] = {
        {true, false, "granted"}, {true, true, "denied"}, {false, false, "noDevice"}, {false, true, "noDevice"}};
    for (const Case& c : cases) {
        microphone_ = c.source;
        microphoneMuted_ = c.muted;
        EXPECT_EQ(*text(service().status(), "microphone"), QString::fromLatin1(c.state)) << c.state;
        EXPECT_EQ(service().granted(QStringLiteral("microphone")), c.state == std::string_view("granted")) << c.state;
    }
}

// Goes through request(), which asks the question itself, and checks both the state it returns and
// how often the user was asked.
TEST_F(ZivoPermissionsTest, OnlyTheUsersYesGrantsKeyboardControlAndNeverWithNoPrompt) {
    struct Case {
        bool noPrompt;
        bool answer;
        const char* state;
        int asked;
    };
    // With noPrompt the prepared yes is never fetched, so asked stays 0 and the state "denied".
    // Without it the question comes once, and the answer decides.
    const Case cases[] = {{true, true, "denied", 0}, {false, false, "denied", 1}, {false, true, "granted", 1}};
    for (const Case& c : cases) {
        // A new service is needed to pick up noPrompt_, and the defaults file goes too, or a yes
        // stored by one case would count as the opt-in of the next.
        service_.reset();
        QFile::remove(defaultsPath());
        noPrompt_ = c.noPrompt;
        answer_ = c.answer;
        asked_ = 0;
        const EncodableMap after = service().request(QStringLiteral("accessibility"));
        EXPECT_EQ(*text(after, "accessibility"), QString::fromLatin1(c.state));
        EXPECT_EQ(asked_, c.asked);
        EXPECT_EQ(service().granted(QStringLiteral("accessibility")), QString::fromLatin1(c.state) == "granted");
    }
    // Other kinds ask nothing of keyboard control.
    asked_ = 0;
    // Neither a kind without a question of its own nor an empty kind reaches the opt-in; both just
    // return the status.
    service().request(QStringLiteral("automation"));
    service().request(QString());
    EXPECT_EQ(asked_, 0);
}

// The check of the host's control of the desktop: it asks only when told to
// prompt, never once allowed, never with ZIVO_NO_PROMPT=1; accessibility
// needs the opt-in and a bus that is not switched off.
TEST_F(ZivoPermissionsTest, TheControlCheckAsksOnlyWhenToldTo) {
    // answer holds trusted first and accessibility second; asked is how many questions the call
    // may show.
    struct Case {
        bool noPrompt;
        bool allowedBefore;
        bool prompt;
        const char* probe;
        channels::permissions::ControlPermissions answer;
        int asked;
    };
    // Only "apiDisabled" turns accessibility off: the fourth case is opted in but gets {false,
    // true}, while "cannotComplete" in the fifth still gives {true, true}. In the third the opt-in
    // is already stored, so prompt asks nothing.
    const Case cases[] = {{false, false, false, "ok", {false, false}, 0},
                          {false, false, true, "ok", {true, true}, 1},
                          {false, true, true, "ok", {true, true}, 0},
                          {false, true, false, "apiDisabled", {false, true}, 0},
                          {false, true, false, "cannotComplete", {true, true}, 0},
                          {true, false, true, "ok", {false, false}, 0}};
    for (const Case& c : cases) {
        service_.reset();
        QFile::remove(defaultsPath());
        // Stores the opt-in directly, as an earlier yes would have, so asked counts only questions
        // from the call under test.
        if (c.allowedBefore) HostDefaults(defaultsPath()).setValue(QStringLiteral("allowKeyboardControl"), true);
        noPrompt_ = c.noPrompt;
        probe_ = QString::fromLatin1(c.probe);
        asked_ = 0;
        EXPECT_EQ(service().controlPermissions(c.prompt), c.answer) << c.probe << " prompt=" << c.prompt;
        EXPECT_EQ(asked_, c.asked);
    }
}

// Walks through one history: usable once, then the program changes while the opt-in is off, then a
// repair that the user answers with no.
TEST_F(ZivoPermissionsTest, AProgramChangedSinceKeyboardControlWorkedIsToldAndRepairForgetsIt) {
    HostDefaults(defaultsPath()).setValue(QStringLiteral("allowKeyboardControl"), true);
    // Called for what it stores: opted in with an "ok" probe is usable, so it writes both the
    // ever-trusted flag and the program's fingerprint.
    service().status();
    EXPECT_EQ(stored(kEverTrustedKey), QJsonValue(true));
    EXPECT_TRUE(stored(kTrustedRequirementKey).isString());
    // The program is replaced and the opt-in lost its grip.
    HostDefaults(defaultsPath()).setValue(QStringLiteral("allowKeyboardControl"), false);
    // Appending a line changes the file's hash, so the current fingerprint no longer matches the
    // stored one. The opt-in is off as well, since a usable reading would store the new
    // fingerprint and report no change.
    QFile program(dir_.path() + QStringLiteral("/Zivo"));
    ASSERT_TRUE(program.open(QIODevice::Append));
    program.write("# new\n");
    program.close();
    const EncodableMap status = service().status();
    const EncodableMap* ax = status.find(QStringLiteral("ax"))->asMap();
    EXPECT_EQ(ax->find(QStringLiteral("signatureChanged"))->asBool(), true);
    EXPECT_EQ(ax->find(QStringLiteral("everTrusted"))->asBool(), true);

    // With a yes, repair would write the opt-in again straight after removing it, and the check
    // that it is gone could not hold.
    answer_ = false;
    EXPECT_EQ(service().repairAccessibility(), (EncodableMap{{"reset", true}, {"output", QString()}}));
    EXPECT_TRUE(stored(kTrustedRequirementKey).isUndefined());
    EXPECT_TRUE(stored("allowKeyboardControl").isUndefined());
    // Repair forgets the opt-in and the fingerprint, but not that keyboard control once worked.
    EXPECT_EQ(stored(kEverTrustedKey), QJsonValue(true));
    EXPECT_EQ(asked_, 1);
}

// The opt-in is stored beforehand so the test can see that it survives: the refusal comes before
// anything is removed.
TEST_F(ZivoPermissionsTest, RepairWithNoPromptDoesNothing) {
    noPrompt_ = true;
    HostDefaults(defaultsPath()).setValue(QStringLiteral("allowKeyboardControl"), true);
    EXPECT_EQ(service().repairAccessibility(), (EncodableMap{{"reset", false}, {"output", "ZIVO_NO_PROMPT"}}));
    EXPECT_EQ(stored("allowKeyboardControl"), QJsonValue(true));
    EXPECT_EQ(asked_, 0);
}

// The Applications folder does not exist at the start, so the move has to create it as well.
TEST_F(ZivoPermissionsTest, MoveCopiesTheProgramAndRelaunchesTheCopyWithItsPathOnlyAsDollarZero) {
    const QString target = dir_.path() + QStringLiteral("/home/Applications/Zivo");
    EXPECT_EQ(service().moveToApplications(), (EncodableMap{{"ok", true}, {"path", target}}));
    EXPECT_TRUE(QFileInfo(target).isExecutable());
    ASSERT_EQ(started_.size(), 1);
    // The pid stands inside the script text, while the target is a separate argument after it,
    // which sh -c hands to the script as $0.
    EXPECT_EQ(started_[0], (QStringList{"/bin/sh", "-c",
                                        "while kill -0 4242 2>/dev/null; do sleep 0.2; done; exec \"$0\"", target}));
    EXPECT_EQ(quits_, 1);
}

// Puts a copy at the destination and lets the service run from there, so source and target are one
// file.
TEST_F(ZivoPermissionsTest, MoveFromTheDestinationItselfFails) {
    QDir().mkpath(dir_.path() + QStringLiteral("/home/Applications"));
    QFile::copy(dir_.path() + QStringLiteral("/Zivo"), dir_.path() + QStringLiteral("/home/Applications/Zivo"));
    // The fixture's parts name a program outside the destination, so this test sets its own. Only
    // the paths are needed, as the move returns before it starts or quits anything.
    PermissionParts parts;
    parts.defaultsPath = defaultsPath();
    // Spelled with "." and ".." so that it matches the target only once both paths are resolved;
    // comparing the plain strings would miss it. The slash after home checks that it makes no
    // difference.
    parts.executablePath = dir_.path() + QStringLiteral("/home/./Applications/../Applications/Zivo");
    parts.home = dir_.path() + QStringLiteral("/home/");
    ZivoPermissions there(messenger_.hostEnd(), std::move(parts));
    EXPECT_EQ(there.moveToApplications(), (EncodableMap{{"ok", false}, {"error", "Zivo is already there."}}));
}

// The real script: the program starts only once the caller has gone.
TEST(RelaunchScript, StartsTheProgramOnlyAfterTheCallerExits) {
    QTemporaryDir dir;
    const QString mark = dir.path() + QStringLiteral("/started");
    // A quote, a semicolon and spaces would break or change the script if the path were pasted
    // into its text; as $0 it stays one word.
    const QString program = dir.path() + QStringLiteral("/it's here; rm -rf x");
    QFile file(program);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The program's only act is to create the mark file, which shows that it was started.
    file.write(QStringLiteral("#!/bin/sh\ntouch '%1'\n").arg(mark).toUtf8());
    file.close();
    file.setPermissions(file.permissions() | QFileDevice::ExeOwner);

    // The caller lives until the test ends it, so a slow machine cannot let
    // it exit before the first look.
    QProcess caller;
    caller.start(QStringLiteral("/bin/sleep"), {QStringLiteral("60")});
    ASSERT_TRUE(caller.waitForStarted());
    ASSERT_TRUE(QProcess::startDetached(QStringLiteral("/bin/sh"),
                                        {QStringLiteral("-c"), relaunchScript(caller.processId()), program}));
    // Half a second covers more than one 0.2 s round of the script's loop, so a script that did
    // not wait would have left the mark by now.
    QThread::msleep(500);
    EXPECT_FALSE(QFile::exists(mark));
    caller.terminate();
    // Waiting also reaps the child. Until then the ended process would still be found by kill -0,
    // and the script would go on waiting.
    ASSERT_TRUE(caller.waitForFinished(5000));
    // Looks every 100 ms for at most 30 s and stops as soon as the mark is there.
    for (int i = 0; i < 300 && !QFile::exists(mark); ++i) QThread::msleep(100);
    EXPECT_TRUE(QFile::exists(mark));
}

}  // namespace
}  // namespace zivo::host
