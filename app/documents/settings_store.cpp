#include "app/documents/settings_store.h"

#include "app/documents/zivo_store.h"

namespace zivo::documents {

SettingsStore::SettingsStore(ZivoStore& owner) : owner_(owner) {}

void SettingsStore::publish(const BuddySettings& settings) {
    if (settings == value()) return;
    listenable_.set(settings);
    changes_.add(settings);
}

QCoro::Task<void> SettingsStore::set(const BuddySettings& settings) {
    publish(settings);
    return owner_.save();
}

QCoro::Task<void> SettingsStore::update(const std::function<BuddySettings(const BuddySettings&)>& change) {
    return set(change(value()));
}

}  // namespace zivo::documents
