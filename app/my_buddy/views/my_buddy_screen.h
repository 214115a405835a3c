#pragma once

#include "app/my_buddy/views/buddy_screen_services.h"
#include "app/voice/tts_voice.h"

#include <QCoro/QCoroTask>
#include <QPointer>
#include <QWidget>

#include <memory>
#include <optional>

namespace zivo::ui {
class SectionCard;
}

namespace zivo::my_buddy {

class AnimationsCard;
class BirthdayCard;
class BuddyCard;
class DeliveryCard;
class RunnerCard;
class VoiceCard;
class WardrobeScreen;

// Where the user shapes the buddy and how reminders reach them: character,
// name and outfit, the runner, voice and sounds, quiet hours, the birthday
// and every animation. Each control writes the settings at once; there is no
// save button.
class MyBuddyScreen : public QWidget {
    Q_OBJECT
public:
    explicit MyBuddyScreen(BuddyScreenServices services, QWidget* parent = nullptr);
    ~MyBuddyScreen() override;

    // The six cards in their order, and how many columns hold them.
    const QList<ui::SectionCard*>& cards() const { return cards_; }
    int columns() const { return wide_ ? 2 : 1; }
    // Work that the screen started and has not finished (writes, voices).
    bool busy() const { return pending_ > 0; }
    const std::optional<QList<voice::TtsVoice>>& voices() const { return voices_; }
    QString voiceNote() const { return voiceNote_; }
    // The wardrobe pushed as a page of its own, while it shows.
    WardrobeScreen* wardrobePage() const { return wardrobePage_; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void showSettings(const BuddySettings& settings);
    void arrange(bool force);
    void write(BuddySettings::Changes changes, const QString& what);
    void switchCharacter(BuddyCharacter character);
    void showVoiceNote(const QString& text);
    void clearVoiceNote();
    void openWardrobe();
    void pickVoice();
    void setPopUp(bool on);
    bool hosted() const;

    static QCoro::Task<void> loadVoices(QPointer<MyBuddyScreen> screen, voice::Speaker& speaker,
                                        std::shared_ptr<void> pending);
    static QCoro::Task<void> changeCharacter(QPointer<MyBuddyScreen> screen, BuddyScreenServices services,
                                             BuddyCharacter character, std::shared_ptr<void> pending);
    static QCoro::Task<void> chooseVoice(QPointer<MyBuddyScreen> screen, BuddyScreenServices services, QString choice,
                                         std::shared_ptr<void> pending);
    static QCoro::Task<void> askPopUp(QPointer<MyBuddyScreen> screen, BuddyScreenServices services, bool on,
                                      std::shared_ptr<void> pending);
    std::shared_ptr<void> track();

    BuddyScreenServices services_;
    int listener_ = 0;
    int homeListener_ = 0;
    int pending_ = 0;
    std::optional<QList<voice::TtsVoice>> voices_;
    QString voiceNote_;
    std::unique_ptr<platform::OneShotTimer> voiceNoteTimer_;
    bool wide_ = false;
    bool arranged_ = false;

    QList<ui::SectionCard*> cards_;
    QWidget* columnsHost_ = nullptr;
    BuddyCard* buddy_ = nullptr;
    RunnerCard* runner_ = nullptr;
    VoiceCard* voice_ = nullptr;
    DeliveryCard* delivery_ = nullptr;
    BirthdayCard* birthday_ = nullptr;
    AnimationsCard* animations_ = nullptr;
    QPointer<WardrobeScreen> wardrobePage_;
};

}  // namespace zivo::my_buddy
