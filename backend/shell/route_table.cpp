/*
 * Fills and searches two maps from path to handler, one for GET and one for POST.
 */
#include "backend/shell/route_table.h"

#include <stdexcept>

namespace zivo::shell {

void RouteTable::addGet(const std::string& path, RouteHandler handler) {
    add(get_, path, std::move(handler));
}

void RouteTable::addPost(const std::string& path, RouteHandler handler) {
    add(post_, path, std::move(handler));
}

void RouteTable::add(std::map<std::string, RouteHandler>& rows, const std::string& path, RouteHandler handler) {
    if (path.empty() || path.front() != '/') {
        throw std::logic_error("route path must start with '/': " + path);
    }
    // emplace leaves a row already there untouched and answers false. GET and POST have maps of
    // their own, so one path may have both.
    if (!rows.emplace(path, std::move(handler)).second) {
        throw std::logic_error("route added twice: " + path);
    }
}

const RouteHandler* RouteTable::find(Method method, const std::string& target) const {
    const auto& rows = method == Method::Get ? get_ : post_;
    auto it = rows.find(target);
    return it == rows.end() ? nullptr : &it->second;
}

}  // namespace zivo::shell
