// The keys card over the built zivo-backend, run by the manager as its child,
// on a data file with a damaged page.
#include "app/supervision/backend_manager.h"
#include "app/supervision/folder_copy.h"
#include "app/supervision/listening_socket_owner.h"
#include "app/supervision/views/backend_settings.h"
#include "platform/launch_agent/doubles/in_memory_launch_agent.h"
#include "testing/backend/backend_process.h"
#include "testing/backend/sqlite_pages.h"
#include "testing/qt/qt_test_support.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>

#include <unistd.h>

#include <gtest/gtest.h>

namespace zivo::supervision {
namespace {

using namespace std::chrono_literals;

// The built backend shipped in a bundle of its own, as the app ships it.
class DamagedFileCardTest : public ::testing::Test {
protected:
    // Lays out a bundle under the temporary root, with the binary at
    // backend/zivo-backend/zivo-backend and VERSION in backend. The home folder is placed under
    // the same root.
    DamagedFileCardTest() {
        const QString resources = root.path() + QStringLiteral("/bundle/Resources");
        const QString bundled = resources + QStringLiteral("/backend/zivo-backend");
        QDir().mkpath(bundled);
        const QString binary = QString::fromStdString(testing::defaultBackendBinary().string());
        QFile::copy(binary, bundled + QStringLiteral("/zivo-backend"));
        // The binary itself is asked for its version, so the VERSION file cannot drift from what
        // was built.
        QProcess versionOf;
        versionOf.start(binary, {QStringLiteral("--version")});
        versionOf.waitForFinished();
        QFile version(resources + QStringLiteral("/backend/VERSION"));
        EXPECT_TRUE(version.open(QIODevice::WriteOnly));
        version.write(versionOf.readAllStandardOutput().trimmed() + '\n');
        locations = BackendLocations::of({root.path() + QStringLiteral("/home"), {}, {}, {}, resources});
        // With a launch agent that does not answer, the manager runs the backend as its own child.
        agent->answers = false;
    }

    // Apart from the in-memory launch agent, the parts do real work: a real child process, HTTP
    // probes against the given port, and folder copies on disk. The clock runs at normal speed,
    // hence the long limits in the test.
    std::shared_ptr<BackendManager> makeManager(int port) {
        BackendAddress address;
        address.base = QUrl(QStringLiteral("http://127.0.0.1:%1").arg(port));
        address.testPort = port;
        return std::make_shared<BackendManager>(
            BackendManager::Parts{locations,
                                  address,
                                  agent,
                                  std::make_shared<platform::QtChildLauncher>(),
                                  std::make_shared<HttpBackendProbe>(address.base),
                                  WaitClock(),
                                  &listeningSocketOwnerOnThisMachine,
                                  unsigned(::getuid()),
                                  {},
                                  std::make_shared<platform::PidfdProcessEndWatch>(),
                                  &copyFolder,
                                  &freeSpaceIn});
    }

    // Reads the property that setBodyText() fills, because the label's own text is markup. The
    // label must exist, as the lookup is not checked.
    static QString plain(QWidget& card, const char* name) {
        return card.findChild<QLabel*>(QString::fromLatin1(name))->property("plain").toString();
    }

    QTemporaryDir root;
    BackendLocations locations;
    std::shared_ptr<platform::InMemoryLaunchAgent> agent = std::make_shared<platform::InMemoryLaunchAgent>();
};

TEST_F(DamagedFileCardTest, TheButtonLeavesAWorkingBackendThatServesTheNotesStillReadable) {
    // With bodies of 900 characters, 300 notes make at least 270,000 bytes, enough to spread over
    // many pages.
    constexpr int kNotes = 300;
    const std::filesystem::path data = locations.supportDir.toStdString();
    const std::filesystem::path file = data / "zivo.sqlite3";
    {
        testing::BackendProcess::Options options;
        options.dataDir = data;
        testing::BackendProcess backend(options);
        for (int i = 0; i < kNotes; ++i) {
            ASSERT_EQ(
                backend.post("/notes/save", {{"title", "Note " + std::to_string(i)}, {"body", std::string(900, 'w')}})
                    .status,
                200);
        }
        // The backend must have ended before the file is changed underneath it.
        backend.stop();
    }
    const auto pages = testing::leafPagesOf(file, "notes");
    // With more than ten pages, losing one costs only a part of the notes.
    ASSERT_GT(pages.size(), 10u);
    // A page from the middle leaves readable pages on both sides. Of 11 pages, index 5 is taken,
    // with five before and five after it.
    const testing::LeafPage damaged = pages[pages.size() / 2];
    testing::overwritePage(file, damaged.number);
    // Only the rows on the damaged page count as lost: if it held 4, then 296 notes would remain.
    const std::int64_t readable = kNotes - damaged.rows;

    const int port = testing::freeLoopbackPort();
    auto manager = makeManager(port);
    testing::runTask(manager->ensure(), 30s);
    ASSERT_TRUE(manager->dataProblem()) << manager->statusText().toStdString();
    int changed = 0;
    BackendSettings card(manager, [&changed] { ++changed; });
    auto* moveAside = card.findChild<QPushButton*>(QStringLiteral("moveAside"));
    // isHidden() is asked rather than isVisible(), which would be false for every child because
    // the card itself is never shown.
    ASSERT_FALSE(moveAside->isHidden());
    EXPECT_EQ(moveAside->text(), QStringLiteral("Move it aside and keep what can be read"));
    EXPECT_TRUE(plain(card, "problem").endsWith(QStringLiteral("Moving it aside keeps what can still be read.")));

    moveAside->click();
    // The callback is the last step of finish(), so once the count is 1 the labels and buttons are
    // final.
    ASSERT_TRUE(testing::waitUntil([&] { return changed == 1; }, 30s));
    const QString said = plain(card, "message");
    EXPECT_TRUE(said.startsWith(QStringLiteral("Zivo moved the damaged file to ")) &&
                said.contains(QStringLiteral(" and kept what could still be read: %1 notes").arg(readable)))
        << said.toStdString();
    EXPECT_TRUE(moveAside->isHidden());
    EXPECT_TRUE(manager->reach().serving);

    // Asks the backend directly, past the manager and the card, so the count comes from the
    // database now being served.
    const testing::HttpAnswer state = testing::rawHttp(
        port, "GET /state HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(port) + "\r\nConnection: close\r\n\r\n");
    ASSERT_EQ(state.status, 200) << state.body;
    EXPECT_EQ(state.json["notes"].size(), static_cast<std::size_t>(readable));
    // Disposed of before the event loop is pumped, so that the requests still under way can end
    // there.
    manager->dispose();
    // The card's and the manager's last requests end on the event loop, not
    // with the test, or their work outlives everything it holds.
    testing::pumpFor(2s);
}

}  // namespace
}  // namespace zivo::supervision
