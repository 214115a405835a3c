#pragma once

#include "app/permissions/permission_snapshot.h"
#include "engine/binary_messenger.h"
#include "engine/method_channel.h"
#include "platform/timers/one_shot_timer.h"

#include <QCoro/QCoroTask>
#include <QObject>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace zivo::permissions {

// The app's one view of the host's privacy permissions over
// `zivo/permissions`: whether the checklist holds the user at start-up, a
// fresh reading every second while it does (and whenever the host says the
// app became active), and the user's permission actions. `changed` follows
// every new reading and every change of the fields below.
class PermissionGate final : public QObject {
    Q_OBJECT

public:
    PermissionGate(engine::MessengerEnd& appEnd, platform::TimerSource& timers, QObject* parent = nullptr);
    ~PermissionGate() override;

    // Reads the status; holds the user when a permission holds for the
    // features on (`PermissionSnapshot::holding`), unless the user left the
    // checklist before while the same held (`dismissedHold`, a `holdKey`),
    // or when the app runs from the wrong place. Answers `gated`.
    QCoro::Task<bool> start(FeaturesOn features, QString dismissedHold = {});
    QCoro::Task<void> refresh();

    // The user's actions; each sets `busy` while it runs and reads the status
    // again afterwards.
    QCoro::Task<void> allow(ZivoPermission permission);
    QCoro::Task<void> openSettings(ZivoPermission permission);
    QCoro::Task<void> repairAccessibility();
    QCoro::Task<void> restart();
    QCoro::Task<void> moveToApplications();
    void alreadyOn();

    void setMailConnector(bool on);
    // The user left the checklist: it stays away for this run.
    void close();
    void dispose();

    const std::optional<PermissionSnapshot>& currentSnapshot() const { return snapshot_; }
    const FeaturesOn& features() const { return features_; }
    // What holds now for the features given to `start`; empty when nothing.
    QString holdKey() const { return snapshot_ ? snapshot_->holdKey(features_) : QString(); }
    bool gated() const { return gated_; }
    bool mailConnector() const { return mailConnector_; }
    bool alreadyOnTapped() const { return alreadyOnTapped_; }
    bool repaired() const { return repaired_; }
    bool busy() const { return busy_; }
    const std::optional<QString>& moveError() const { return moveError_; }

    // The checklist's permissions: all six in order, the desktop mail program only while
    // its connector is on.
    std::vector<ZivoPermission> rows() const;
    bool showAccessibilityHelp() const;

signals:
    void changed();

private:
    // Answers the call's response, or none when the host has no service or
    // failed (the failure is logged).
    QCoro::Task<std::optional<engine::EncodableValue>> call(QString method, engine::EncodableValue arguments = {});
    QCoro::Task<void> run(std::function<QCoro::Task<void>()> action);
    void armPoll();
    void notify();

    engine::MethodChannel channel_;
    platform::TimerSource& timers_;
    std::unique_ptr<platform::OneShotTimer> poll_;
    std::optional<PermissionSnapshot> snapshot_;
    FeaturesOn features_;
    bool gated_ = false;
    bool mailConnector_ = false;
    bool alreadyOnTapped_ = false;
    bool repaired_ = false;
    bool busy_ = false;
    std::optional<QString> moveError_;
    bool disposed_ = false;
};

}  // namespace zivo::permissions
