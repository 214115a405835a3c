#pragma once

#include "host/services/bluetooth/bluetooth_link.h"

#include <QStringList>

#include <functional>
#include <memory>

namespace zivo::host::testing {

// Makes a Bluetooth link that records each call as one line of `journal`, in
// order; a scan or its stop changes the snapshot, nothing reaches a radio.
class FakeBluetoothLinks {
public:
    QStringList journal;
    bool made = false;

    BluetoothLinkFactory factory() {
        return [this](std::function<void()> changed) {
            made = true;
            return std::make_unique<Link>(*this, std::move(changed));
        };
    }

private:
    struct Link final : BluetoothLink {
        Link(FakeBluetoothLinks& o, std::function<void()> c) : owner(o), changed(std::move(c)) {}
        void scan() override {
            owner.journal << QStringLiteral("bluetooth scan");
            scanning = true;
            changed();
        }
        void stopScan() override {
            owner.journal << QStringLiteral("bluetooth stopScan");
            scanning = false;
            changed();
        }
        void connect(const QString& id) override { owner.journal << QStringLiteral("bluetooth connect ") + id; }
        void disconnect() override { owner.journal << QStringLiteral("bluetooth disconnect"); }
        engine::EncodableMap snapshot() const override {
            return {{"status", "Ready."}, {"scanning", scanning}, {"nearby", engine::EncodableList{}}};
        }
        FakeBluetoothLinks& owner;
        std::function<void()> changed;
        bool scanning = false;
    };
};

}  // namespace zivo::host::testing
