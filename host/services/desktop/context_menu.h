#pragma once

#include <QString>

#include <functional>
#include <optional>
#include <vector>

namespace zivo::host::desktop {

// A menu of plain titles at the pointer; `done` gets the index of the chosen
// item, or nothing when the menu was dismissed or had no titles.
class ContextMenu {
public:
    virtual ~ContextMenu() = default;
    virtual void pop(const std::vector<QString>& titles, std::function<void(std::optional<int>)> done) = 0;
};

// Shown without blocking the event loop; the answer follows when it closes.
class QtContextMenu final : public ContextMenu {
public:
    void pop(const std::vector<QString>& titles, std::function<void(std::optional<int>)> done) override;
};

}  // namespace zivo::host::desktop
