/*
 * Keeps intents under unique names and builds from them the chain in which they are tried. The
 * order and the registered names must match exactly, each name once, and a mismatch throws instead
 * of dropping an intent.
 */
#include "backend/shell/local_intents.h"

#include <algorithm>
#include <stdexcept>

namespace zivo::shell {

void LocalIntents::add(std::string name, LocalIntent intent) {
    if (std::any_of(intents_.begin(), intents_.end(), [&](const auto& entry) { return entry.first == name; }))
        throw std::invalid_argument("the local intent " + name + " is registered twice");
    intents_.emplace_back(std::move(name), std::move(intent));
}

std::vector<LocalIntent> LocalIntents::inOrder(const std::vector<std::string>& order) const {
    std::vector<LocalIntent> chain;
    for (const auto& name : order) {
        auto found =
            std::find_if(intents_.begin(), intents_.end(), [&](const auto& entry) { return entry.first == name; });
        if (found == intents_.end()) throw std::invalid_argument("no module registers the local intent " + name);
        // Counts over the whole order, so the first of two equal names already throws.
        if (std::count(order.begin(), order.end(), name) > 1)
            throw std::invalid_argument("the local intent " + name + " is ordered twice");
        chain.push_back(found->second);
    }
    // The reverse check: with "a" and "b" registered and only "a" ordered, "b" throws here.
    for (const auto& [name, intent] : intents_) {
        if (std::find(order.begin(), order.end(), name) == order.end())
            throw std::invalid_argument("the local intent " + name + " has no place in the order");
    }
    return chain;
}

}  // namespace zivo::shell
