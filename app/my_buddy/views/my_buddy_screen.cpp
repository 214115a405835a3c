#include "app/my_buddy/views/my_buddy_screen.h"

#include "app/base/background_task.h"
#include "app/buddy/model/settings_look.h"
#include "app/buddy_stage/mascot_view_rules.h"
#include "app/buddy_stage/views/mascot_emotion_gallery.h"
#include "app/buddy_stage/views/mascot_gallery.h"
#include "app/buddy_stage/views/wardrobe_preview.h"
#include "app/my_buddy/buddy_screen_wording.h"
#include "app/my_buddy/views/screen_parts.h"
#include "app/my_buddy/views/voice_picker.h"
#include "app/my_buddy/views/wardrobe_screen.h"
#include "app/my_buddy/voice_picker_model.h"
#include "app/reminders/views/reminder_host.h"
#include "app/reminders/widgets/picker_dialog.h"
#include "app/reminders/widgets/quiet_hours_tiles.h"
#include "app/ui/content_width.h"
#include "app/ui/section_card.h"
#include "app/voice/voice_suggestions.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QSlider>
#include <QToolButton>
#include <QVBoxLayout>

#include <array>

namespace zivo::my_buddy {

using buddy::MascotEmotion;
using buddy::MascotState;

namespace {

constexpr int kWideFrom = 900;
constexpr auto kVoiceNoteShows = std::chrono::seconds(4);

QSlider* stepSlider(const QString& name, int steps) {
    auto* slider = new QSlider(Qt::Horizontal);
    slider->setObjectName(name);
    slider->setRange(0, steps);
    slider->setSingleStep(1);
    slider->setPageStep(1);
    slider->setTickPosition(QSlider::NoTicks);
    return slider;
}

QCheckBox* toggle(const QString& name, const QString& title) {
    auto* box = new QCheckBox(title);
    box->setObjectName(name);
    QFont f = box->font();
    f.setPixelSize(15);
    f.setWeight(QFont::DemiBold);
    box->setFont(f);
    return box;
}

// A title over a slider with its value label beside it.
QWidget* sliderRow(QLabel* title, QSlider* slider, QLabel* value) {
    auto* row = new QWidget;
    auto* column = new QVBoxLayout(row);
    column->setContentsMargins(0, 4, 0, 0);
    column->setSpacing(2);
    column->addWidget(title);
    auto* across = new QHBoxLayout;
    across->addWidget(slider, 1);
    value->setMinimumWidth(52);
    value->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    across->addWidget(value);
    column->addLayout(across);
    return row;
}

QString outfitKey(buddy::MascotCharacter character, const buddy::Outfit& outfit, int size) {
    return outfit.toString() +
           (character == buddy::MascotCharacter::boy ? QStringLiteral("/boy") : QStringLiteral("/girl")) +
           QString::number(size);
}

LocalDateTime dayOf(std::chrono::year_month_day date) {
    return LocalDateTime::fromDate(std::chrono::local_days{date});
}

}  // namespace

MyBuddyScreen::MyBuddyScreen(BuddyScreenServices services, QWidget* parent)
    : QWidget(parent), services_(std::move(services)) {
    setObjectName(QStringLiteral("my-buddy-screen"));
    setPalette(services_.theme.palette());
    setAutoFillBackground(true);
    setStyleSheet(screenStyleSheet(services_.theme));

    galleryToggle_ = new QPushButton(QStringLiteral("Preview"));
    galleryToggle_->setObjectName(QStringLiteral("animations-toggle"));
    galleryToggle_->setProperty("text-button", true);
    connect(galleryToggle_, &QPushButton::clicked, this, [this] {
        showGallery_ = !showGallery_;
        showGallery();
    });
    const auto card = [&](const QString& name, const QString& title, char16_t icon, QWidget* body,
                          QWidget* trailing = nullptr) {
        body->setObjectName(name);
        cards_.append(themedCard(title, icon, trailing, body, services_.theme));
    };
    card(QStringLiteral("card-buddy"), QStringLiteral("Your buddy"), glyph::kFace, buildBuddy());
    card(QStringLiteral("card-runner"), QStringLiteral("Runner"), glyph::kRun, buildRunner());
    card(QStringLiteral("card-voice"), QStringLiteral("Voice & sounds"), glyph::kVoice, buildVoice());
    card(QStringLiteral("card-delivery"), QStringLiteral("When a reminder goes off"), glyph::kBell, buildDelivery());
    card(QStringLiteral("card-birthday"), QStringLiteral("Your birthday"), glyph::kCake, buildBirthday());
    card(QStringLiteral("card-animations"), QStringLiteral("Animations"), glyph::kMovie, buildAnimations(),
         galleryToggle_);

    auto* scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("my-buddy-scroll"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* body = new QWidget;
    body->setObjectName(QStringLiteral("my-buddy-body"));
    auto* bodyLayout = new QVBoxLayout(body);
    bodyLayout->setContentsMargins(12, 12, 12, 24);
    columnsHost_ = new QWidget;
    columnsHost_->setObjectName(QStringLiteral("my-buddy-columns"));
    new QHBoxLayout(columnsHost_);
    columnsHost_->layout()->setContentsMargins(0, 0, 0, 0);
    bodyLayout->addWidget(columnsHost_);
    bodyLayout->addStretch(1);
    scroll->setWidget(body);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(scroll);

    const BuddySettings& settings = services_.settings.value();
    if (name_->text().isEmpty()) name_->setText(settings.name());
    showSettings(settings);
    listener_ =
        services_.settings.listenable().addListener([this](const BuddySettings& value) { showSettings(value); });
    if (services_.homePlacement)
        homeListener_ = services_.homePlacement->addListener(
            [this](const std::optional<desktop::BuddyHomeLayout>&) { showSettings(services_.settings.value()); });
    runInBackground(loadVoices(this, services_.speaker, track()), QStringLiteral("buddy voices"));
    arrange(true);
}

MyBuddyScreen::~MyBuddyScreen() {
    services_.settings.listenable().removeListener(listener_);
    if (services_.homePlacement) services_.homePlacement->removeListener(homeListener_);
    voiceNoteTimer_.reset();
}

std::shared_ptr<void> MyBuddyScreen::track() {
    ++pending_;
    return std::shared_ptr<void>(nullptr, [screen = QPointer<MyBuddyScreen>(this)](void*) {
        if (screen) --screen->pending_;
    });
}

bool MyBuddyScreen::hosted() const {
    return reminders::ReminderHost::embeddedIn(this);
}

QWidget* MyBuddyScreen::buildBuddy() {
    auto* box = new QWidget;
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    auto* across = new QHBoxLayout;
    across->setSpacing(14);
    previewSlot_ = new QWidget;
    previewSlot_->setObjectName(QStringLiteral("buddy-preview-slot"));
    new QVBoxLayout(previewSlot_);
    previewSlot_->layout()->setContentsMargins(0, 0, 0, 0);
    across->addWidget(previewSlot_, 0, Qt::AlignTop);

    auto* right = new QVBoxLayout;
    right->setSpacing(8);
    auto* segments = new QHBoxLayout;
    segments->setSpacing(0);
    boy_ = new QPushButton(QStringLiteral("Boy"));
    boy_->setObjectName(QStringLiteral("character-boy"));
    girl_ = new QPushButton(QStringLiteral("Girl"));
    girl_->setObjectName(QStringLiteral("character-girl"));
    for (QPushButton* segment : {boy_, girl_}) {
        segment->setProperty("segment", true);
        segment->setCheckable(true);
        segment->setAutoExclusive(false);
        segment->setCursor(Qt::PointingHandCursor);
        segments->addWidget(segment, 1);
    }
    connect(boy_, &QPushButton::clicked, this, [this] { switchCharacter(BuddyCharacter::boy); });
    connect(girl_, &QPushButton::clicked, this, [this] { switchCharacter(BuddyCharacter::girl); });
    right->addLayout(segments);
    voiceNoteLabel_ = textLabel(QString(), 13, QFont::DemiBold);
    voiceNoteLabel_->setObjectName(QStringLiteral("voice-note"));
    voiceNoteLabel_->hide();
    right->addWidget(voiceNoteLabel_);
    right->addWidget(textLabel(QStringLiteral("Buddy's name"), 12, QFont::Bold));
    name_ = new QLineEdit;
    name_->setObjectName(QStringLiteral("buddy-name"));
    name_->setAccessibleName(QStringLiteral("Buddy's name"));
    // Return, leaving the field and a tap outside it all end the editing.
    connect(name_, &QLineEdit::editingFinished, this, &MyBuddyScreen::saveName);
    right->addWidget(name_);
    auto* wardrobe = new QPushButton(QStringLiteral("Wardrobe"));
    wardrobe->setObjectName(QStringLiteral("open-wardrobe"));
    wardrobe->setProperty("tonal", true);
    wardrobe->setIcon(glyphIcon(glyph::kCheckroom, services_.theme.scheme.primary, 18));
    connect(wardrobe, &QPushButton::clicked, this, &MyBuddyScreen::openWardrobe);
    right->addWidget(wardrobe, 0, Qt::AlignLeft);
    right->addStretch(1);
    across->addLayout(right, 1);
    column->addLayout(across);
    wearing_ = mutedLabel(QString(), services_.theme);
    wearing_->setObjectName(QStringLiteral("wearing"));
    column->addWidget(wearing_);
    return box;
}

QWidget* MyBuddyScreen::buildRunner() {
    auto* box = new QWidget;
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    const bool desktop = services_.platform == ScreenPlatform::desktop;
    showRunner_ =
        toggle(QStringLiteral("show-runner"), desktop ? QStringLiteral("Show buddy along the bottom of the screen")
                                                      : QStringLiteral("Show the runner"));
    connect(showRunner_, &QCheckBox::toggled, this,
            [this](bool on) { write({.showRunner = on}, QStringLiteral("runner")); });
    column->addWidget(
        switchRow(showRunner_, QStringLiteral("Your buddy runs around and gets up to mischief"), services_.theme));

    homeRow_ = new QWidget;
    homeRow_->setObjectName(QStringLiteral("buddy-home"));
    auto* home = new QHBoxLayout(homeRow_);
    home->setContentsMargins(0, 4, 0, 4);
    auto* homeText = new QVBoxLayout;
    homeTitle_ = textLabel(QString(), 15, QFont::DemiBold);
    homeText->addWidget(homeTitle_);
    homeText->addWidget(
        mutedLabel(QStringLiteral("Grab his hands and drop him anywhere to give him a new spot"), services_.theme));
    home->addLayout(homeText, 1);
    backToStrip_ = new QPushButton(QStringLiteral("Back to the strip"));
    backToStrip_->setObjectName(QStringLiteral("back-to-dock"));
    backToStrip_->setProperty("text-button", true);
    connect(backToStrip_, &QPushButton::clicked, this, [this] {
        if (services_.backToStrip) services_.backToStrip();
    });
    home->addWidget(backToStrip_);
    column->addWidget(homeRow_);

    reacts_ = toggle(QStringLiteral("reacts-to-voice"), QStringLiteral("Buddy reacts when you talk to Zivo"));
    connect(reacts_, &QCheckBox::toggled, this,
            [this](bool on) { write({.reactsToVoice = on}, QStringLiteral("reacts to voice")); });
    reactsRow_ =
        switchRow(reacts_, QStringLiteral("He listens when you say “Hi Zivo”, thinks, and speaks Zivo’s answers"),
                  services_.theme);
    column->addWidget(reactsRow_);

    runSpeed_ = stepSlider(QStringLiteral("run-speed"), slider::kRunSpeedSteps);
    runSpeed_->setAccessibleName(QStringLiteral("Run speed"));
    runSpeedValue_ = textLabel(QString(), 13, QFont::Bold);
    runSpeedValue_->setObjectName(QStringLiteral("run-speed-value"));
    connect(runSpeed_, &QSlider::valueChanged, this,
            [this](int step) { write({.runSpeed = slider::runSpeedAt(step)}, QStringLiteral("run speed")); });
    column->addWidget(
        sliderRow(textLabel(QStringLiteral("Run speed"), 14, QFont::DemiBold), runSpeed_, runSpeedValue_));

    mischief_ = stepSlider(QStringLiteral("mischief"), slider::kMischiefSteps);
    mischiefTitle_ = textLabel(QString(), 14, QFont::DemiBold);
    mischiefTitle_->setObjectName(QStringLiteral("mischief-title"));
    mischiefValue_ = textLabel(QString(), 13, QFont::Bold);
    mischiefValue_->setObjectName(QStringLiteral("mischief-value"));
    connect(mischief_, &QSlider::valueChanged, this, [this](int step) {
        write({.mischiefEverySeconds = slider::mischiefAt(step)}, QStringLiteral("mischief"));
    });
    column->addWidget(sliderRow(mischiefTitle_, mischief_, mischiefValue_));
    return box;
}

QWidget* MyBuddyScreen::buildVoice() {
    auto* box = new QWidget;
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    voiceOn_ = toggle(QStringLiteral("voice-on"), QStringLiteral("Read reminders out loud"));
    connect(voiceOn_, &QCheckBox::toggled, this, [this](bool on) { write({.voiceOn = on}, QStringLiteral("voice")); });
    column->addWidget(voiceOn_);
    soundsOn_ = toggle(QStringLiteral("sounds-on"), QStringLiteral("Notification sounds"));
    connect(soundsOn_, &QCheckBox::toggled, this,
            [this](bool on) { write({.soundsOn = on}, QStringLiteral("sounds")); });
    column->addWidget(soundsOn_);
    voiceRow_ = new RowButton(QStringLiteral("voice-picker"), services_.theme);
    connect(voiceRow_, &QPushButton::clicked, this, &MyBuddyScreen::pickVoice);
    column->addWidget(voiceRow_);
    volume_ = stepSlider(QStringLiteral("volume"), slider::kVolumeSteps);
    volume_->setAccessibleName(QStringLiteral("Volume"));
    volumeValue_ = textLabel(QString(), 13, QFont::Bold);
    volumeValue_->setObjectName(QStringLiteral("volume-value"));
    connect(volume_, &QSlider::valueChanged, this,
            [this](int step) { write({.volume = slider::volumeAt(step)}, QStringLiteral("volume")); });
    column->addWidget(sliderRow(textLabel(QStringLiteral("Volume"), 14, QFont::DemiBold), volume_, volumeValue_));
    auto* preview = new QPushButton(QStringLiteral("▶ Preview voice"));
    preview->setObjectName(QStringLiteral("voice-preview"));
    preview->setAccessibleName(QStringLiteral("Preview voice"));
    preview->setProperty("outlined", true);
    connect(preview, &QPushButton::clicked, this,
            [this] { runInBackground(services_.speaker.preview(), QStringLiteral("voice preview")); });
    column->addWidget(preview, 0, Qt::AlignLeft);
    return box;
}

QWidget* MyBuddyScreen::buildDelivery() {
    auto* box = new QWidget;
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    if (services_.platform == ScreenPlatform::android) {
        popUp_ = toggle(QStringLiteral("popup-over-apps"), QStringLiteral("Pop up over other apps"));
        connect(popUp_, &QCheckBox::toggled, this, &MyBuddyScreen::setPopUp);
        column->addWidget(
            switchRow(popUp_, QStringLiteral("I jump onto your screen, wherever you are"), services_.theme));
    }
    column->addWidget(new reminders::QuietHoursTiles(services_.settings, services_.clockMode, services_.theme));
    if (services_.platform == ScreenPlatform::android || services_.platform == ScreenPlatform::ios) {
        auto* row = new QHBoxLayout;
        row->addWidget(textLabel(QStringLiteral("Vibration"), 15, QFont::DemiBold), 1);
        vibration_ = new QComboBox;
        vibration_->setObjectName(QStringLiteral("vibration"));
        vibration_->addItem(QStringLiteral("Gentle"), int(VibrationPatternKind::gentle));
        vibration_->addItem(QStringLiteral("Buzz"), int(VibrationPatternKind::buzz));
        vibration_->addItem(QStringLiteral("Heartbeat"), int(VibrationPatternKind::heartbeat));
        vibration_->addItem(QStringLiteral("Alarm"), int(VibrationPatternKind::alarm));
        connect(vibration_, &QComboBox::activated, this, [this](int index) {
            write({.vibrationPattern = VibrationPatternKind(vibration_->itemData(index).toInt())},
                  QStringLiteral("vibration"));
        });
        row->addWidget(vibration_);
        column->addLayout(row);
    }
    return box;
}

QWidget* MyBuddyScreen::buildBirthday() {
    auto* box = new QWidget;
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(0, 0, 0, 0);
    birthday_ = new RowButton(QStringLiteral("birthday"), services_.theme);
    connect(birthday_, &QPushButton::clicked, this, &MyBuddyScreen::pickBirthday);
    row->addWidget(birthday_, 1);
    birthdayAdd_ = textLabel(QStringLiteral("+"), 20, QFont::Bold);
    birthdayAdd_->setAccessibleName(QStringLiteral("Add"));
    row->addWidget(birthdayAdd_);
    clearBirthday_ = new QToolButton;
    clearBirthday_->setObjectName(QStringLiteral("clear-birthday"));
    clearBirthday_->setText(QStringLiteral("✕"));
    clearBirthday_->setToolTip(QStringLiteral("Clear birthday"));
    clearBirthday_->setAccessibleName(QStringLiteral("Clear birthday"));
    connect(clearBirthday_, &QToolButton::clicked, this,
            [this] { write({.clearBirthday = true}, QStringLiteral("birthday")); });
    row->addWidget(clearBirthday_);
    return box;
}

QWidget* MyBuddyScreen::buildAnimations() {
    auto* box = new QWidget;
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    galleryClosed_ = mutedLabel(QStringLiteral("See every move your buddy knows"), services_.theme);
    column->addWidget(galleryClosed_);
    galleryBox_ = new QWidget;
    galleryBox_->setObjectName(QStringLiteral("animations"));
    new QVBoxLayout(galleryBox_);
    galleryBox_->layout()->setContentsMargins(0, 0, 0, 0);
    galleryBox_->hide();
    column->addWidget(galleryBox_);
    return box;
}

void MyBuddyScreen::showSettings(const BuddySettings& settings) {
    const LocalDateTime now = services_.clock.now();
    const buddy::MascotCharacter character = buddy::characterFor(settings);
    const buddy::Outfit outfit = buddy::outfitFor(settings, now);
    const bool narrow = hosted() && cards_.value(0) && cards_[0]->width() > 0 && cards_[0]->width() < 360;

    // Your buddy
    const int size = hosted() ? (narrow ? 108 : 132) : 150;
    if (const QString key = outfitKey(character, outfit, size); key != previewShown_) {
        previewShown_ = key;
        delete preview_;
        preview_ = new buddy_stage::WardrobePreview(services_.mascot, {.outfit = outfit,
                                                                       .character = character,
                                                                       .size = double(size),
                                                                       .state = MascotState::idle,
                                                                       .onTap = [this] { openWardrobe(); }});
        preview_->setObjectName(QStringLiteral("buddy-preview"));
        previewSlot_->layout()->addWidget(preview_);
    }
    const bool girl = settings.character() == BuddyCharacter::girl;
    boy_->setChecked(!girl);
    girl_->setChecked(girl);
    // The check marks the chosen segment, except where room is short.
    boy_->setText(!girl && !narrow ? QStringLiteral("✓ Boy") : QStringLiteral("Boy"));
    girl_->setText(girl && !narrow ? QStringLiteral("✓ Girl") : QStringLiteral("Girl"));
    boy_->setAccessibleName(QStringLiteral("Boy"));
    girl_->setAccessibleName(QStringLiteral("Girl"));
    voiceNoteLabel_->setText(voiceNote_.isEmpty() ? QString() : QStringLiteral("🔊 ") + voiceNote_);
    voiceNoteLabel_->setAccessibleName(voiceNote_);
    voiceNoteLabel_->setVisible(!voiceNote_.isEmpty());
    wearing_->setText(wearingLine(outfit));

    // Runner
    {
        const QSignalBlocker a(showRunner_), b(reacts_), c(runSpeed_), d(mischief_);
        showRunner_->setChecked(settings.showRunner());
        reacts_->setChecked(settings.reactsToVoice());
        runSpeed_->setValue(slider::runSpeedStep(settings.runSpeed()));
        // A stored value beyond the slider shows at its end and stays stored
        // until the slider moves.
        mischief_->setValue(slider::mischiefStep(settings.mischiefEverySeconds()));
    }
    const bool desktopHome = services_.platform == ScreenPlatform::desktop && services_.homePlacement;
    homeRow_->setVisible(desktopHome);
    if (desktopHome) {
        const bool placed = services_.homePlacement->value().has_value();
        homeTitle_->setText(placed ? QStringLiteral("Lives at his own spot")
                                   : QStringLiteral("Lives along the bottom of the screen"));
        backToStrip_->setVisible(placed);
    }
    reactsRow_->setVisible(services_.voicePresent && services_.voicePresent());
    const double speed = slider::runSpeedAt(runSpeed_->value());
    runSpeedValue_->setText(runSpeedLabel(speed));
    runSpeed_->setAccessibleDescription(runSpeedSpoken(speed));
    runSpeed_->setEnabled(settings.showRunner());
    mischiefTitle_->setText(mischiefTitle(settings.mischiefEverySeconds()));
    mischiefValue_->setText(mischiefLabel(settings.mischiefEverySeconds()));
    mischief_->setEnabled(settings.showRunner());

    // Voice & sounds
    {
        const QSignalBlocker a(voiceOn_), b(soundsOn_), c(volume_);
        voiceOn_->setChecked(settings.voiceOn());
        soundsOn_->setChecked(settings.soundsOn());
        volume_->setValue(slider::volumeStep(settings.volume()));
    }
    voiceRow_->setLines(QStringLiteral("Voice  ›"), voiceRowSubtitle(voices_.value_or(QList<voice::TtsVoice>()),
                                                                     settings.voiceId(), settings.character()));
    volumeValue_->setText(volumeLabel(settings.volume()));

    // When a reminder goes off
    if (popUp_) {
        const QSignalBlocker a(popUp_);
        popUp_->setChecked(settings.popUpOverApps());
    }
    if (vibration_) vibration_->setCurrentIndex(vibration_->findData(int(settings.vibrationPattern())));

    // Your birthday
    const auto birthday = settings.birthday();
    birthday_->setLines(birthday ? reminders::formatBirthday(dayOf(*birthday)) : QStringLiteral("Not set"),
                        QStringLiteral("Optional. Unlocks a party outfit on your special day!"));
    birthdayAdd_->setVisible(!birthday);
    clearBirthday_->setVisible(birthday.has_value());

    showGallery();
}

void MyBuddyScreen::showGallery() {
    galleryToggle_->setText(showGallery_ ? QStringLiteral("Hide") : QStringLiteral("Preview"));
    galleryClosed_->setVisible(!showGallery_);
    galleryBox_->setVisible(showGallery_);
    if (!showGallery_) return;
    const BuddySettings& settings = services_.settings.value();
    const buddy::MascotCharacter character = buddy::characterFor(settings);
    const buddy::Outfit outfit = buddy::outfitFor(settings, services_.clock.now());
    const QString key = outfitKey(character, outfit, 0);
    if (key == galleryShown_) return;
    galleryShown_ = key;
    while (QLayoutItem* item = galleryBox_->layout()->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    auto* gallery = new buddy_stage::MascotGallery(
        services_.mascot, {.character = character,
                           .outfit = outfit,
                           .states = {buddy::kAllMascotStates.begin(), buddy::kAllMascotStates.end()},
                           .size = 120,
                           .signText = QStringLiteral("Call the care home!"),
                           .onTap = [speaker = &services_.speaker](MascotState state) {
                               runInBackground(speaker->say(buddy_stage::mascotStateLabel(state), true),
                                               QStringLiteral("say state"));
                           }});
    gallery->setObjectName(QStringLiteral("state-gallery"));
    galleryBox_->layout()->addWidget(gallery);
    galleryBox_->layout()->addWidget(textLabel(QStringLiteral("Feelings"), 15, QFont::Bold));
    auto* feelings = new buddy_stage::MascotEmotionGallery(
        services_.mascot, {.character = character,
                           .outfit = outfit,
                           .emotions = {buddy::kAllMascotEmotions.begin() + 1, buddy::kAllMascotEmotions.end()},
                           .size = 110});
    feelings->setObjectName(QStringLiteral("emotion-gallery"));
    galleryBox_->layout()->addWidget(feelings);
}

void MyBuddyScreen::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    arrange(false);
    // The preview and the segments follow the card's width inside the rooms.
    showSettings(services_.settings.value());
    if (wardrobePage_) wardrobePage_->setGeometry(rect());
}

void MyBuddyScreen::arrange(bool force) {
    const bool wide = width() >= kWideFrom;
    if (!force && arranged_ && wide == wide_) return;
    arranged_ = true;
    wide_ = wide;
    // The cards move into fresh columns; the old ones go empty.
    QLayout* host = columnsHost_->layout();
    while (QLayoutItem* item = host->takeAt(0)) {
        if (QWidget* old = item->widget()) {
            for (ui::SectionCard* c : cards_) c->setParent(columnsHost_);
            old->deleteLater();
        }
        delete item;
    }
    auto* row = new QWidget;
    auto* across = new QHBoxLayout(row);
    across->setContentsMargins(0, 0, 0, 0);
    across->setSpacing(16);
    const auto columnOf = [&](qsizetype from, qsizetype to) {
        auto* column = new QWidget;
        auto* down = new QVBoxLayout(column);
        down->setContentsMargins(0, 0, 0, 0);
        down->setSpacing(14);
        for (qsizetype i = from; i < to; ++i) {
            down->addWidget(cards_[i]);
            cards_[i]->show();
        }
        down->addStretch(1);
        across->addWidget(column, 1);
    };
    if (wide) {
        columnOf(0, 3);
        columnOf(3, cards_.size());
    } else {
        columnOf(0, cards_.size());
    }
    host->addWidget(new ui::ContentWidth(row, wide ? 1100 : 680));
}

void MyBuddyScreen::write(BuddySettings::Changes changes, const QString& what) {
    runInBackground(
        [](documents::SettingsStore& store, BuddySettings::Changes c, std::shared_ptr<void>) -> QCoro::Task<void> {
            co_await store.update([&c](const BuddySettings& s) { return s.copyWith(c); });
        }(services_.settings, std::move(changes), track()),
        what);
}

void MyBuddyScreen::saveName() {
    if (const auto name = nameToSave(name_->text(), services_.settings.value().name()))
        write({.name = *name}, QStringLiteral("buddy name"));
}

void MyBuddyScreen::switchCharacter(BuddyCharacter character) {
    if (character == services_.settings.value().character()) {
        showSettings(services_.settings.value());
        return;
    }
    clearVoiceNote();
    runInBackground(changeCharacter(this, services_, character, track()), QStringLiteral("character"));
}

QCoro::Task<void> MyBuddyScreen::changeCharacter(QPointer<MyBuddyScreen> screen, BuddyScreenServices services,
                                                 BuddyCharacter character, std::shared_ptr<void> pending) {
    co_await services.settings.update(
        [character](const BuddySettings& s) { return s.copyWith({.character = character}); });
    services.speaker.apply(services.settings.value());
    if (services.settings.value().voiceId()) co_return;
    QList<voice::TtsVoice> voices;
    if (screen && screen->voices_) {
        voices = *screen->voices_;
    } else {
        try {
            voices = co_await services.speaker.listVoices();
        } catch (...) {
            co_return;
        }
    }
    const auto best = voice::suggestVoices(voices, character).best;
    const BuddySettings& now = services.settings.value();
    // The user may have switched back meanwhile.
    if (!screen || !best || now.character() != character) co_return;
    screen->showVoiceNote(voiceNoteText(best->name, now.name()));
    (void)pending;
}

void MyBuddyScreen::showVoiceNote(const QString& text) {
    voiceNote_ = text;
    voiceNoteTimer_ = services_.timers.start(kVoiceNoteShows, [this] { clearVoiceNote(); });
    showSettings(services_.settings.value());
}

void MyBuddyScreen::clearVoiceNote() {
    voiceNoteTimer_.reset();
    if (voiceNote_.isEmpty()) return;
    voiceNote_.clear();
    showSettings(services_.settings.value());
}

QCoro::Task<void> MyBuddyScreen::loadVoices(QPointer<MyBuddyScreen> screen, voice::Speaker& speaker,
                                            std::shared_ptr<void> pending) {
    QList<voice::TtsVoice> voices;
    try {
        voices = co_await speaker.listVoices();
    } catch (...) {
        // The voice row keeps its fallback texts.
    }
    if (!screen) co_return;
    screen->voices_ = std::move(voices);
    screen->showSettings(screen->services_.settings.value());
    (void)pending;
}

void MyBuddyScreen::pickVoice() {
    const BuddySettings& settings = services_.settings.value();
    const auto rows = voicePickerRows(voices_.value_or(QList<voice::TtsVoice>()), settings.voiceId(),
                                      settings.character(), settings.name());
    VoicePicker::open(window(), hosted(), rows, services_.theme,
                      {.preview =
                           [speaker = &services_.speaker](const voice::TtsVoice& v) {
                               runInBackground(speaker->previewVoice(v), QStringLiteral("voice preview"));
                           },
                       .closed =
                           [self = QPointer<MyBuddyScreen>(this)](std::optional<QString> choice) {
                               if (!self || !choice) return;
                               runInBackground(chooseVoice(self, self->services_, *choice, self->track()),
                                               QStringLiteral("voice"));
                           }});
}

QCoro::Task<void> MyBuddyScreen::chooseVoice(QPointer<MyBuddyScreen>, BuddyScreenServices services, QString choice,
                                             std::shared_ptr<void> pending) {
    co_await services.settings.update([&choice](const BuddySettings& s) {
        return choice.isEmpty() ? s.copyWith({.clearVoiceId = true}) : s.copyWith({.voiceId = choice});
    });
    services.speaker.apply(services.settings.value());
    co_await services.speaker.preview();
    (void)pending;
}

void MyBuddyScreen::setPopUp(bool on) {
    runInBackground(askPopUp(this, services_, on, track()), QStringLiteral("pop up over apps"));
}

QCoro::Task<void> MyBuddyScreen::askPopUp(QPointer<MyBuddyScreen>, BuddyScreenServices services, bool on,
                                          std::shared_ptr<void> pending) {
    if (on) {
        const bool allowed = services.canDrawOverlays ? co_await services.canDrawOverlays() : false;
        if (!allowed && services.openOverlaySettings) services.openOverlaySettings();
    }
    co_await services.settings.update([on](const BuddySettings& s) { return s.copyWith({.popUpOverApps = on}); });
    (void)pending;
}

void MyBuddyScreen::pickBirthday() {
    const LocalDateTime today = services_.clock.now();
    const BirthdayPickerDays days =
        birthdayPickerDays(services_.settings.value().birthday(), QDate(today.year(), today.month(), today.day()));
    reminders::PickerDialog::pickDate(
        window(), days.initial, days.first, days.last,
        [self = QPointer<MyBuddyScreen>(this)](std::optional<QDate> picked) {
            if (!self || !picked) return;
            using namespace std::chrono;
            self->write(
                {.birthday = year{picked->year()} / month{unsigned(picked->month())} / day{unsigned(picked->day())}},
                QStringLiteral("birthday"));
        },
        QStringLiteral("Your birthday"));
}

void MyBuddyScreen::openWardrobe() {
    if (const auto* host = reminders::ReminderHost::maybeOf(this); host && host->onOpenWardrobe()) {
        host->onOpenWardrobe()();
        return;
    }
    if (wardrobePage_) return;
    // Without a wardrobe room the wardrobe opens as a page over this screen.
    auto* page = new WardrobeScreen(services_, this);
    wardrobePage_ = page;
    page->setGeometry(rect());
    connect(page, &WardrobeScreen::closeRequested, page, &QObject::deleteLater);
    page->show();
    page->raise();
}

}  // namespace zivo::my_buddy
