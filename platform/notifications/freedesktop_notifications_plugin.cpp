/*
 * Holds scheduled notifications in a table and sends them over D-Bus when their time comes.
 * Scheduling and cancelling change the table and rearm a single-shot timer for the earliest entry;
 * at its time-out fireDue moves what is due to the outbox, which deliverQueued empties one by one
 * through deliver. What the server accepted is filed under the server's id, because its signals
 * name a notification only by that id. Presses are passed to the notification centre, whose
 * delegate this object is, and they arrive only after initialize has connected the signals.
 */
#include "platform/notifications/freedesktop_notifications_plugin.h"

#include "platform/notifications/repeat_matching.h"

#include <QCoro/QCoroDBus>
#include <QDBusMessage>
#include <QDBusReply>
#include <QDebug>
#include <QPointer>
#include <QUrl>
#include <QVariantMap>

#include <algorithm>

namespace zivo::platform {
namespace {

const QString kService = QStringLiteral("org.freedesktop.Notifications");
const QString kPath = QStringLiteral("/org/freedesktop/Notifications");
const QString kInterface = QStringLiteral("org.freedesktop.Notifications");
// The key that stands for a click on the notification itself; it is left out of the response, so
// actionId stays unset.
const QString kDefaultAction = QStringLiteral("default");

QDBusMessage notificationsCall(const QString& method) {
    return QDBusMessage::createMethodCall(kService, kPath, kInterface, method);
}

// The service reads a subset of HTML in the body when it has "body-markup".
QString escapeMarkup(const QString& text) {
    return text.toHtmlEscaped();
}

uchar urgencyFor(InterruptionLevel level) {
    switch (level) {
        case InterruptionLevel::passive:
            return 0;
        case InterruptionLevel::active:
            return 1;
        // Only critical notifications get past "do not disturb" on Linux desktops,
        // which is what a time-sensitive reminder asks for.
        case InterruptionLevel::timeSensitive:
        case InterruptionLevel::critical:
            return 2;
    }
    // Reached only by a value outside the enumerators, which then counts as active.
    return 1;
}

void logFailure(const QString& operation, const QString& error) {
    qWarning().noquote() << QStringLiteral("FreedesktopNotifications: %1 failed: %2").arg(operation, error);
}

}  // namespace

// centre_ is bound from options_, which is declared earlier and so already built. The centre must
// outlive this object, since the destructor still asks it for its delegate.
FreedesktopNotificationsPlugin::FreedesktopNotificationsPlugin(QDBusConnection connection, Options options,
                                                               QObject* parent)
    : QObject(parent),
      connection_(std::move(connection)),
      options_(std::move(options)),
      centre_(options_.centre != nullptr ? *options_.centre : NotificationCentre::current()) {
    centre_.setDelegate(this);
    timer_.setSingleShot(true);
    // Qt's default coarse timer may be off by 5 %, which is three seconds on a wait of 60.
    timer_.setTimerType(Qt::PreciseTimer);
    // fireDue must come first: it removes the due entries or moves them on, whereas rearm would
    // otherwise find them in the past and set a wait of 0.
    connect(&timer_, &QTimer::timeout, this, [this] {
        fireDue();
        rearm();
    });
}

FreedesktopNotificationsPlugin::FreedesktopNotificationsPlugin(QDBusConnection connection, QObject* parent)
    : FreedesktopNotificationsPlugin(std::move(connection), Options{}, parent) {}

FreedesktopNotificationsPlugin::~FreedesktopNotificationsPlugin() {
    // Another object may have become the delegate since; its place is left alone.
    if (centre_.delegate() == this) {
        centre_.setDelegate(nullptr);
    }
}

QDateTime FreedesktopNotificationsPlugin::now() const {
    return options_.now ? options_.now() : QDateTime::currentDateTime();
}

// Asks the bus itself whether the name has an owner. A service that is installed but not running
// therefore counts as absent, and so does everything while the bus is not connected.
QCoro::Task<bool> FreedesktopNotificationsPlugin::requestPermission() {
    if (!connection_.isConnected()) co_return false;
    QDBusMessage ask =
        QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
                                       QStringLiteral("org.freedesktop.DBus"), QStringLiteral("NameHasOwner"));
    ask << kService;
    const QDBusReply<bool> reply = co_await connection_.asyncCall(ask);
    if (!reply.isValid()) {
        logFailure(QStringLiteral("requestPermission"), reply.error().message());
        co_return false;
    }
    co_return reply.value();
}

QCoro::Task<bool> FreedesktopNotificationsPlugin::initialize(InitializationSettings settings,
                                                             ResponseHandler onResponse) {
    settings_ = std::move(settings);
    onResponse_ = std::move(onResponse);
    // A later call replaces the settings and the handler but does not connect again. Without a bus
    // connection the flag stays false, so a later call can still connect.
    if (!connected_ && connection_.isConnected()) {
        // Any sender: the server may start after us, and ids of notifications
        // we did not show are ignored anyway.
        connection_.connect(QString(), kPath, kInterface, QStringLiteral("ActionInvoked"), this,
                            SLOT(onActionInvoked(uint, QString)));
        connection_.connect(QString(), kPath, kInterface, QStringLiteral("NotificationClosed"), this,
                            SLOT(onNotificationClosed(uint, uint)));
        connected_ = true;
    }
    co_return true;
}

QCoro::Task<LaunchDetails> FreedesktopNotificationsPlugin::launchDetails() {
    // A freedesktop notification cannot start the app.
    co_return LaunchDetails{};
}

QCoro::Task<void> FreedesktopNotificationsPlugin::zonedSchedule(ScheduleRequest request) {
    if (!request.at.isValid()) {
        throw NotificationPluginError(QStringLiteral("invalid_date"), QStringLiteral("no valid fire time"));
    }
    // The time and the id are copied out before the request is moved into the table. An entry
    // already waiting under the same id is replaced.
    const QDateTime first = request.at;
    const int id = request.id;
    table_[id] = Pending{std::move(request), first};
    rearm();
    co_return;
}

// A notification may be waiting in the table, queued in the outbox or already on screen, so each
// of the three is searched for the id.
QCoro::Task<void> FreedesktopNotificationsPlugin::cancel(int id) {
    table_.erase(id);
    std::erase_if(outbox_, [id](const ScheduleRequest& queued) { return queued.id == id; });
    closeShown(id);
    rearm();
    co_return;
}

// shown_ is keyed by the server's id, so finding our own id takes a walk over the entries.
void FreedesktopNotificationsPlugin::closeShown(int id) {
    for (auto it = shown_.begin(); it != shown_.end();) {
        if (it->second.id != id) {
            ++it;
            continue;
        }
        QDBusMessage call = notificationsCall(QStringLiteral("CloseNotification"));
        call << it->first;
        // Nothing waits for the answer: a notification already gone is fine.
        connection_.asyncCall(call);
        it = shown_.erase(it);
    }
}

void FreedesktopNotificationsPlugin::rearm() {
    timer_.stop();
    if (table_.empty()) return;
    QDateTime next;
    for (const auto& [id, pending] : table_) {
        if (!next.isValid() || pending.nextFire < next) next = pending.nextFire;
    }
    // With the next time five minutes away and a maxStep of 60 s, the timer runs for 60000 ms,
    // fireDue finds nothing due, and the wait is worked out again. A time already past gives a
    // negative number, which is raised to 0.
    const qint64 wait = std::clamp<qint64>(now().msecsTo(next), 0, options_.maxStep.count());
    timer_.start(static_cast<int>(wait));
}

void FreedesktopNotificationsPlugin::fireDue() {
    const QDateTime current = now();
    // Several fall due together after a suspend or a clock set forward: they
    // are shown in the order of their times, not of their ids.
    std::vector<Pending> due;
    for (auto it = table_.begin(); it != table_.end();) {
        Pending& pending = it->second;
        if (pending.nextFire > current) {
            ++it;
            continue;
        }
        // Copied before nextFire moves on, because the sort below needs the time that was missed.
        due.push_back(pending);
        // A repeating notification missed while the machine slept is shown
        // once, then goes on at its next matching time.
        if (auto next = nextMatchingTime(pending.request.at, pending.request.repeat, current)) {
            pending.nextFire = *next;
            ++it;
        } else {
            it = table_.erase(it);
        }
    }
    // The table runs by id: if id 3 was due at 10:00 and id 7 at 09:00, the loop collects 3, 7 and
    // the sort makes it 7, 3. Equal times keep the order of their ids.
    std::stable_sort(due.begin(), due.end(),
                     [](const Pending& a, const Pending& b) { return a.nextFire < b.nextFire; });
    for (auto& pending : due) outbox_.push_back(std::move(pending.request));
    // A delivery already running picks up the new entries itself, as it looks at the outbox after
    // each one; a second would break the order. The task is not awaited: a QCoro task starts at
    // once and runs on without its handle.
    if (!outbox_.empty() && !delivering_) deliverQueued();
}

QCoro::Task<void> FreedesktopNotificationsPlugin::deliverQueued() {
    const QPointer<FreedesktopNotificationsPlugin> self(this);
    delivering_ = true;
    while (!outbox_.empty()) {
        // Taken out before the await, because the outbox can change while the coroutine is
        // suspended.
        ScheduleRequest request = std::move(outbox_.front());
        outbox_.pop_front();
        try {
            co_await deliver(std::move(request));
        } catch (const std::exception& error) {
            // One that could not be shown keeps none of the others back.
            if (self) logFailure(QStringLiteral("deliver"), QString::fromUtf8(error.what()));
        }
        // Must come before the loop condition, which reads a member of an object that may be
        // destroyed by now.
        if (!self) co_return;
    }
    delivering_ = false;
}

// Keys and labels alternate in one flat list: an action with id "done" and title "Done" gives
// default, Open, done, Done. An unknown category leaves just the first pair.
QStringList FreedesktopNotificationsPlugin::actionsFor(const QString& categoryId) const {
    QStringList actions{kDefaultAction, QStringLiteral("Open")};
    for (const auto& category : settings_.categories) {
        if (category.id != categoryId) continue;
        for (const auto& action : category.actions) actions << action.id << action.title;
    }
    return actions;
}

QCoro::Task<void> FreedesktopNotificationsPlugin::deliver(ScheduleRequest request) {
    const QString operation = QStringLiteral("deliver %1").arg(request.id);
    // The plug-in may be gone by the time the bus answers.
    const QPointer<FreedesktopNotificationsPlugin> self(this);
    // Asked at each delivery, so the text and the actions suit the server running at that moment.
    const QDBusMessage capsReply = co_await connection_.asyncCall(notificationsCall(QStringLiteral("GetCapabilities")));
    if (!self) co_return;
    if (capsReply.type() == QDBusMessage::ErrorMessage) {
        logFailure(operation, capsReply.errorMessage());
        co_return;
    }
    // A reply without arguments gives an empty list, so the text goes out unescaped and no actions
    // are offered.
    const QStringList caps = capsReply.arguments().value(0).toStringList();
    const bool markup = caps.contains(QStringLiteral("body-markup"));

    QVariantMap hints;
    // The urgency hint is a byte on the bus; a plain int in the variant would be sent as another
    // D-Bus type.
    hints.insert(QStringLiteral("urgency"), QVariant::fromValue<uchar>(urgencyFor(request.details.interruptionLevel)));
    if (!request.details.presentSound) hints.insert(QStringLiteral("suppress-sound"), true);
    if (request.details.attachmentPath) {
        hints.insert(QStringLiteral("image-path"), QUrl::fromLocalFile(*request.details.attachmentPath).toString());
    }

    // Zero asks for a new notification. If the same id is still on screen, as with a repeating
    // one, its server id is passed so that the new one takes its place.
    uint replaces = 0;
    for (const auto& [serverId, shown] : shown_) {
        if (shown.id == request.id) replaces = serverId;
    }

    QDBusMessage call = notificationsCall(QStringLiteral("Notify"));
    // Notify takes its arguments by position: the empty string is the icon, and -1 leaves the
    // display time to the server.
    call << options_.appName << replaces << QString() << (markup ? escapeMarkup(request.title) : request.title)
         << (markup ? escapeMarkup(request.body) : request.body)
         << (caps.contains(QStringLiteral("actions")) ? actionsFor(request.details.categoryIdentifier) : QStringList())
         << hints << int(-1);
    const QDBusMessage reply = co_await connection_.asyncCall(call);
    if (!self) co_return;
    if (reply.type() == QDBusMessage::ErrorMessage) {
        logFailure(operation, reply.errorMessage());
        co_return;
    }
    const uint serverId = reply.arguments().value(0).toUInt();
    // Erased before the new entry is stored: a server may answer with the id it was given, and the
    // other order would then delete the fresh entry.
    if (replaces != 0) shown_.erase(replaces);
    shown_[serverId] = Shown{request.id, request.payload};
}

void FreedesktopNotificationsPlugin::onActionInvoked(uint serverId, const QString& actionKey) {
    const auto it = shown_.find(serverId);
    if (it == shown_.end()) return;  // another app's notification
    NotificationResponse response;
    if (actionKey != kDefaultAction) response.actionId = actionKey;
    response.payload = it->second.payload;
    // Comes back to this object through didReceive while it is the delegate. The entry stays in
    // shown_ until the server reports the notification closed.
    centre_.receive(response);
}

void FreedesktopNotificationsPlugin::didReceive(const NotificationResponse& response) {
    // The handler is empty until initialize sets it.
    if (onResponse_) onResponse_(response);
}

void FreedesktopNotificationsPlugin::onNotificationClosed(uint serverId, uint) {
    // From here on a cancel finds nothing to close for it, and an id that was never ours erases
    // nothing.
    shown_.erase(serverId);
}

}  // namespace zivo::platform
