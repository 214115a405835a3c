/*
 * Tells listeners about new settings, then saves through the owning store.
 */
#include "app/reminders/services/settings_store.h"

#include "app/reminders/services/zivo_store.h"

namespace zivo::reminders {

SettingsStore::SettingsStore(ZivoStore& owner) : owner_(owner) {}

void SettingsStore::publish(const BuddySettings& settings) {
    // Equal settings are not announced again, though set() still saves.
    if (settings == value()) return;
    listenable_.set(settings);
    changes_.add(settings);
}

QCoro::Task<void> SettingsStore::set(const BuddySettings& settings) {
    publish(settings);
    return owner_.save();
}

// The change works on the current settings, and its result goes through set().
QCoro::Task<void> SettingsStore::update(const std::function<BuddySettings(const BuddySettings&)>& change) {
    return set(change(value()));
}

}  // namespace zivo::reminders
