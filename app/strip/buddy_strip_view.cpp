/*
 * Shows one of three things in the strip panel and keeps it up to date. Changes in the settings,
 * the home's placement, the presence or bedtime all lead to rebuild, which decides what to show
 * from their current values. It calls display to swap the widgets when the kind of view changes,
 * and otherwise updates the runner and the presence layer in place. What the runner reports goes
 * through its callbacks to the strip state.
 */
#include "app/strip/buddy_strip_view.h"

#include "app/base/background_task.h"
#include "app/buddy/model/settings_look.h"
#include "app/buddy_stage/views/dangle_hand.h"
#include "app/strip/bedtime.h"
#include "app/strip/presence_pose.h"
#include "app/strip/presence_top.h"
#include "app/strip/strip_runner_setup.h"

namespace zivo::strip {

// The state's callbacks read services_ when they are called, so the hand follows a character
// changed later. services_ is declared before state_ and must stay so, since the state is built
// from it.
BuddyStripView::BuddyStripView(Services services, QWidget* parent)
    : QWidget(parent),
      services_(std::move(services)),
      state_(
          {.controller = services_.controller,
           .buddy = services_.buddy,
           .bridge = services_.bridge,
           .speaker = services_.speaker,
           .hand =
               [this] { return buddy_stage::dangleHandFor(buddy::characterFor(services_.store.settings().value())); },
           .shown = [this] { return isVisible(); }}),
      firstFrame_(*this, [this] { checkBedtime(); }) {
    setAttribute(Qt::WA_TranslucentBackground);
    stopwatch_.start();
    if (!services_.frameMs) services_.frameMs = [this] { return std::int64_t(stopwatch_.elapsed()); };
    connect(&services_.presence, &buddy_stage::BuddyPresence::changed, this, &BuddyStripView::rebuild);
    // Unlike the Qt connection above, these two listeners are not dropped with the view; the
    // destructor removes them by the numbers kept here.
    settingsListener_ =
        services_.store.settings().listenable().addListener([this](const BuddySettings&) { rebuild(); });
    placementListener_ = services_.controller.home().placement().addListener(
        [this](const std::optional<home_spot::HomeSpotLayout>&) { rebuild(); });
    bedtimeTimer_ =
        std::make_unique<platform::RepeatingTimer>(services_.timers, kBedtimeEvery, [this] { checkBedtime(); });
    // Comes last, as it uses everything set up above. The view is not visible yet, so bedtime_ is
    // still false and is looked at after the first frame.
    rebuild();
}

BuddyStripView::~BuddyStripView() {
    services_.store.settings().listenable().removeListener(settingsListener_);
    services_.controller.home().placement().removeListener(placementListener_);
    // The overlay asks for landing lines only while a strip is there to say them.
    if (services_.landLine) *services_.landLine = nullptr;
}

void BuddyStripView::checkBedtime() {
    // A hidden view skips the minute's check; showEvent asks for a new one when it is shown again.
    if (!isVisible()) return;
    const bool now = isBedtime(services_.store.settings().value(), services_.clock.now());
    // Most minutes change nothing, and returning here spares a rebuild.
    if (now == bedtime_) return;
    bedtime_ = now;
    rebuild();
}

void BuddyStripView::rebuild() {
    // Lent again on each rebuild, so a slot emptied in the meantime is filled.
    if (services_.landLine) *services_.landLine = [this]() -> std::optional<QString> { return state_.landLine(); };
    const BuddySettings& settings = services_.store.settings().value();

    if (!settings.hasSeenIntro() || !settings.showRunner()) {
        // Without a runner no rectangle reports arrive to replace the last one, so it is cleared
        // here, or the host would go on catching clicks where he stood.
        state_.clearHitRect();
        const Shows shows = settings.hasSeenIntro() ? Shows::nothing : Shows::intro;
        // A settings change during the intro must not start it again, so the view is swapped only
        // when its kind changes.
        if (shows_ != shows) display(shows);
        return;
    }

    const auto& layout = services_.controller.home().placement().value();
    buddy_stage::BuddyPresence& presence = services_.presence;
    const StripRunnerSetup setup =
        stripRunnerSetup(settings, services_.clock.now(), layout, bedtime_,
                         presencePose(settings.reactsToVoice(), presence.reactsToVoice(), presence.shownMood()));
    // Kept for onMenu, which is called long after this setup is gone.
    menu_ = setup.menu;
    if (shows_ != Shows::runner) {
        display(Shows::runner);
        runner_ = new buddy_stage::MascotRunner({.tickers = services_.tickers,
                                                 .buddy = services_.buddy,
                                                 .motion = services_.motion,
                                                 .forceReduceMotion = services_.forceReduceMotion,
                                                 .mouth = services_.mouth,
                                                 .random = services_.random},
                                                setup.look, setup.inputs, runnerCallbacks(), setup.semanticLabel);
        presenceLayer_ =
            new buddy_stage::PresenceLayer({.tickers = services_.tickers,
                                            .motion = services_.motion,
                                            .forceReduceMotion = services_.forceReduceMotion},
                                           presence, services_.buddy, presenceTop(layout), settings.reactsToVoice());
        // The order matters: the child added last lies on top, so the presence layer covers the
        // runner.
        fill(runner_);
        fill(presenceLayer_);
        return;
    }
    // The same widgets go on with new values, so a settings change does not restart the runner.
    runner_->setInputs(setup.inputs);
    runner_->setLook(setup.look);
    runner_->setAccessibleName(setup.semanticLabel);
    presenceLayer_->setTop(presenceTop(layout));
    presenceLayer_->setReactsToVoice(settings.reactsToVoice());
}

buddy_stage::MascotRunnerCallbacks BuddyStripView::runnerCallbacks() {
    return {.onTapped = [this](int count) { state_.tapped(count); },
            .onPickUp = [this](QPointF at) { runInBackground(state_.grab(at), QStringLiteral("buddy pick-up")); },
            .onDragMove = [this](QPointF at) { state_.dragMove(at); },
            .onDragEnd = [this](QPointF at, QPointF velocity) { state_.dragEnd(at, velocity); },
            .onRect = [this](const QRectF& rect) { state_.moved(rect, services_.frameMs()); },
            .onMenu =
                [this] {
                    // Read at the click, not when the callbacks are made, so a home spot saved or
                    // cleared since then counts.
                    if (menu_) runInBackground(state_.menu(), QStringLiteral("buddy menu"));
                },
            .onLog = [this](const QString& line) { state_.log(line); }};
}

void BuddyStripView::display(Shows shows) {
    shows_ = shows;
    // The old view may be the one whose signal led here: it goes once the
    // event loop is back.
    for (QWidget* old :
         {static_cast<QWidget*>(intro_), static_cast<QWidget*>(runner_), static_cast<QWidget*>(presenceLayer_)}) {
        if (old == nullptr) continue;
        // Hidden at once, because deletion waits for the event loop and the old view would
        // otherwise show together with the new one.
        old->hide();
        old->deleteLater();
    }
    // Cleared now, while the widgets still exist, so that neither a resize nor a rebuild reaches
    // one that is about to be deleted.
    intro_ = nullptr;
    runner_ = nullptr;
    presenceLayer_ = nullptr;
    // Only the intro is made here; rebuild makes the runner, as it holds the setup for it.
    if (shows != Shows::intro) return;
    const BuddySettings& settings = services_.store.settings().value();
    intro_ =
        new StripIntro({.tickers = services_.tickers,
                        .timers = services_.timers,
                        .speaker = services_.speaker,
                        .settings = [this]() -> const BuddySettings& { return services_.store.settings().value(); },
                        .character = buddy::characterFor(settings),
                        .outfit = buddy::outfitFor(settings, services_.clock.now()),
                        .motion = services_.motion,
                        .forceReduceMotion = services_.forceReduceMotion},
                       [this] {
                           // The end of the intro only stores that it was seen. The settings
                           // listener then calls rebuild, which replaces the intro with the
                           // runner, or with nothing if the user does not show him.
                           runInBackground(services_.store.settings().update([](const BuddySettings& s) {
                               return s.copyWith({.hasSeenIntro = true});
                           }),
                                           QStringLiteral("intro seen"));
                       });
    fill(intro_);
}

void BuddyStripView::fill(QWidget* child) {
    child->setParent(this);
    child->setGeometry(rect());
    // A child added to a parent that is already visible stays hidden until it is shown itself.
    child->show();
}

void BuddyStripView::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Made before its panel shows it, the view could not look at the clock
    // until now.
    firstFrame_.request();
}

void BuddyStripView::paintEvent(QPaintEvent*) {
    // The view draws nothing of its own; the paint only tells firstFrame_ that a frame has come,
    // after which bedtime is checked.
    firstFrame_.painted();
}

void BuddyStripView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // There is no layout, since the runner and the presence layer both fill the whole panel, one
    // over the other.
    for (QWidget* child :
         {static_cast<QWidget*>(intro_), static_cast<QWidget*>(runner_), static_cast<QWidget*>(presenceLayer_)})
        if (child != nullptr) child->setGeometry(rect());
}

}  // namespace zivo::strip
