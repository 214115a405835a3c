#pragma once

#include "app/base/clock.h"
#include "app/base/listenable.h"
#include "app/buddy_stage/views/mascot_view.h"
#include "app/reminders/model/reminder.h"
#include "app/reminders/parser/parsed_reminder.h"
#include "app/reminders/services/zivo_scheduler.h"
#include "app/reminders/views/app_nav.h"
#include "app/reminders/wording/reminder_draft.h"
#include "app/reminders/wording/reminder_wording.h"
#include "app/settings/buddy_settings.h"
#include "app/ui/zivo_theme.h"
#include "app/voice/dictation.h"

#include <QCoro/QCoroTask>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QVBoxLayout;

namespace zivo::buddy_stage {
class BuddyAvatar;
}

namespace zivo::ui {
class WrapLayout;
}

namespace zivo::reminders {

class GradientButton;
class MicButton;
class SpeechBubble;

// Turns a sentence into a saved reminder: the compose step (say it or type
// it) and the confirm step (what was understood, as an editable draft). Given
// a reminder it opens straight in the confirm step as that reminder's editor.
// Escape goes back to the list, asking first when something was typed or
// understood on a new reminder, or changed in the editor.
class AddReminderScreen : public QWidget {
    Q_OBJECT
public:
    struct Services {
        ZivoScheduler& scheduler;
        Listenable<BuddySettings>& settings;
        voice::Dictation& dictation;
        // Words handed over to prefill; none in the editor.
        AppNav* nav;
        const Clock& clock;
        buddy_stage::MascotView::Services mascot;
        // The desktop's 24-hour preference, read whenever a time is written.
        std::function<ClockMode()> clockMode;
        bool animationsDisabled = false;
        ui::ZivoTheme theme = ui::ZivoTheme::light();
        const LocalZone& zone = LocalZone::system();
    };

    explicit AddReminderScreen(Services services, std::optional<Reminder> editing = std::nullopt,
                               QWidget* parent = nullptr);
    ~AddReminderScreen() override;

    bool editing() const { return editing_.has_value(); }
    bool saving() const { return saving_; }
    bool listening() const { return listening_; }
    const std::optional<ReminderDraft>& draft() const { return draft_; }

    // Reads a sentence and opens the confirm step; a blank one does nothing.
    void parse(const QString& text);

Q_SIGNALS:
    // The editor is done: its reminder was saved, deleted or left.
    void closeRequested();

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    // The step's own field takes the keyboard: the sentence, or the title.
    void focusField();
    // Back to the list, asking first when something was typed or said, or
    // the reminder in the editor changed.
    void leave();
    bool typedSomething() const;
    QWidget* buildCompose();
    QWidget* buildConfirm();
    void refresh();
    void refreshParsed();
    void refreshPickers();
    void refreshRepeat();
    void startOver();
    void takeHandOver();
    void onMic();
    void pickTime();
    void pickDate();
    void startSave();
    void startDelete();
    ClockMode clockMode() const { return services_.clockMode ? services_.clockMode() : ClockMode::twelveHour; }

    static QCoro::Task<void> listenOnce(QPointer<AddReminderScreen> screen, voice::Dictation& dictation);
    static QCoro::Task<void> saveReminder(QPointer<AddReminderScreen> screen, ZivoScheduler& scheduler,
                                          Reminder reminder);
    static QCoro::Task<void> deleteReminder(QPointer<AddReminderScreen> screen, ZivoScheduler& scheduler, QString id);

    Services services_;
    std::optional<Reminder> editing_;
    std::optional<ParsedReminder> parsed_;
    std::optional<ReminderDraft> draft_;
    // The editor's draft as it opened, to tell a change from none.
    std::optional<ReminderDraft> opened_;
    bool listening_ = false;
    QString partial_;
    bool saving_ = false;
    int partials_ = 0;  // the partials subscription, 0 when none
    QMetaObject::Connection navConnection_;

    QWidget* compose_ = nullptr;
    SpeechBubble* bubble_ = nullptr;
    buddy_stage::BuddyAvatar* composeAvatar_ = nullptr;
    MicButton* mic_ = nullptr;
    QLabel* micHint_ = nullptr;
    QLineEdit* sentence_ = nullptr;

    QWidget* confirm_ = nullptr;
    QWidget* parsedBox_ = nullptr;
    QVBoxLayout* parsedLayout_ = nullptr;
    QLineEdit* title_ = nullptr;
    QPushButton* kindTime_ = nullptr;
    QPushButton* kindDate_ = nullptr;
    ui::WrapLayout* pickers_ = nullptr;
    ui::WrapLayout* repeats_ = nullptr;
    QWidget* daysBox_ = nullptr;
    ui::WrapLayout* days_ = nullptr;
    QCheckBox* alarm_ = nullptr;
    QLabel* summary_ = nullptr;
    GradientButton* save_ = nullptr;
};

}  // namespace zivo::reminders
