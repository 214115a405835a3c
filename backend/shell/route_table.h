#pragma once

#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <string>

#include "backend/shell/reply.h"

namespace zivo::shell {

// What a route sees of its request: the raw target it was matched on and, for
// POST, the body that passed the gate (always a JSON object; empty for GET).
struct RouteRequest {
    std::string target;
    nlohmann::json body = nlohmann::json::object();
};

using RouteHandler = std::function<Reply(const RouteRequest&)>;

// The backend's paths. Each module adds its own rows at start; a path nobody
// added answers 404 {"error": "Not found"}. Paths match the raw request target
// exactly, so a target with a query string matches nothing.
class RouteTable {
public:
    enum class Method { Get, Post };

    // Throws std::logic_error when the path is already taken, so two modules
    // cannot silently shadow each other.
    void addGet(const std::string& path, RouteHandler handler);
    void addPost(const std::string& path, RouteHandler handler);

    // The handler for that method and target, or null.
    const RouteHandler* find(Method method, const std::string& target) const;

private:
    void add(std::map<std::string, RouteHandler>& rows, const std::string& path, RouteHandler handler);

    std::map<std::string, RouteHandler> get_;
    std::map<std::string, RouteHandler> post_;
};

}  // namespace zivo::shell
