#pragma once

#include "app/base/local_date_time.h"
#include "app/base/local_zone.h"
#include "app/reminders/model/reminder.h"
#include "app/reminders/views/screen_platform.h"
#include "app/reminders/wording/reminder_list_wording.h"
#include "app/ui/zivo_theme.h"

#include <QFont>
#include <QPointer>
#include <QWidget>

class QMenu;
class QTimer;
class QToolButton;

namespace zivo::reminders {

class CheckButton;
class ReminderActions;

// The fonts and colours every tile of one list shares.
struct TileStyle {
    ui::ZivoTheme theme;
    QFont title;
    QFont subtitle;
    QFont badge;

    // One size smaller inside the main window's rooms.
    static TileStyle make(const ui::ZivoTheme& theme, const QFont& base, bool hosted);
    QColor ring(RingColour colour) const;
    QColor badgeColour(TileBadge badge) const;
};

// What tiles ask of the list they are in.
class TileContext {
public:
    virtual ~TileContext() = default;
    virtual ReminderActions& actions() = 0;
    virtual void openEditor(const Reminder& reminder) = 0;
    virtual ScreenPlatform platform() const = 0;
    virtual const TileStyle& style() const = 0;
    virtual ClockMode clockMode() const = 0;
    // The zone whose clock the tiles' times are told in.
    virtual const LocalZone& zone() const = 0;
};

// One reminder in the list: its check, title, when and badges, painted by
// the tile itself so that hundreds of them stay cheap. It is updated in place
// when its reminder changes. With a pointer the snooze and delete buttons
// show while the pointer is over it; on a touch screen it is swiped or
// long-pressed and shows a chevron. A right click opens its menu everywhere,
// and assistive technology finds "Mark done", "Snooze 10 minutes" and
// "Delete" among its actions.
class ReminderTile : public QWidget {
    Q_OBJECT
public:
    enum class Edge { start, end };

    ReminderTile(TileContext& context, const Reminder& reminder, LocalDateTime now, QWidget* parent = nullptr);

    // Repaints only when what it shows changed.
    void setReminder(const Reminder& reminder, LocalDateTime now);
    const Reminder& reminder() const { return reminder_; }

    bool hovered() const { return hovered_; }
    // The texts it shows, in reading order: title, when, badges.
    QStringList shownTexts() const;
    RingColour ring() const { return look_.ring; }
    CheckButton& check() const { return *check_; }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

    // What a user reaches by pointer, touch or assistive technology.
    void tap();
    void complete();
    void snooze(Microseconds duration);
    void remove();
    // The snooze sheet: its snooze choices and "Delete reminder".
    void openSheet();
    // The right-click menu at `globalPos`; it closes and deletes itself.
    QMenu* openContextMenu(QPoint globalPos);
    // A swipe from that edge (touch only).
    void swipe(Edge from);

    // Its reminder is gone: out of sight at once, with any menu it opened,
    // and deleted once the event that brought the change has finished.
    void retire();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    struct Look {
        QString title;
        QString subtitle;
        QList<TileBadge> badges;
        RingColour ring = RingColour::violet;
        bool completed = false;
        bool operator==(const Look&) const = default;
    };
    struct Geometry {
        int width = -1;
        QStringList titleLines;
        QRect subtitle;
        QList<QRect> badges;
        int height = 0;
    };

    static Look lookOf(const Reminder& reminder, LocalDateTime now, ClockMode mode, const LocalZone& zone);
    const Geometry& geometry(int width) const;
    QRect cardRect() const;
    int trailingWidth() const;
    void placeChildren();
    void setHovered(bool hovered);
    void ensureHoverButtons();

    TileContext& context_;
    Reminder reminder_;
    Look look_;
    mutable Geometry geometry_;
    CheckButton* check_;
    bool hovered_ = false;
    QToolButton* snoozeButton_ = nullptr;
    QToolButton* deleteButton_ = nullptr;
    // Touch: the swipe in progress and the long press being waited for.
    QPoint pressAt_;
    bool pressed_ = false;
    bool swiping_ = false;
    bool longPressed_ = false;
    int offset_ = 0;
    QTimer* longPress_ = nullptr;
};

}  // namespace zivo::reminders
