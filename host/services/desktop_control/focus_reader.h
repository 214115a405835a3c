#pragma once

#include <QString>

#include <cstdint>
#include <optional>

namespace zivo::host::desktop_control {

// The element holding the keyboard focus: its accessibility role name
// ("entry", "text", "push button") and what tells it apart from every other
// element while it lives.
struct FocusedElement {
    QString role;
    QString id;
    bool operator==(const FocusedElement&) const = default;
};

// The element holding the keyboard focus in an app.
class FocusReader {
public:
    virtual ~FocusReader() = default;
    // The focused element of the app of this process, or none when nothing
    // has the focus or it cannot be read.
    virtual std::optional<FocusedElement> focused(std::int64_t pid) = 0;
};

// A session whose focus cannot be read: nothing is focused.
class NoFocusReader final : public FocusReader {
public:
    std::optional<FocusedElement> focused(std::int64_t) override { return std::nullopt; }
};

// Every app's focus is an element of one role, as a test run says; a role of
// "none" means nothing is focused.
class StandInFocusReader final : public FocusReader {
public:
    explicit StandInFocusReader(QString role) : role_(std::move(role)) {}
    std::optional<FocusedElement> focused(std::int64_t) override {
        if (role_ == QLatin1String("none")) return std::nullopt;
        return FocusedElement{role_, QStringLiteral("stand-in")};
    }

private:
    QString role_;
};

}  // namespace zivo::host::desktop_control
