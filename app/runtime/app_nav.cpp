/*
 * Holds the selected tab plus the text for the add tab and the id to edit, and emits changed()
 * after the fields are set, so a directly connected slot reads the new state.
 */
#include "app/runtime/app_nav.h"

namespace zivo::runtime {

QString toString(ZivoTab tab) {
    switch (tab) {
        case ZivoTab::home:
            return QStringLiteral("ZivoTab.home");
        case ZivoTab::add:
            return QStringLiteral("ZivoTab.add");
        case ZivoTab::buddy:
            return QStringLiteral("ZivoTab.buddy");
        case ZivoTab::settings:
            return QStringLiteral("ZivoTab.settings");
    }
    return {};
}

void AppNav::go(ZivoTab tab) {
    if (tab == tab_) return;
    tab_ = tab;
    Q_EMIT changed();
}

// Emits even when the add tab is already selected, because the text may be new; nullopt clears an
// earlier one.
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

}  // namespace zivo::runtime
