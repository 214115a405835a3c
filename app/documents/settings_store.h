#pragma once

#include "app/base/listenable.h"
#include "app/settings/buddy_settings.h"

#include <QCoro/QCoroTask>

#include <functional>

namespace zivo::documents {

class ZivoStore;

// The one BuddySettings value. Listeners of `listenable` hear a change at
// once; `changes` delivers it later from the event loop. An equal value is
// not published, but `set` still saves the document.
class SettingsStore {
public:
    explicit SettingsStore(ZivoStore& owner);

    const BuddySettings& value() const { return listenable_.value(); }
    Listenable<BuddySettings>& listenable() { return listenable_; }
    Broadcast<BuddySettings>& changes() { return changes_; }

    QCoro::Task<void> set(const BuddySettings& settings);
    QCoro::Task<void> update(const std::function<BuddySettings(const BuddySettings&)>& change);

    // Publishes a value without saving (loading the document).
    void publish(const BuddySettings& settings);

private:
    ZivoStore& owner_;
    Listenable<BuddySettings> listenable_{BuddySettings{}};
    Broadcast<BuddySettings> changes_;
};

}  // namespace zivo::documents
