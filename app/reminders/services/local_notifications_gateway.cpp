#include "app/reminders/services/local_notifications_gateway.h"

#include "app/base/local_zone.h"
#include "platform/files/atomic_file.h"

#include <QCryptographicHash>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <sys/stat.h>
#include <unistd.h>

namespace zivo::reminders {
namespace {

using platform::DateTimeComponents;

void logGatewayLine(const QString& line) {
    qWarning().noquote() << line;
}

std::optional<DateTimeComponents> repetitionFor(RepeatMatch match) {
    switch (match) {
        case RepeatMatch::none:
            return std::nullopt;
        case RepeatMatch::time:
            return DateTimeComponents::time;
        case RepeatMatch::dayOfWeekAndTime:
            return DateTimeComponents::dayOfWeekAndTime;
        case RepeatMatch::dayOfMonthAndTime:
            return DateTimeComponents::dayOfMonthAndTime;
        case RepeatMatch::dateAndTime:
            return DateTimeComponents::dateAndTime;
    }
    return std::nullopt;
}

QString vibrationLabel(VibrationPatternKind kind) {
    switch (kind) {
        case VibrationPatternKind::gentle:
            return QStringLiteral("Gentle");
        case VibrationPatternKind::buzz:
            return QStringLiteral("Buzz");
        case VibrationPatternKind::heartbeat:
            return QStringLiteral("Heartbeat");
        case VibrationPatternKind::alarm:
            return QStringLiteral("Alarm");
    }
    return QStringLiteral("Heartbeat");
}

std::vector<qint64> vibrationPattern(VibrationPatternKind kind) {
    switch (kind) {
        case VibrationPatternKind::gentle:
            return {0, 200, 300, 200};
        case VibrationPatternKind::buzz:
            return {0, 500, 200, 500, 200, 500};
        case VibrationPatternKind::heartbeat:
            return {0, 120, 100, 120, 600, 120, 100, 120};
        case VibrationPatternKind::alarm:
            return {0, 1000, 500, 1000, 500, 1000, 500, 1000};
    }
    return {};
}

// The folder for notification pictures, made private to this user. Nothing
// when it cannot be made so (for instance a link or another user's folder
// already sits at that path).
std::optional<QString> privateFolder(const QString& path) {
    if (!QDir().mkpath(path)) return std::nullopt;
    const QByteArray native = QFile::encodeName(path);
    struct stat info {};
    if (::lstat(native.constData(), &info) != 0 || !S_ISDIR(info.st_mode) || info.st_uid != ::geteuid())
        return std::nullopt;
    if ((info.st_mode & 0777) != 0700 && ::chmod(native.constData(), 0700) != 0) return std::nullopt;
    return path;
}

}  // namespace

LocalNotificationsGateway::LocalNotificationsGateway(platform::LocalNotificationsPlugin& plugin, Options options)
    : plugin_(plugin), options_(std::move(options)) {
    if (options_.attachmentFolder.isEmpty()) {
        options_.attachmentFolder =
            QStandardPaths::writableLocation(QStandardPaths::CacheLocation) + QStringLiteral("/notification-pictures");
    }
    if (!options_.timeZoneId) options_.timeZoneId = [] { return QTimeZone::systemTimeZoneId(); };
}

LocalNotificationsGateway::LocalNotificationsGateway(platform::LocalNotificationsPlugin& plugin)
    : LocalNotificationsGateway(plugin, Options{}) {}

void LocalNotificationsGateway::initTimezone() {
    const QByteArray id = options_.timeZoneId();
    if (zoneId_ == id) return;
    zoneId_ = id;
    // Built rather than looked up in the list of zones: Qt builds some zones
    // it does not list, such as "Etc/UTC".
    const QTimeZone zone = id.isEmpty() ? QTimeZone() : QTimeZone(id);
    if (!zone.isValid()) {
        logGatewayLine(
            QStringLiteral("Timezone lookup failed, using UTC: unknown time zone \"%1\"").arg(QString::fromUtf8(id)));
        zone_ = QTimeZone::utc();
        return;
    }
    zone_ = zone;
}

QString LocalNotificationsGateway::channelId(VibrationPatternKind kind) {
    return QStringLiteral("zivo_reminders_") + vibrationPatternName(kind);
}

platform::NotificationCategory LocalNotificationsGateway::reminderCategory() {
    return {kCategoryId,
            {{QStringLiteral("done"), QStringLiteral("Done"), false},
             {QStringLiteral("snooze"), QStringLiteral("Snooze 10 min"), false},
             {QStringLiteral("dismiss"), QStringLiteral("Dismiss"), true}},
            true};
}

QCoro::Task<std::optional<NotificationResponseData>> LocalNotificationsGateway::initialize(ResponseHandler onResponse) {
    initTimezone();
    platform::InitializationSettings settings;  // asks for no permission now; shows everything in front
    settings.categories.push_back(reminderCategory());
    // Named, not a temporary in the co_await: GCC 12 destroys a lambda
    // temporary there twice, and this one owns a copy of the handler.
    platform::LocalNotificationsPlugin::ResponseHandler forward =
        [onResponse = std::move(onResponse)](const platform::NotificationResponse& response) {
            if (onResponse) onResponse(NotificationResponseData{response.actionId, response.payload});
        };
    co_await plugin_.initialize(std::move(settings), std::move(forward));

    platform::LaunchDetails launch;
    try {
        launch = co_await plugin_.launchDetails();
    } catch (const std::exception& error) {
        logGatewayLine(QStringLiteral("LocalNotificationsGateway: launch details failed: ") +
                       QString::fromUtf8(error.what()));
        co_return std::nullopt;
    }
    if (!launch.didLaunchApp || !launch.response) co_return std::nullopt;
    co_return NotificationResponseData{launch.response->actionId, launch.response->payload};
}

QDateTime LocalNotificationsGateway::zoned(LocalDateTime time) const {
    // The instant as the app's own zone rules read it (a skipped time moved
    // forward, the later showing of a repeated one kept), to the second.
    const Instant instant = LocalZone(zone_).toInstant(time.withoutFraction());
    return QDateTime::fromSecsSinceEpoch(std::chrono::floor<std::chrono::seconds>(instant).time_since_epoch().count(),
                                         zone_);
}

platform::NotificationDetails LocalNotificationsGateway::details(const PlannedNotification& n, const BuddySettings& s,
                                                                 const std::optional<QString>& attachmentPath) const {
    platform::NotificationDetails d;
    d.presentAlert = true;
    d.presentBanner = true;
    d.presentList = true;
    d.presentSound = s.soundsOn();
    if (s.soundsOn()) d.sound = options_.soundName;
    d.attachmentPath = attachmentPath;
    d.threadIdentifier = n.reminderId;
    d.categoryIdentifier = kCategoryId;
    d.interruptionLevel = platform::InterruptionLevel::timeSensitive;

    const VibrationPatternKind kind = n.isAlarm ? VibrationPatternKind::alarm : s.vibrationPattern();
    const QString label = vibrationLabel(kind);
    d.channelId = channelId(kind);
    d.channelName = QStringLiteral("Reminders (") + label + QStringLiteral(" vibration)");
    d.channelDescription = QStringLiteral("Zivo reminders with the ") + label + QStringLiteral(" vibration");
    d.vibrationPatternMs = vibrationPattern(kind);
    return d;
}

QCoro::Task<std::optional<QString>> LocalNotificationsGateway::attachmentFor(PlannedNotification n) {
    if (!options_.snapshotFor) co_return std::nullopt;
    std::optional<QString> source;
    try {
        source = co_await options_.snapshotFor(n.reminderId);
    } catch (...) {
        co_return std::nullopt;
    }
    if (!source || !QFileInfo(*source).isFile()) co_return std::nullopt;
    const auto folder = privateFolder(options_.attachmentFolder);
    if (!folder) co_return std::nullopt;
    QFile picture(*source);
    if (!picture.open(QIODevice::ReadOnly)) co_return std::nullopt;
    const QByteArray bytes = picture.readAll();
    // Each notification owns its copy, so removing one never breaks another.
    // The copy is named after its content as well and only ever appears
    // whole (written aside, then renamed): another Zivo process of this user
    // scheduling the same notification with another picture writes a file of
    // its own, and one with the same picture finds this one, so a
    // notification never shows a missing, half-written or foreign picture.
    const QString digest = QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
    const QString target = *folder + QStringLiteral("/zivo_attach_%1_%2.png").arg(n.id).arg(digest.left(16));
    if (!QFileInfo(target).isFile() && platform::replaceFileAtomically(target, bytes)) co_return std::nullopt;
    co_return target;
}

QCoro::Task<void> LocalNotificationsGateway::schedule(PlannedNotification n, BuddySettings s) {
    initTimezone();
    const std::optional<QString> attachment = co_await attachmentFor(n);

    platform::ScheduleRequest request;
    request.id = n.id;
    request.title = n.title;
    request.body = n.body;
    request.at = zoned(n.time);
    request.payload = n.payload();
    request.repeat = repetitionFor(n.match);
    request.details = details(n, s, attachment);
    request.mode = platform::ScheduleMode::exactAllowWhileIdle;

    bool exactRefused = false;
    try {
        co_await plugin_.zonedSchedule(request);
    } catch (const platform::NotificationPluginError& error) {
        if (error.code() != QStringLiteral("exact_alarms_not_permitted")) throw;
        exactRefused = true;
    }
    if (exactRefused) {
        request.mode = platform::ScheduleMode::inexactAllowWhileIdle;
        co_await plugin_.zonedSchedule(request);
    }
}

QCoro::Task<void> LocalNotificationsGateway::cancel(int id) {
    co_await plugin_.cancel(id);
}

}  // namespace zivo::reminders
