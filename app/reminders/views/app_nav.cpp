/*
 * Switches tabs and stores any hand-over before changed() goes out, so a listener already reads
 * the new state.
 */
#include "app/reminders/views/app_nav.h"

#include "app/base/enum_names.h"

namespace zivo::reminders {
namespace {

constexpr auto kTabNames = enumNames<ZivoTab>({"home", "add", "buddy", "settings"});

}  // namespace

QString toString(ZivoTab tab) {
    return kTabNames.qualified("ZivoTab", tab);
}

void AppNav::go(ZivoTab tab) {
    if (tab == tab_) return;
    tab_ = tab;
    Q_EMIT changed();
}

// Emits even when the add tab is already showing, so new words still arrive.
void AppNav::add(std::optional<QString> text) {
    text_ = std::move(text);
    tab_ = ZivoTab::add;
    Q_EMIT changed();
}

void AppNav::edit(QString id) {
    editId_ = std::move(id);
    tab_ = ZivoTab::home;
    Q_EMIT changed();
}

}  // namespace zivo::reminders
