/*
 * Runs the intro from a repeating timer. Each tick advances the progress and hands it to the run
 * widget with the caption; the tick that fills the bar also stops the timer and has the greeting
 * spoken. The run widget later signals its end, which leads through finish() to the callback.
 */
#include "app/strip/strip_intro.h"

#include "app/base/background_task.h"
#include "app/strip/strip_intro_text.h"

#include <algorithm>

namespace zivo::strip {

StripIntro::StripIntro(Services services, std::function<void()> onDone, QWidget* parent)
    : QWidget(parent), services_(std::move(services)), onDone_(std::move(onDone)) {
    setAttribute(Qt::WA_TranslucentBackground);
    // Created before the timer, because tick() uses run_ without checking it.
    run_ = new buddy_stage::IntroRun(
        {.tickers = services_.tickers, .motion = services_.motion, .forceReduceMotion = services_.forceReduceMotion},
        progress_, services_.character, services_.outfit, caption(), this);
    connect(run_, &buddy_stage::IntroRun::finished, this, &StripIntro::finish);
    timer_ = std::make_unique<platform::RepeatingTimer>(services_.timers, kTick, [this] { tick(); });
}

QString StripIntro::caption() const {
    return greeted_ ? introHello(services_.settings()) : introStep(progress_);
}

void StripIntro::tick() {
    progress_ = std::clamp(progress_ + kStep, 0.0, 1.0);
    // Sixty steps of a sixtieth may fall a hair short of one.
    if (progress_ > 1 - kStep / 2) progress_ = 1;
    if (progress_ >= 1) {
        timer_.reset();
        if (!greeted_) {
            greeted_ = true;
            runInBackground(services_.speaker.say(introHello(services_.settings())), QStringLiteral("intro hello"));
        }
    }
    // Comes after greeted_ is set, so the tick that fills the bar already shows the greeting as
    // its caption.
    run_->setProgress(progress_);
    run_->setCaption(caption());
}

void StripIntro::finish() {
    // The signal and direct callers both end up here; the flag lets onDone_ run once.
    if (finished_) return;
    finished_ = true;
    timer_.reset();
    onDone_();
}

void StripIntro::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    run_->setGeometry(0, height() - buddy_stage::IntroRun::kHeight, width(), buddy_stage::IntroRun::kHeight);
}

}  // namespace zivo::strip
