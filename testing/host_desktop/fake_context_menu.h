#pragma once

#include "host/services/desktop/context_menu.h"

#include <QString>

#include <functional>
#include <optional>
#include <vector>

namespace zivo::host::testing {

// A context menu that records the titles it shows and answers with the pick
// the test sets (none for an empty menu).
class FakeContextMenu : public desktop::ContextMenu {
public:
    std::vector<QString> shown;
    std::optional<int> pick;
    void pop(const std::vector<QString>& titles, std::function<void(std::optional<int>)> done) override {
        shown = titles;
        done(titles.empty() ? std::nullopt : pick);
    }
};

}  // namespace zivo::host::testing
