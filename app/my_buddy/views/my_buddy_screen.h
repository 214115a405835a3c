#pragma once

#include "app/my_buddy/views/buddy_screen_services.h"
#include "app/voice/tts_voice.h"

#include <QCoro/QCoroTask>
#include <QPointer>
#include <QWidget>

#include <memory>
#include <optional>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSlider;
class QToolButton;
class QVBoxLayout;

namespace zivo::ui {
class SectionCard;
}

namespace zivo::my_buddy {

class RowButton;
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
    QWidget* buildBuddy();
    QWidget* buildRunner();
    QWidget* buildVoice();
    QWidget* buildDelivery();
    QWidget* buildBirthday();
    QWidget* buildAnimations();
    void showSettings(const BuddySettings& settings);
    void showGallery();
    void arrange(bool force);
    void write(BuddySettings::Changes changes, const QString& what);
    void saveName();
    void switchCharacter(BuddyCharacter character);
    void showVoiceNote(const QString& text);
    void clearVoiceNote();
    void openWardrobe();
    void pickVoice();
    void pickBirthday();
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
    bool showGallery_ = false;
    QString voiceNote_;
    std::unique_ptr<platform::OneShotTimer> voiceNoteTimer_;
    bool wide_ = false;
    bool arranged_ = false;
    QString galleryShown_;  // the character and outfit the gallery was built for

    QList<ui::SectionCard*> cards_;
    QWidget* columnsHost_ = nullptr;
    QWidget* previewSlot_ = nullptr;
    QWidget* preview_ = nullptr;
    QString previewShown_;
    QPushButton* boy_ = nullptr;
    QPushButton* girl_ = nullptr;
    QLabel* voiceNoteLabel_ = nullptr;
    QLineEdit* name_ = nullptr;
    QLabel* wearing_ = nullptr;
    QCheckBox* showRunner_ = nullptr;
    QWidget* homeRow_ = nullptr;
    QLabel* homeTitle_ = nullptr;
    QPushButton* backToStrip_ = nullptr;
    QWidget* reactsRow_ = nullptr;
    QCheckBox* reacts_ = nullptr;
    QSlider* runSpeed_ = nullptr;
    QLabel* runSpeedValue_ = nullptr;
    QLabel* mischiefTitle_ = nullptr;
    QSlider* mischief_ = nullptr;
    QLabel* mischiefValue_ = nullptr;
    QCheckBox* voiceOn_ = nullptr;
    QCheckBox* soundsOn_ = nullptr;
    RowButton* voiceRow_ = nullptr;
    QSlider* volume_ = nullptr;
    QLabel* volumeValue_ = nullptr;
    QCheckBox* popUp_ = nullptr;
    QComboBox* vibration_ = nullptr;
    RowButton* birthday_ = nullptr;
    QLabel* birthdayAdd_ = nullptr;
    QToolButton* clearBirthday_ = nullptr;
    QPushButton* galleryToggle_ = nullptr;
    QLabel* galleryClosed_ = nullptr;
    QWidget* galleryBox_ = nullptr;
    QPointer<WardrobeScreen> wardrobePage_;
};

}  // namespace zivo::my_buddy
