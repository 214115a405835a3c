/*
 * Builds a throwaway popup menu from the titles and reports the picked index through a callback:
 * at once for an empty list, otherwise from a later turn of the event loop.
 */
#include "host/services/desktop/context_menu.h"

#include <QCursor>
#include <QMenu>
#include <QTimer>

#include <memory>

namespace zivo::host::desktop {

void QtContextMenu::pop(const std::vector<QString>& titles, std::function<void(std::optional<int>)> done) {
    if (titles.empty()) {
        done(std::nullopt);
        return;
    }
    auto* menu = new QMenu;
    menu->setAttribute(Qt::WA_DeleteOnClose);
    // Shared because the action handlers write it and the deferred answer reads it after the menu
    // may be gone. It stays empty when no item triggers.
    auto picked = std::make_shared<std::optional<int>>();
    for (std::size_t i = 0; i < titles.size(); ++i) {
        QAction* action = menu->addAction(titles[i]);
        QObject::connect(action, &QAction::triggered, menu, [picked, i] { *picked = static_cast<int>(i); });
    }
    // A chosen item triggers after the menu hides: answer on the next turn.
    QObject::connect(menu, &QMenu::aboutToHide, menu,
                     [picked, done = std::move(done)] { QTimer::singleShot(0, [picked, done] { done(*picked); }); });
    menu->popup(QCursor::pos());
}

}  // namespace zivo::host::desktop
