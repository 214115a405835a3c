#pragma once

#include "app/documents/reminder_store.h"
#include "app/reminders/plan/buddy_lines.h"
#include "app/reminders/views/add_reminder_screen.h"
#include "app/reminders/views/reminder_actions.h"
#include "app/reminders/views/reminder_tile.h"
#include "app/reminders/views/screen_platform.h"

#include <QHash>
#include <QPointer>
#include <QWidget>

#include <memory>
#include <optional>

class QBoxLayout;
class QLabel;
class QScrollArea;
class QToolButton;

namespace zivo::reminders {

class ReminderColumn;

// The user's reminders: a greeting with today's count, what the start found
// about the reminders file, then Today, Upcoming and Done, one tile per
// reminder. Changes the disk has not taken yet stand apart above them, under
// "Not saved yet" and the reason, each with a sentence saying what is not
// saved (a deleted reminder by its sentence alone), until a write saves them. It only observes the store: every change
// goes through the scheduler, and the list follows the store, updating the
// tiles it has (found by "tile-" + id) in place rather than building them
// anew, so focus and open menus survive a change elsewhere in the list.
// A reminder's editor opens as a page on the nearest ScreenNavigator, also
// when AppNav asks for one by id.
class HomeScreen : public QWidget, private TileContext {
    Q_OBJECT
public:
    struct Services {
        // What the reminder editor needs; also the clock, AppNav, theme and
        // settings the list itself reads.
        AddReminderScreen::Services screens;
        documents::ReminderStore& reminders;
        BuddyLines& lines;
        ScreenPlatform platform = ScreenPlatform::pointer;
    };

    explicit HomeScreen(Services services, QWidget* parent = nullptr);
    ~HomeScreen() override;

    bool showDone() const { return showDone_; }
    void setShowDone(bool shown);
    // The tile of that reminder while the list shows it, else none.
    ReminderTile* tile(const QString& id) const;
    QScrollArea& scrollArea() const { return *scroll_; }

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    ReminderActions& actions() override { return actions_; }
    void openEditor(const Reminder& reminder) override;
    ScreenPlatform platform() const override { return services_.platform; }
    const TileStyle& style() const override { return *style_; }
    ClockMode clockMode() const override;
    const LocalZone& zone() const override;

    void build();
    void rebuild();
    void refreshHeader();
    // On a short list the greeting and the status share one line without the
    // buddy, so reminders show under them.
    void fitGreeting();
    void takeEditRequest();
    QWidget* buildHeader();
    QWidget* buildEmptyState();
    QWidget* buildSection(const QString& key, const QString& title, bool done);
    QLabel* sentence(QHash<QString, QLabel*>& unused, const QString& key, const QString& text, bool notice);

    Services services_;
    ReminderActions actions_;
    std::unique_ptr<TileStyle> style_;
    bool hosted_ = false;
    bool built_ = false;
    bool showDone_ = true;
    int storeListener_ = 0;
    int saveListener_ = 0;
    int noticesListener_ = 0;
    int settingsListener_ = 0;
    QMetaObject::Connection navConnection_;

    QScrollArea* scroll_ = nullptr;
    ReminderColumn* column_ = nullptr;
    QLabel* greeting_ = nullptr;
    QLabel* status_ = nullptr;
    QBoxLayout* greetingWords_ = nullptr;
    QWidget* greetingBuddy_ = nullptr;
    bool compactGreeting_ = false;
    QWidget* empty_ = nullptr;
    struct Section {
        QWidget* header = nullptr;
        QLabel* count = nullptr;
    };
    Section unsaved_, today_, upcoming_, done_;
    QLabel* unsavedCause_ = nullptr;
    // One label per sentence shown: the start's notices, and each unsaved
    // change by its kind and reminder.
    QHash<QString, QLabel*> sentences_;
    QToolButton* toggleDone_ = nullptr;
    QHash<QString, ReminderTile*> tiles_;
};

}  // namespace zivo::reminders
