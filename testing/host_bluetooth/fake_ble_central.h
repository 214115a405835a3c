#pragma once

#include "host/services/bluetooth/ble_central.h"
#include "platform/timers/one_shot_timer.h"

#include <QStringList>
#include <QUuid>

#include <chrono>
#include <memory>
#include <optional>

namespace zivo::host::testing {

// A Bluetooth LE central driven by hand: its adapter state is set by the
// test, and it reports nothing by itself except its first state report, on
// the next turn of the timers after it is made. `journal` records the link's
// requests, in order.
class FakeBleCentral final : public BleCentral {
public:
    struct Control {
        BleAdapterState state = BleAdapterState::PoweredOn;
        QStringList journal;
        BleCentralDelegate* delegate = nullptr;
        FakeBleCentral* central = nullptr;
        bool scanning = false;
        int made = 0;

        // The adapter changes: the delegate hears of it at once.
        void setState(BleAdapterState next) {
            state = next;
            if (delegate) delegate->centralStateChanged();
        }
    };

    FakeBleCentral(Control& control, BleCentralDelegate& delegate, platform::TimerSource& timers) : control_(control) {
        control_.delegate = &delegate;
        control_.central = this;
        ++control_.made;
        first_ = timers.start(std::chrono::microseconds(0), [this] { control_.delegate->centralStateChanged(); });
    }
    ~FakeBleCentral() override {
        control_.delegate = nullptr;
        control_.central = nullptr;
    }

    static BleCentralFactory factory(Control& control, platform::TimerSource& timers) {
        return [&control, &timers](BleCentralDelegate& delegate) {
            return std::make_unique<FakeBleCentral>(control, delegate, timers);
        };
    }

    BleAdapterState state() const override { return control_.state; }
    bool scanning() const override { return control_.scanning; }
    void scan() override {
        control_.scanning = true;
        control_.journal << QStringLiteral("scan");
    }
    void stopScan() override {
        control_.scanning = false;
        control_.journal << QStringLiteral("stopScan");
    }
    void connect(const QUuid& id) override {
        control_.journal << QStringLiteral("connect ") + id.toString(QUuid::WithoutBraces).toUpper();
    }
    void cancelConnection(const QUuid& id) override {
        control_.journal << QStringLiteral("cancel ") + id.toString(QUuid::WithoutBraces).toUpper();
    }

private:
    Control& control_;
    std::unique_ptr<platform::OneShotTimer> first_;
};

}  // namespace zivo::host::testing
