#include "app/desktop/run_zivo_app.h"

#include <QVBoxLayout>

namespace zivo::desktop {

namespace {

void place(engine::Engine& engine, std::optional<std::int64_t> id, const DesktopViewBuilder& build) {
    QWidget* window = id ? engine.view(*id) : nullptr;
    if (window == nullptr || !build) return;
    auto* layout = new QVBoxLayout(window);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(build());
}

}  // namespace

QCoro::Task<void> runZivoApp(engine::Engine& engine, NativeBridge& bridge, AppStart start,
                             DesktopViewBuilders builders) {
    co_await bridge.init();
    const std::optional<DesktopViewIds> ids = co_await bridge.attachDesktopViews();
    co_await start(ids.has_value());
    if (!ids) co_return;
    place(engine, ids->stripViewId, builders.strip);
    place(engine, ids->entranceViewId, builders.entrance);
    place(engine, ids->popupViewId, builders.popup);
}

}  // namespace zivo::desktop
