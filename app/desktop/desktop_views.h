#pragma once

#include "app/desktop/desktop_view_ids.h"
#include "engine/engine.h"

#include <QObject>
#include <QWidget>

#include <functional>
#include <set>

namespace zivo::desktop {

// Builds a view for one desktop window.
using DesktopViewBuilder = std::function<QWidget*()>;

struct DesktopViewBuilders {
    DesktopViewBuilder strip;
    DesktopViewBuilder entrance;
    DesktopViewBuilder popup;
};

// Puts each builder's view into its desktop window, inside a transparent
// scope so the panel shows only what the view paints. A window the engine
// does not have yet is filled when the engine reports its views changed;
// each is filled once. Lives as long as the engine.
class DesktopViews : public QObject {
    Q_OBJECT
public:
    DesktopViews(engine::Engine& engine, DesktopViewIds ids, DesktopViewBuilders builders);

    void fill();

private:
    void place(std::optional<engine::ViewId> id, const DesktopViewBuilder& build);

    engine::Engine& engine_;
    DesktopViewIds ids_;
    DesktopViewBuilders builders_;
    std::set<engine::ViewId> filled_;
};

}  // namespace zivo::desktop
