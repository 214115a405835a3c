#pragma once

// What the home window's start-up needs of the app around it, each behind a
// small interface: the backend's supervisor, the permission gate, and the
// reminder runtime's delivery, navigation and host bridge.

#include <QCoro/QCoroTask>
#include <QString>

#include <chrono>
#include <functional>
#include <optional>

namespace zivo::home {

// Makes sure a backend answers before the window loads its data.
class BackendSupervisor {
public:
    virtual ~BackendSupervisor() = default;
    // Completes when the start-up check is done; never fails because of the
    // backend.
    virtual QCoro::Task<void> ensure() = 0;
    // Ends a backend it runs itself.
    virtual void dispose() = 0;
    // Whether a backend answers with the user's data now.
    virtual bool serving() const = 0;
    // A few words for why the backend cannot use its data file, while it cannot.
    virtual std::optional<QString> dataProblem() const { return std::nullopt; }
    // Hears every change of what the supervisor knows; empty: nobody.
    virtual void setListener(std::function<void()> listener) = 0;
};

// The states the window reads of the host's permission snapshot, as the host
// sends them ("granted", "denied", ... "unknown").
struct PermissionStates {
    QString microphone;
    QString speech;
    QString accessibility;
};

// The permission gate: whether the user must first pass the checklist.
class PermissionGateApi {
public:
    virtual ~PermissionGateApi() = default;
    // Reads the host's permissions; answers whether the checklist is shown:
    // only for what hands-free listening (when on) needs and the user can
    // grant there, and not when the user left it before while the same held
    // (`dismissedHold`, an earlier `holdKey`).
    virtual QCoro::Task<bool> start(bool handsFree, QString dismissedHold) = 0;
    // The checklist is shown in place of the rooms.
    virtual bool gated() const = 0;
    // The user left the checklist: it stays away for this run.
    virtual void close() = 0;
    // What holds the user at the checklist now; empty when nothing does.
    virtual QString holdKey() const = 0;
    // None until the host has answered.
    virtual std::optional<PermissionStates> snapshot() const = 0;
    // Lists the desktop mail program's row.
    virtual void setMailConnector(bool on) = 0;
    // Called on every new snapshot; empty: nobody listens.
    virtual void setListener(std::function<void()> listener) = 0;
    virtual void dispose() = 0;
};

// An alert of the home window handed to the buddy's delivery: shown now or
// after the one on stage.
struct HomeDelivery {
    enum class Icon { unreadMail, openBook };

    QString id;
    QString title;
    QString line;
    QString heading;
    Icon icon = Icon::unreadMail;
    QString primaryLabel;
    std::function<QCoro::Task<void>()> primary;
    QString laterLabel;
    std::chrono::seconds laterDelay{0};
    std::function<void()> later;  // the user put it off for `laterDelay`
    QString dismissLabel;
    std::function<QCoro::Task<void>()> dismiss;  // may be empty
    QString primaryReply;
    QString laterReply;
    std::optional<QString> dismissReply;  // none: the delivery's own line
};

// The delivery on stage, as the chat log notes it.
struct ShownDelivery {
    QString id;
    bool custom = false;
    QString reminderTitle;
};

// What the window follows of the reminder runtime and the host.
class HomeEvents {
public:
    virtual ~HomeEvents() = default;
    // The reminder screens moved to a tab; `buddyTab` for the buddy or its
    // settings.
    virtual void reminderNav(bool buddyTab) = 0;
    virtual void deliveryChanged() = 0;
};

class HomeSurroundings {
public:
    virtual ~HomeSurroundings() = default;
    // Starts or (with none) stops telling `events`.
    virtual void attach(HomeEvents* events) = 0;
    // The notification permission; false on any failure.
    virtual QCoro::Task<bool> requestNotifications() = 0;
    // A line in the host's buddy log; failures are dropped.
    virtual void buddyLog(const QString& line) = 0;
    virtual void showMainWindow() = 0;
    virtual std::optional<ShownDelivery> shownDelivery() const = 0;
    virtual void openDelivery(HomeDelivery delivery) = 0;
};

}  // namespace zivo::home
