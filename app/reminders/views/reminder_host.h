#pragma once

#include <QWidget>

#include <functional>

namespace zivo::reminders {

// Marks the reminder screens inside it as embedded in the main window's
// rooms, rather than pages of their own.
class ReminderHost : public QWidget {
    Q_OBJECT
public:
    using OpenWardrobe = std::function<void()>;

    // Takes `child` (may be null) as its only content, edge to edge.
    ReminderHost(QWidget* child, OpenWardrobe onOpenWardrobe = {}, QWidget* parent = nullptr);

    bool embedded() const { return true; }
    // Shows the wardrobe room in place of a new page; empty when the rooms
    // have none.
    const OpenWardrobe& onOpenWardrobe() const { return onOpenWardrobe_; }

    // The nearest host at or above `view`, or none.
    static ReminderHost* maybeOf(const QWidget* view);
    static bool embeddedIn(const QWidget* view) { return maybeOf(view) != nullptr; }

private:
    OpenWardrobe onOpenWardrobe_;
};

}  // namespace zivo::reminders
