/*
 * Lets the user control the runner, its speed and mischief, its home spot and its reaction to
 * voice. Each control writes its own field through links_.write as soon as it changes.
 * showSettings() carries values the other way, with signals blocked so that showing a value does
 * not write it back. The constructor sets up controls without real values, so showSettings() has
 * to run before the card is meaningful.
 */
#include "app/my_buddy/views/runner_card.h"

#include "app/my_buddy/buddy_screen_wording.h"
#include "app/my_buddy/views/screen_parts.h"
#include "app/ui/label.h"

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QVBoxLayout>

namespace zivo::my_buddy {

RunnerCard::RunnerCard(BuddyCardLinks links) : links_(std::move(links)) {
    const BuddyScreenServices& services = links_.services;
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    const bool desktop = services.platform == ScreenPlatform::desktop;
    auto* runnerRow = new ui::SwitchRow(
        desktop ? QStringLiteral("Show buddy along the bottom of the screen") : QStringLiteral("Show the runner"),
        QStringLiteral("Your buddy runs around and gets up to mischief"), false,
        toggleStyle(QStringLiteral("show-runner"), services.theme));
    showRunner_ = runnerRow->control();
    connect(showRunner_, &QAbstractButton::toggled, this,
            [this](bool on) { links_.write({.showRunner = on}, QStringLiteral("runner")); });
    column->addWidget(runnerRow);

    // Built on every platform, but showSettings() hides it unless this is a desktop with a home
    // placement.
    homeRow_ = new QWidget;
    homeRow_->setObjectName(QStringLiteral("buddy-home"));
    auto* home = new QHBoxLayout(homeRow_);
    home->setContentsMargins(0, 4, 0, 4);
    auto* homeText = new QVBoxLayout;
    homeTitle_ = ui::label(QString(), {.pixelSize = 15, .weight = QFont::DemiBold});
    homeText->addWidget(homeTitle_);
    homeText->addWidget(
        mutedLabel(QStringLiteral("Grab his hands and drop him anywhere to give him a new spot"), services.theme));
    home->addLayout(homeText, 1);
    backToStrip_ = new QPushButton(QStringLiteral("Back to the strip"));
    backToStrip_->setObjectName(QStringLiteral("back-to-dock"));
    backToStrip_->setProperty("text-button", true);
    connect(backToStrip_, &QPushButton::clicked, this, [this] {
        // The callback may be unset. The click writes no settings, and the row's text changes when
        // showSettings() next reads the home placement.
        if (links_.services.backToStrip) links_.services.backToStrip();
    });
    home->addWidget(backToStrip_);
    column->addWidget(homeRow_);

    auto* reactsRow =
        new ui::SwitchRow(QStringLiteral("Buddy reacts when you talk to Zivo"),
                          QStringLiteral("He listens when you say “Hi Zivo”, thinks, and speaks Zivo’s answers"), false,
                          toggleStyle(QStringLiteral("reacts-to-voice"), services.theme));
    reactsRow_ = reactsRow;
    reacts_ = reactsRow->control();
    connect(reacts_, &QAbstractButton::toggled, this,
            [this](bool on) { links_.write({.reactsToVoice = on}, QStringLiteral("reacts to voice")); });
    column->addWidget(reactsRow_);

    // The range is set inside stepSlider(), before valueChanged is connected, so building the
    // slider causes no write.
    runSpeed_ = stepSlider(QStringLiteral("run-speed"), slider::kRunSpeedSteps);
    runSpeed_->setAccessibleName(QStringLiteral("Run speed"));
    runSpeedValue_ = ui::label(QString(), {.pixelSize = 13, .weight = QFont::Bold});
    runSpeedValue_->setObjectName(QStringLiteral("run-speed-value"));
    // QSlider reports values while it is being dragged, so one drag over several steps can write
    // several times, not just on release.
    connect(runSpeed_, &QSlider::valueChanged, this,
            [this](int step) { links_.write({.runSpeed = slider::runSpeedAt(step)}, QStringLiteral("run speed")); });
    column->addWidget(sliderRow(ui::label(QStringLiteral("Run speed"), {.pixelSize = 14, .weight = QFont::DemiBold}),
                                runSpeed_, runSpeedValue_));

    mischief_ = stepSlider(QStringLiteral("mischief"), slider::kMischiefSteps);
    mischiefTitle_ = ui::label(QString(), {.pixelSize = 14, .weight = QFont::DemiBold});
    mischiefTitle_->setObjectName(QStringLiteral("mischief-title"));
    mischiefValue_ = ui::label(QString(), {.pixelSize = 13, .weight = QFont::Bold});
    mischiefValue_->setObjectName(QStringLiteral("mischief-value"));
    connect(mischief_, &QSlider::valueChanged, this, [this](int step) {
        // The slider holds a step index, which mischiefAt() turns into the seconds that are
        // stored; showSettings() goes back through mischiefStep().
        links_.write({.mischiefEverySeconds = slider::mischiefAt(step)}, QStringLiteral("mischief"));
    });
    column->addWidget(sliderRow(mischiefTitle_, mischief_, mischiefValue_));
}

void RunnerCard::showSettings(const BuddySettings& settings) {
    const BuddyScreenServices& services = links_.services;
    {
        // Without the blockers, a changed value would fire toggled or valueChanged and be written
        // again. For the sliders that would also replace a stored value lying between two steps
        // with the nearest step's value. The scope ends before the labels are set, so the controls
        // respond to the user again.
        const QSignalBlocker a(showRunner_), b(reacts_), c(runSpeed_), d(mischief_);
        showRunner_->setChecked(settings.showRunner());
        reacts_->setChecked(settings.reactsToVoice());
        runSpeed_->setValue(slider::runSpeedStep(settings.runSpeed()));
        // A stored value beyond the slider shows at its end and stays stored
        // until the slider moves.
        mischief_->setValue(slider::mischiefStep(settings.mischiefEverySeconds()));
    }
    // The pointer is tested here, which makes reading homePlacement inside the block below valid.
    const bool desktopHome = services.platform == ScreenPlatform::desktop && services.homePlacement;
    homeRow_->setVisible(desktopHome);
    if (desktopHome) {
        const bool placed = services.homePlacement->value().has_value();
        homeTitle_->setText(placed ? QStringLiteral("Lives at his own spot")
                                   : QStringLiteral("Lives along the bottom of the screen"));
        // The way back is offered only while a spot is set; without one he already lives along the
        // bottom.
        backToStrip_->setVisible(placed);
    }
    // An unset voicePresent callback counts as no voice, so the row stays hidden.
    reactsRow_->setVisible(services.voicePresent && services.voicePresent());
    // The speed label is read back from the slider's step, so text and handle agree even if the
    // stored speed lies between steps. The mischief texts below use the stored seconds instead, so
    // a value beyond the slider's end is still named as it is.
    const double speed = slider::runSpeedAt(runSpeed_->value());
    runSpeedValue_->setText(runSpeedLabel(speed));
    runSpeed_->setAccessibleDescription(runSpeedSpoken(speed));
    // With the runner off both sliders are disabled but keep showing their values, so turning it
    // on again brings back the same speed and mischief.
    runSpeed_->setEnabled(settings.showRunner());
    mischiefTitle_->setText(mischiefTitle(settings.mischiefEverySeconds()));
    mischiefValue_->setText(mischiefLabel(settings.mischiefEverySeconds()));
    mischief_->setEnabled(settings.showRunner());
}

}  // namespace zivo::my_buddy
