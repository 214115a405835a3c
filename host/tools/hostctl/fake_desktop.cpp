/*
 * Builds a fake desktop session from JSON and turns the requests it has recorded back into JSON
 * lines. Entries are read before running apps, because an app is tied to its entry by looking its
 * id up among those already installed. A malformed list, entry or pid refuses the whole
 * description, while many optional fields of the wrong type are passed over.
 */
#include "host/tools/hostctl/fake_desktop.h"

#include "testing/channels/encodable_json.h"

namespace zivo::hostctl {

using namespace host::desktop_control;
using json::fromQString;
using json::toQString;

std::unique_ptr<FakeDesktopSession> fakeDesktop(const Json& described, const platform::Clock& clock) {
    if (!described.is_object()) return nullptr;
    auto session = std::make_unique<FakeDesktopSession>();
    const Json& entries = json::member(described, "entries");
    const Json& running = json::member(described, "running");
    // A null list is read as empty below; a value that is neither null nor an array refuses the
    // description.
    if (!(entries.is_array() || entries.is_null()) || !(running.is_array() || running.is_null())) return nullptr;
    for (const Json& item : entries.is_array() ? entries : Json::array()) {
        if (!item.is_object() || !json::member(item, "id").is_string()) return nullptr;
        DesktopEntry entry;
        entry.id = toQString(item["id"]);
        entry.name = json::memberText(item, "name");
        for (const Json& mime : json::member(item, "mime").is_array() ? item["mime"] : Json::array()) {
            // Types that are not text are skipped without refusing the entry.
            if (mime.is_string()) entry.mimeTypes.push_back(toQString(mime));
        }
        if (json::member(item, "default") == Json(true)) {
            // Two default entries sharing a type are both kept, in the order they are listed.
            for (const QString& type : entry.mimeTypes) session->defaults[type].push_back(entry.id);
        }
        session->installed.push_back(entry);
    }
    for (const Json& item : running.is_array() ? running : Json::array()) {
        const auto pid = item.is_object() ? json::truncatedInteger(json::member(item, "pid")) : std::nullopt;
        // A missing or unreadable pid and one of 0 or below refuse the whole description.
        if (!pid || *pid <= 0) return nullptr;
        RunningApp app;
        app.pid = *pid;
        const QString id = json::memberText(item, "id");
        // An id that matches no entry leaves the app without one. With duplicate ids the last
        // entry wins, as the loop runs to its end.
        for (const DesktopEntry& entry : session->installed) {
            if (entry.id == id) app.entry = entry;
        }
        // The app's own name comes first, then its entry's, then an empty one.
        app.name = json::member(item, "name").is_string() ? toQString(item["name"])
                                                          : (app.entry ? app.entry->name : QString());
        if (const Json& ago = json::member(item, "launchedAgo"); ago.is_number()) {
            // Seconds before now: 90 puts the launch 90000 ms before the clock's wall time.
            // Without a number the field keeps its default.
            app.launchedAtMs = clock.wallMilliseconds() - static_cast<std::int64_t>(ago.get<double>() * 1000.0);
        }
        app.hidden = json::member(item, "hidden") == Json(true);
        // When several apps are marked, the last one listed is in front.
        if (json::member(item, "frontmost") == Json(true)) session->frontPid = app.pid;
        session->running.push_back(app);
    }
    session->openFails = json::member(described, "openFails") == Json(true);
    return session;
}

Json fakeDesktopLine(const FakeDesktopSession& session, const FakeDesktopSession::Request& request) {
    using Kind = FakeDesktopSession::Request::Kind;
    if (request.kind == Kind::open) {
        const auto& open = request.open;
        Json line = Json::object();
        if (!open.path.isEmpty()) line["path"] = fromQString(open.path);
        if (!open.url.isEmpty()) line["url"] = fromQString(open.url);
        // A null entry tells that the request named no app to open with.
        line["entry"] = open.entry ? fromQString(open.entry->id) : Json(nullptr);
        return {{"open", line}};
    }
    const char* name = request.kind == Kind::activate ? "activate"
                       : request.kind == Kind::close  ? "close"
                       : request.kind == Kind::hide   ? "hide"
                                                      : "minimise";
    Json id = nullptr;
    // The request carries only a pid, so the id is looked up in the session as it is now. It stays
    // null when no running app has that pid.
    for (const RunningApp& app : session.running) {
        if (app.pid == request.pid && app.entry) id = fromQString(app.entry->id);
    }
    return {{name, id}};
}

}  // namespace zivo::hostctl
