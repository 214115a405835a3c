#pragma once

#include <QString>

#include <functional>
#include <optional>

namespace zivo::host {

// The one entry every host service calls right before it brings another
// application forward or opens a URL in one, so the floating windows step
// aside and do not cover it. Callable from any thread.
class ZivoFront {
public:
    using Handler = std::function<void(const std::optional<QString>& target, const std::optional<QString>& permission)>;

    // Set once by the main window; until then a yield does nothing.
    static void setHandler(Handler handler);

    // On the main thread the handler runs before this returns; from another
    // thread it runs on the main thread's next turn.
    static void yieldTo(const std::optional<QString>& target, const std::optional<QString>& permission);
    // The application at the path (a desktop entry or a program).
    static void yieldApp(const QString& appPath);

private:
    static Handler& handler();
};

}  // namespace zivo::host
