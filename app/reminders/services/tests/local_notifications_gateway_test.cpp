/*
 * Drives LocalNotificationsGateway against a plug-in that keeps everything in memory and checks
 * what arrives there: the category and the answers, the instant in the chosen zone, sound and
 * channel, and the picture copies. Most tests go through scheduleWith(), which builds a fresh
 * gateway from the given options, schedules one fixed reminder and returns the last request the
 * plug-in holds. The gateways of one test share the plug-in and the temporary folder, so two of
 * them can stand for two processes.
 */
#include "app/reminders/services/local_notifications_gateway.h"
#include "app/reminders/plan/notification_slots.h"
#include "testing/qt/qt_test_support.h"

#include "platform/notifications/in_memory_notifications_plugin.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <sys/stat.h>

namespace zivo::testing {

using namespace zivo::reminders;
namespace {

using platform::InMemoryNotificationsPlugin;

// Takes the path by value, so the coroutine owns it and does not depend on the caller's string.
QCoro::Task<std::optional<QString>> snapshotAt(std::optional<QString> path) {
    co_return path;
}

// The time is a wall time without a zone; the gateway under test decides which instant 09:00 is.
// The id 123456 comes back in the names of the picture copies.
PlannedNotification planned(bool isAlarm = false) {
    return PlannedNotification{123456,
                               QStringLiteral("r1"),
                               NotificationKind::main,
                               *LocalDateTime::parse(u"2026-06-17T09:00:00"),
                               RepeatMatch::time,
                               QStringLiteral("Tea"),
                               QStringLiteral("Psst! Tea!"),
                               0,
                               isAlarm};
}

// A failed stat leaves the zeroed struct and gives mode 0, which no test expects.
mode_t modeOf(const QString& path) {
    struct stat info {};
    ::stat(QFile::encodeName(path).constData(), &info);
    return info.st_mode & 0777;
}

class Gateway : public ::testing::Test {
protected:
    void SetUp() override { ensureQtApp(); }

    // The gateway lives only for this call, while the plug-in keeps the request. The request is
    // returned by value, so a later schedule in the same test cannot change one already in hand.
    platform::ScheduleRequest scheduleWith(LocalNotificationsGateway::Options options, const BuddySettings& settings,
                                           bool isAlarm = false) {
        LocalNotificationsGateway gateway(plugin, std::move(options));
        runTask(gateway.schedule(planned(isAlarm), settings));
        return plugin.scheduled().back();
    }

    LocalNotificationsGateway::Options options() {
        LocalNotificationsGateway::Options o;
        // Set explicitly, since an empty folder name would make the gateway write into the app's
        // cache.
        o.attachmentFolder = dir.path() + QStringLiteral("/pictures");
        return o;
    }

    QString pictureFile(const QString& name, const QByteArray& bytes) const {
        const QString path = dir.path() + u'/' + name;
        QFile file(path);
        // A short write counts as a failure too; otherwise a later comparison of contents would
        // mislead.
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
            ADD_FAILURE() << "cannot write " << path.toStdString();
        return path;
    }

    // A file that cannot be opened reads as empty, so the tests compare with contents that are not
    // empty.
    static QByteArray contentOf(const QString& path) {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // Declared in the fixture, so it outlives the gateways, which hold it by reference.
    InMemoryNotificationsPlugin plugin{[] { return QDateTime::currentDateTime(); }};
    QTemporaryDir dir;
};

TEST_F(Gateway, InitializeRegistersTheReminderCategoryAndAsksNoPermission) {
    LocalNotificationsGateway gateway(plugin, options());
    std::vector<NotificationResponseData> responses;
    // Nothing is returned because no notification launched the app; later answers go to the
    // handler instead.
    EXPECT_EQ(runTask(gateway.initialize([&](const NotificationResponseData& r) { responses.push_back(r); })),
              std::nullopt);
    const auto& settings = *plugin.initializedWith();
    EXPECT_FALSE(settings.requestAlertPermission || settings.requestSoundPermission || settings.requestBadgePermission);
    ASSERT_EQ(settings.categories.size(), 1u);
    const auto& category = settings.categories.front();
    EXPECT_EQ(category.id, QStringLiteral("zivo_reminder"));
    ASSERT_EQ(category.actions.size(), 3u);
    EXPECT_EQ(category.actions[1].id, QStringLiteral("snooze"));
    EXPECT_EQ(category.actions[1].title, QStringLiteral("Snooze 10 min"));
    EXPECT_TRUE(category.actions[2].destructive);

    // The answer passes through the gateway's forwarding handler, which carries over the action
    // and the payload unchanged.
    plugin.respond({QStringLiteral("dismiss"), QStringLiteral("{}")});
    EXPECT_EQ(responses, (std::vector<NotificationResponseData>{{QStringLiteral("dismiss"), QStringLiteral("{}")}}));
}

TEST_F(Gateway, SchedulesInTheLocalZoneAndFallsBackToUtcForAnUnknownOne) {
    auto tokyo = options();
    tokyo.timeZoneId = [] { return QByteArray("Asia/Tokyo"); };
    const auto inTokyo = scheduleWith(tokyo, BuddySettings{});
    // 09:00 in Tokyo, nine hours ahead of UTC, is midnight UTC; the same wall time below falls
    // back to 09:00 UTC.
    EXPECT_EQ(inTokyo.at, QDateTime(QDate(2026, 6, 17), QTime(9, 0), QTimeZone("Asia/Tokyo")));
    EXPECT_EQ(inTokyo.repeat, platform::DateTimeComponents::time);
    EXPECT_EQ(inTokyo.payload, QStringLiteral(R"({"reminderId":"r1","nudgeLevel":0,"kind":"main"})"));

    LogCapture log;
    auto unknown = options();
    unknown.timeZoneId = [] { return QByteArray("Mars/Olympus_Mons"); };
    const auto inUtc = scheduleWith(unknown, BuddySettings{});
    EXPECT_EQ(inUtc.at, QDateTime(QDate(2026, 6, 17), QTime(9, 0), QTimeZone::utc()));
    // One schedule looks the zone up once, so the failure is logged once.
    EXPECT_EQ(log.countStartingWith(QStringLiteral("Timezone lookup failed, using UTC: ")), 1);

    // A zone Qt builds but does not list is a zone, not a failed lookup.
    auto etc = options();
    etc.timeZoneId = [] { return QByteArray("Etc/UTC"); };
    EXPECT_EQ(scheduleWith(etc, BuddySettings{}).at.toUTC(),
              QDateTime(QDate(2026, 6, 17), QTime(9, 0), QTimeZone::utc()));
    // Still the one line from the unknown zone: this lookup added none.
    EXPECT_EQ(log.countStartingWith(QStringLiteral("Timezone lookup failed, using UTC: ")), 1);
}

// The system is given the instant the app means: a skipped time moved
// forward, each showing of a repeated hour its own instant.
TEST_F(Gateway, SchedulesTheInstantMeantAcrossTheClocksChanges) {
    auto london = options();
    london.timeZoneId = [] { return QByteArray("Europe/London"); };
    // One gateway serves all three cases, as the zone stays the same.
    LocalNotificationsGateway gateway(plugin, std::move(london));
    const LocalZone zone{QTimeZone("Europe/London")};
    struct Case {
        // On 29 March clocks go from 01:00 to 02:00, so 01:30 is skipped and becomes 02:30 summer
        // time, 01:30 UTC. On 25 October 01:00 comes twice: without an offset the first showing is
        // meant, 00:00 UTC, and the offset +00:00 picks the second, 01:00 UTC.
        const char* wall;
        const char* utc;
    } cases[] = {{"2026-03-29T01:30:00", "2026-03-29T01:30:00Z"},
                 {"2026-10-25T01:00:00", "2026-10-25T00:00:00Z"},
                 {"2026-10-25T01:00:00+00:00", "2026-10-25T01:00:00Z"}};
    for (const auto& c : cases) {
        PlannedNotification n = planned();
        // Parsed with the zone, so that the offset in the third case can select the later showing.
        n.time = *LocalDateTime::parse(QString::fromLatin1(c.wall), zone);
        runTask(gateway.schedule(n, BuddySettings{}));
        EXPECT_EQ(plugin.scheduled().back().at.toUTC(), QDateTime::fromString(QString::fromLatin1(c.utc), Qt::ISODate))
            << c.wall;
    }
}

TEST_F(Gateway, AlarmsUseTheAlarmChannelAndSoundFollowsTheSettings) {
    BuddySettings::Fields fields;
    // Sounds off must clear both the flag and the sound's name.
    fields.soundsOn = false;
    fields.vibrationPattern = VibrationPatternKind::gentle;
    const auto ordinary = scheduleWith(options(), BuddySettings(fields));
    EXPECT_FALSE(ordinary.details.sound.has_value());
    EXPECT_FALSE(ordinary.details.presentSound);
    EXPECT_EQ(ordinary.details.channelId, QStringLiteral("zivo_reminders_gentle"));
    EXPECT_EQ(ordinary.details.channelName, QStringLiteral("Reminders (Gentle vibration)"));

    // The alarm flag takes precedence over the pattern in the settings, and default settings have
    // sounds on.
    const auto alarm = scheduleWith(options(), BuddySettings{}, true);
    EXPECT_EQ(alarm.details.sound, QStringLiteral("zivo_voice.caf"));
    EXPECT_EQ(alarm.details.channelId, QStringLiteral("zivo_reminders_alarm"));
    EXPECT_EQ(alarm.details.channelDescription, QStringLiteral("Zivo reminders with the Alarm vibration"));
    EXPECT_EQ(alarm.details.vibrationPatternMs, (std::vector<qint64>{0, 1000, 500, 1000, 500, 1000, 500, 1000}));
    EXPECT_EQ(alarm.details.interruptionLevel, platform::InterruptionLevel::timeSensitive);
}

TEST_F(Gateway, PicturesAreCopiedIntoAPrivateFolderPerNotification) {
    const QString picture = pictureFile(QStringLiteral("buddy.png"), "png bytes");
    auto withPicture = options();
    ASSERT_TRUE(QDir().mkpath(withPicture.attachmentFolder));
    // The folder starts out as 0705, readable by others, so the 0700 expected below shows that the
    // gateway tightens a folder that already exists.
    QFile::setPermissions(withPicture.attachmentFolder, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                            QFileDevice::ExeOwner | QFileDevice::ReadOther |
                                                            QFileDevice::ExeOther);
    withPicture.snapshotFor = [picture](QString) { return snapshotAt(picture); };
    const auto request = scheduleWith(withPicture, BuddySettings{});

    ASSERT_TRUE(request.details.attachmentPath.has_value());
    const QString copy = *request.details.attachmentPath;
    EXPECT_EQ(QFileInfo(copy).absolutePath(), withPicture.attachmentFolder);
    // The notification's id comes first in the name; the part after it comes from a hash of the
    // picture's bytes.
    EXPECT_TRUE(QFileInfo(copy).fileName().startsWith(QStringLiteral("zivo_attach_123456_"))) << copy.toStdString();
    EXPECT_EQ(modeOf(withPicture.attachmentFolder), mode_t(0700));
    EXPECT_EQ(modeOf(copy), mode_t(0600));
    EXPECT_EQ(contentOf(copy), QByteArray("png bytes"));

    auto missing = options();
    // The path names no file, so the notification is still scheduled, only without a picture.
    missing.snapshotFor = [this](QString) { return snapshotAt(dir.path() + QStringLiteral("/none.png")); };
    EXPECT_FALSE(scheduleWith(missing, BuddySettings{}).details.attachmentPath.has_value());
    auto none = options();
    none.snapshotFor = [](QString) { return snapshotAt(std::nullopt); };
    EXPECT_FALSE(scheduleWith(none, BuddySettings{}).details.attachmentPath.has_value());
}

// Two Zivo processes of one user scheduling the same notification, each
// with the buddy as it dresses him: neither's picture is replaced or removed
// by the other's, and the same picture is one file.
TEST_F(Gateway, AnotherProcessSchedulingTheSameNotificationLeavesThisPictureAlone) {
    // Different bytes give different hashes, which is what keeps the two copies apart.
    const QString witch = pictureFile(QStringLiteral("witch.png"), "witch png");
    const QString pirate = pictureFile(QStringLiteral("pirate.png"), "pirate png");
    auto first = options();
    first.snapshotFor = [witch](QString) { return snapshotAt(witch); };
    auto second = options();
    second.snapshotFor = [pirate](QString) { return snapshotAt(pirate); };

    // All three requests carry the same id, so only the content part of the file names can differ.
    const auto fromFirst = scheduleWith(first, BuddySettings{}).details.attachmentPath;
    const auto fromSecond = scheduleWith(second, BuddySettings{}).details.attachmentPath;
    const auto firstAgain = scheduleWith(first, BuddySettings{}).details.attachmentPath;
    ASSERT_TRUE(fromFirst && fromSecond && firstAgain);
    EXPECT_NE(*fromFirst, *fromSecond);
    // The third schedule finds the first copy in place and reuses it, so three schedules leave two
    // files.
    EXPECT_EQ(*firstAgain, *fromFirst);
    // Read after all three schedules, so a copy overwritten by a later one would show here.
    EXPECT_EQ(contentOf(*fromFirst), QByteArray("witch png"));
    EXPECT_EQ(contentOf(*fromSecond), QByteArray("pirate png"));
    // Nothing half written is left beside them.
    EXPECT_EQ(QDir(first.attachmentFolder).entryList(QDir::Files).size(), 2);
}

}  // namespace
}  // namespace zivo::testing
