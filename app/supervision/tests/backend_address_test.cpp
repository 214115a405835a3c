/*
 * Checks the address, folder, socket-owner and control-group helpers on literal text and paths, so
 * that no backend has to run. Each test gives accepted input first and then near misses, which
 * show how strict the match is.
 */
#include "app/supervision/backend_address.h"
#include "app/supervision/backend_locations.h"
#include "app/supervision/listening_socket_owner.h"
#include "app/supervision/service_process.h"

#include <gtest/gtest.h>

namespace zivo::supervision {
namespace {

TEST(BackendAddressFor, TakesOnlyALoopbackPort) {
    // No override and an empty one mean the same: the usual address, with no test port set.
    const auto usual = std::get<BackendAddress>(backendAddressFor(std::nullopt));
    EXPECT_EQ(usual.base, QUrl(QStringLiteral("http://127.0.0.1:8766")));
    EXPECT_FALSE(usual.testPort);
    EXPECT_FALSE(std::get<BackendAddress>(backendAddressFor(QString())).testPort);

    // The trailing slash is dropped from the base, and the port is reported both as the test port
    // and by port().
    const auto moved = std::get<BackendAddress>(backendAddressFor(QStringLiteral("http://localhost:41000/")));
    EXPECT_EQ(moved.base, QUrl(QStringLiteral("http://localhost:41000")));
    EXPECT_EQ(moved.testPort, 41000);
    EXPECT_EQ(moved.port(), 41000);

    // Each entry breaks one rule: a host off loopback, https, no port, port 0, a user name, a
    // path, no scheme, and a host that merely begins with 127.0.0.1.
    for (const char* bad : {"http://10.0.0.2:41000", "https://127.0.0.1:41000", "http://127.0.0.1",
                            "http://127.0.0.1:0", "http://user@127.0.0.1:41000", "http://127.0.0.1:41000/api",
                            "127.0.0.1:41000", "http://127.0.0.1.evil.example:41000"}) {
        const auto refused = backendAddressFor(QString::fromUtf8(bad));
        ASSERT_TRUE(std::holds_alternative<QString>(refused)) << bad;
        EXPECT_EQ(std::get<QString>(refused),
                  QStringLiteral("ZIVO_TEST_BACKEND_BASE must be http://127.0.0.1:PORT or http://localhost:PORT"));
    }
}

TEST(BackendLocations, FollowTheXdgFoldersAndTheBundle) {
    // The five values are home, data, config, state and resources; the three empty ones fall back
    // to folders under home.
    const auto standard = BackendLocations::of({"/home/u", "", "", "", "/opt/Zivo/Resources"});
    EXPECT_EQ(standard.supportDir, "/home/u/.local/share/Zivo");
    EXPECT_EQ(standard.envPath, "/home/u/.local/share/Zivo/.env");
    EXPECT_EQ(standard.removedMarker, "/home/u/.local/share/Zivo/.helper-removed");
    EXPECT_EQ(standard.unitPath, "/home/u/.config/systemd/user/com.zivo.backend.service");
    EXPECT_EQ(standard.logPath, "/home/u/.local/state/Zivo/backend.log");
    EXPECT_EQ(standard.installedExecutable("1.2.0+dev"),
              "/home/u/.local/share/Zivo/runtime/1.2.0+dev/zivo-backend/zivo-backend");
    // Staging lies beside the installed version in the runtime folder, so RuntimeCopy can put a
    // finished copy in place with a rename.
    EXPECT_EQ(standard.stagingFolder("1.2.0+dev"), "/home/u/.local/share/Zivo/runtime/.staging-1.2.0+dev");
    EXPECT_EQ(standard.bundledExecutable(), "/opt/Zivo/Resources/backend/zivo-backend/zivo-backend");
    EXPECT_EQ(standard.versionFile, "/opt/Zivo/Resources/backend/VERSION");

    // Absolute overrides are used as given, but the relative state folder is ignored and the log
    // stays under home.
    const auto moved = BackendLocations::of({"/home/u", "/d", "/c", "relative/state", "/r"});
    EXPECT_EQ(moved.supportDir, "/d/Zivo");
    EXPECT_EQ(moved.unitPath, "/c/systemd/user/com.zivo.backend.service");
    EXPECT_EQ(moved.logPath, "/home/u/.local/state/Zivo/backend.log");
}

TEST(ListeningSocketOwner, ReadsTheListenerOfThePort) {
    const QString table = QStringLiteral(
        "  sl  local_address rem_address   st tx_queue rx_queue tr tm->when retrnsmt   uid  timeout inode\n"
        "   0: 0100007F:223E 00000000:0000 0A 00000000:00000000 00:00000000 00000000  1001        0 1 1\n"
        "   1: 0100007F:A0F0 0100007F:223E 01 00000000:00000000 00:00000000 00000000  1000        0 2 1\n"
        "   2: 00000000:1F90 00000000:0000 0A 00000000:00000000 00:00000000 00000000     0        0 3 1\n"
        "   3: 0200000A:0050 00000000:0000 0A 00000000:00000000 00:00000000 00000000    33        0 4 1\n");
    EXPECT_EQ(listeningSocketOwner(table, 8766), 1001u);
    EXPECT_EQ(listeningSocketOwner(table, 8080), 0u);  // every address
    EXPECT_FALSE(listeningSocketOwner(table, 41200));  // only a connection from that port
    EXPECT_FALSE(listeningSocketOwner(table, 80));     // another interface
    EXPECT_FALSE(listeningSocketOwner(QStringLiteral("garbage\n1 2 3\n"), 8766));
}

// The service's processes sit in a control group named after its unit.
TEST(CgroupInUnit, FindsTheUnitAmongThePathsFolders) {
    const QString unit = QStringLiteral("com.zivo.backend.service");
    EXPECT_TRUE(cgroupInUnit(
        QStringLiteral("0::/user.slice/user-1000.slice/user@1000.service/app.slice/com.zivo.backend.service\n"), unit));
    // With several lines, one match is enough: the first line here names no unit and the second
    // does.
    EXPECT_TRUE(cgroupInUnit(QStringLiteral("12:pids:/user.slice\n1:name=systemd:/user.slice/user@1000.service/"
                                            "com.zivo.backend.service\n"),
                             unit));
    // A terminal's backend, a unit of a similar name, nothing readable.
    EXPECT_FALSE(cgroupInUnit(
        QStringLiteral("0::/user.slice/user-1000.slice/user@1000.service/app.slice/vte-spawn-1.scope\n"), unit));
    // Folders are compared whole, so a name that merely starts with the unit's name does not
    // match.
    EXPECT_FALSE(cgroupInUnit(QStringLiteral("0::/user.slice/com.zivo.backend.service.old\n"), unit));
    EXPECT_FALSE(cgroupInUnit(QString(), unit));
}

}  // namespace
}  // namespace zivo::supervision
