/*
 * Drives the buddy in his strip. Each frame() moves motion_, lets actor_ play the state the motion
 * shows, and reports the rectangle he can be hit in; a held state pauses the motion, and while he
 * is lifted only the actor's clocks run. A pointer goes from press() through move() to release()
 * or cancel(), and becomes either a carry or a click. Moods are timed on the actor's clock, and
 * frameInterval() reads all of this to tell how long the next frame can wait.
 */
#include "app/buddy_stage/mascot_runner_model.h"

#include "app/buddy/model/buddy_moment.h"
#include "app/buddy/pose/emotion_model.h"
#include "app/buddy/pose/idle_beat.h"
#include "app/buddy/pose/pose_library.h"
#include "app/buddy_stage/buddy_place_name.h"

#include <algorithm>
#include <cmath>

namespace zivo::buddy_stage {

using buddy::MascotEmotion;
using buddy::MascotEvent;
using buddy::MascotState;

namespace {

constexpr double kBlend = 0.25;
// A blink this far closed shows his eyes shut whichever way he is drawn.
constexpr double kBlinkShut = 0.9;
// A press that moves further than this is a pick-up, never a click.
constexpr double kClickSlop = 4;
// Clicks further apart than this start a new burst.
constexpr double kBurstGap = 6;
// He stands this far above the strip's bottom edge.
constexpr double kFeetAboveBottom = 4.8;
// Just outside either end of the strip: half his box's height.
constexpr double kOffStrip = 46.08;
// A giggle plays out before the motion's state takes over.
constexpr double kGiggleTime = 1.6;
// A listening pose taken over from another presence pose skips its start.
constexpr double kListenFromPresence = 0.7;
// Where a slapped note lands from his feet, and how far it may tilt.
constexpr double kNoteReach = 24.96;
constexpr double kNoteRise = 48.48;
constexpr double kNoteTilt = 0.3;

QString whole(double v) {
    return QString::number(std::lround(v));
}

QString position(QPointF p) {
    return QStringLiteral("(") + whole(p.x()) + u',' + whole(p.y()) + u')';
}

}  // namespace

MascotRunnerModel::MascotRunnerModel(ActiveBuddy& buddy, const MascotRunnerInputs& inputs,
                                     MascotRunnerCallbacks callbacks, RandomSource random, QRectF bodyHit,
                                     bool reduceMotion)
    : buddy_(buddy),
      inputs_(inputs),
      callbacks_(std::move(callbacks)),
      random_(std::move(random)),
      bodyHit_(bodyHit),
      actor_(MascotState::idle, kBlend),
      // The motion draws from the runner's one source, so a scripted sequence
      // of numbers is shared in the order both ask for them.
      motion_(inputs.motion, [this] { return random_(); }) {
    actor_.onEvent = [this](MascotEvent event) { onActorEvent(event); };
    feel(MascotEmotion::happy, 4);
    lastPlace_ = buddy_.place();
    setReduceMotion(reduceMotion);
}

void MascotRunnerModel::setInputs(const MascotRunnerInputs& inputs) {
    // Copied before inputs_ is overwritten. Only a roam that differs from the old one moves him to
    // his home; the same roam given again leaves him where he is.
    const std::optional<BuddyRoam> oldRoam = inputs_.motion.roam;
    inputs_ = inputs;
    motion_.setConfig(inputs.motion);
    if (inputs.motion.roam && inputs.motion.roam != oldRoam) {
        motion_.setX(motion_.home());
        motion_.comeHome();
    }
}

void MascotRunnerModel::setReduceMotion(bool reduceMotion) {
    reduceMotion_ = reduceMotion;
    if (reduceMotion_) {
        notes_.clear();
        // Played without restart, so a repeated call does not start the still pose over.
        actor_.play(MascotState::staticPose, false, false);
    } else if (actor_.state() == MascotState::staticPose) {
        actor_.play(motion_.shownState(), false);
    }
}

void MascotRunnerModel::layout(QSizeF stripSize, QPointF originInWindow) {
    stripSize_ = stripSize;
    stripOrigin_ = originInWindow;
    motion_.layout(stripSize.width());
}

void MascotRunnerModel::frame(double dt) {
    // Without a width there is no strip to move in, and a lifted buddy is not in it. The actor
    // still ticks, so his moods run out on time.
    if (!(stripSize_.width() > 0) || lifted_) {
        actor_.tick(dt);
        return;
    }
    if (inputs_.holdState && canHold()) {
        hold(*inputs_.holdState);
        idleTime_ = 0;
    } else {
        // The first frame after a hold fades back to whatever the motion shows now.
        if (heldState_) {
            heldState_.reset();
            actor_.play(motion_.shownState());
        }
        motion_.layout(stripSize_.width());
        motion_.tick(dt);
        buddy_.setStripX(motion_.x());
        tellTravel();
        if (motion_.arrived()) {
            // Cleared before the buddy is told, so one arrival is announced once.
            motion_.clearArrived();
            buddy_.arrivedHome();
        }
        idleTime_ += dt;
        // Boredom waits until a mood still being felt has run out. Resetting the count makes him
        // wait the whole time again before the next bout.
        if (idleTime_ >= kBoredAfter && actor_.clock() >= feltUntil_) {
            feel(MascotEmotion::bored, 25);
            idleTime_ = 0;
        }
        // tap() can play a giggle that the motion knows nothing of; without this check the next
        // frame would replace it with the motion's state.
        const bool giggling = actor_.state() == MascotState::giggle && actor_.stateTime() < kGiggleTime;
        if (motion_.shownState() != actor_.state() && !giggling) actor_.play(motion_.shownState());
        // Notes age only in this branch, so they neither fade nor vanish while he is held or
        // lifted.
        for (RunnerNote& note : notes_) note.age += dt;
        std::erase_if(notes_, [](const RunnerNote& note) { return note.age > kNoteLife; });
    }
    // The actor ticks after the notes have aged, so a note slapped during this tick starts at age
    // 0.
    actor_.tick(dt);
    reportRect();
}

std::chrono::milliseconds MascotRunnerModel::frameInterval() const {
    if (hidden()) return kRestingFrame;
    const MascotEmotion emotion = emotionNow();
    // The moods he shows while left alone move him slowly; every other one
    // moves him as fast as any act.
    const bool restful =
        emotion == MascotEmotion::none || emotion == MascotEmotion::sleepy || emotion == MascotEmotion::bored;
    // A note stands still between its pop and its fade.
    const bool notePops =
        std::any_of(notes_.begin(), notes_.end(), [](const RunnerNote& n) { return n.age < kNotePop; });
    const bool noteFades =
        std::any_of(notes_.begin(), notes_.end(), [](const RunnerNote& n) { return n.age > kNoteFadeFrom; });
    // Anything here needs the fastest rate, whatever the gait; the slower rates below are only for
    // an undisturbed walk or stand.
    const bool busy = lifted_ || activePointer_ || notePops || heldState_ || !restful;
    if (busy) return kMovingFrame;
    // Into, along and out of a walk, the cross-fade and the lean that comes
    // and goes with his steps move no faster than the steps themselves.
    const BuddyGait gait = motion_.gait();
    const MascotState shown = actor_.state();
    const bool stepping = (gait == BuddyGait::walk && shown == MascotState::walk) ||
                          (gait == BuddyGait::idle && shown == MascotState::idle);
    const bool fading = actor_.blend() < 1;
    const std::optional<MascotState> from = actor_.previous();
    const bool fadingFromAStep = from && (*from == MascotState::walk || *from == MascotState::idle);
    // Gait and shown state disagree while some other act plays, and a fade out of such an act
    // still shows its movement, so both keep the fast rate.
    if (!stepping || (fading && !fadingFromAStep)) return kMovingFrame;
    if (gait == BuddyGait::walk || fading || noteFades || std::abs(motion_.lean()) > kLeanShown) return kWalkingFrame;
    // Standing, the next frame comes as a turn of his head or face or a yawn
    // begins (every 66 ms while one goes on), or with his eyes shut in the
    // middle of a blink. Asleep his eyes stay shut through a blink and his
    // face through a smile, a wink or a cheeky look: only a turn of his head
    // shows.
    const bool asleep = emotion == MascotEmotion::sleepy;
    const double clock = actor_.clock();
    const double emotionClock = emotionTime();
    const double resting = std::chrono::duration<double>(kRestingFrame).count();
    // Looks ahead in steps of 10 ms for the first visible change. One found 0.24 s ahead gives a
    // wait of 240 ms before the limits below; finding none gives the full resting interval.
    double next = resting;
    for (double ahead = 0; ahead < resting; ahead += 0.01) {
        const buddy::IdleBeatAt beat = buddy::idleBeat(clock + ahead);
        const bool turn = beat.beat == buddy::IdleBeat::lookLeft || beat.beat == buddy::IdleBeat::lookRight;
        // A look held at full strength is as still as none at all, so only the way in and the way
        // out count.
        const bool moving = beat.strength > 0 && beat.strength < 1 && (turn || !asleep);
        const bool yawning = emotion == MascotEmotion::bored && buddy::yawn(emotionClock + ahead) > 0;
        const bool eyesShut = !asleep && buddy::blinkAt(clock + ahead) > kBlinkShut;
        if (moving || yawning || eyesShut) {
            next = ahead;
            break;
        }
    }
    const auto interval = std::chrono::milliseconds(std::lround(next * 1000));
    // A movement already under way is found at 0, which the lower limit raises to kStandingFrame.
    return std::clamp<std::chrono::milliseconds>(interval, kStandingFrame, kRestingFrame);
}

void MascotRunnerModel::hold(MascotState state) {
    // Only the first frame of a hold stops the motion; later ones merely swap the pose.
    if (!heldState_) {
        motion_.hold();
        buddy_.setStripX(motion_.x());
    }
    if (state != actor_.state()) {
        // heldState_ still names the pose before this one, which is why it is assigned last. Going
        // from another held presence pose to listening starts at 0.7 s; listening as the first
        // held pose starts at 0.
        const bool fromPresence = heldState_ && buddy::isPresence(*heldState_);
        actor_.play(state, true, true, state == MascotState::listen && fromPresence ? kListenFromPresence : 0);
    }
    heldState_ = state;
}

void MascotRunnerModel::placeChanged() {
    const BuddyPlace place = buddy_.place();
    // Repeated news of the same place is dropped, as it would otherwise start his return again
    // from the entry point.
    if (lastPlace_ == place) return;
    lastPlace_ = place;
    switch (place) {
        case BuddyPlace::returning: {
            lifted_ = false;
            const std::optional<double> given = buddy_.x();
            // A known x is used as it is. Otherwise he enters from outside: at -46.08 from the
            // left or, on a strip 400 wide, at 446.08 from the right.
            const double entry = given ? *given : buddy_.fromLeft() ? -kOffStrip : stripSize_.width() + kOffStrip;
            motion_.enterAt(!given, entry);
            idleTime_ = 0;
            if (reduceMotion_) {
                // Nothing animates, so no frame would ever bring him home: he
                // is home at once, told once the place's notification is over.
                motion_.settleAtHome();
                buddy_.setStripX(motion_.x());
                arriveLater_ = true;
            } else {
                actor_.play(motion_.shownState(), false);
            }
            break;
        }
        case BuddyPlace::stage:
        case BuddyPlace::climbing:
        case BuddyPlace::dragging:
            // The pop-up or the overlay has him now.
            lifted_ = false;
            break;
        case BuddyPlace::strip:
            break;
    }
}

void MascotRunnerModel::runDeferredWork() {
    if (!arriveLater_) return;
    arriveLater_ = false;
    buddy_.arrivedHome();
}

QRectF MascotRunnerModel::characterRect() const {
    // bodyHit_ is measured inside his box, which is centred on his x and stands on the strip's
    // bottom edge. Before the motion has an x, 0 stands in.
    const double x = motion_.x().value_or(0);
    return bodyHit_.translated(x - kBoxWidth / 2, kStripHeight - kBoxHeight);
}

QRectF MascotRunnerModel::globalCharacterRect() const {
    if (stripSize_.isEmpty()) return {};
    return characterRect().translated(stripOrigin_);
}

void MascotRunnerModel::reportRect() {
    // The empty rectangle replaces the last one sent, so no listener keeps a spot he has left.
    // Before the strip has a size, nothing is sent at all.
    if (hidden()) {
        sendRect(QRectF());
        return;
    }
    const QRectF rect = globalCharacterRect();
    if (!rect.isNull()) sendRect(rect);
}

void MascotRunnerModel::sendRect(const QRectF& rect) {
    lastRect_ = rect;
    if (callbacks_.onRect) callbacks_.onRect(rect);
}

bool MascotRunnerModel::hits(QPointF local) const {
    return !hidden() && characterRect().contains(local);
}

// A new feeling replaces the one before it; nothing is queued. It ends by the clock alone, after
// which the inputs' base emotion shows again.
void MascotRunnerModel::feel(MascotEmotion emotion, double seconds) {
    feltEmotion_ = emotion;
    feltFrom_ = actor_.clock();
    feltUntil_ = actor_.clock() + seconds;
}

MascotEmotion MascotRunnerModel::emotionNow() const {
    if (feltEmotion_ != MascotEmotion::none && actor_.clock() < feltUntil_) return feltEmotion_;
    return inputs_.baseEmotion;
}

double MascotRunnerModel::emotionTime() const {
    // A felt mood counts from its own start, so its animation begins at 0; the base emotion runs
    // on the actor's clock.
    if (feltEmotion_ != MascotEmotion::none && actor_.clock() < feltUntil_) return actor_.clock() - feltFrom_;
    return actor_.clock();
}

void MascotRunnerModel::tap() {
    if (hidden() || lifted_) return;
    const double clock = actor_.clock();
    // The gap is measured from the last click, not the first of the burst: clicks at 10, 15 and 20
    // s count 1, 2 and 3, and one at 26 s starts again at 1.
    tapCount_ = clock - lastTapTime_ >= kBurstGap ? 1 : tapCount_ + 1;
    lastTapTime_ = clock;
    idleTime_ = 0;
    if (callbacks_.onTapped) callbacks_.onTapped(tapCount_);
    const buddy::BuddyMoment moment = tapCount_ < 3   ? buddy::BuddyMoment::tapped
                                      : tapCount_ < 5 ? buddy::BuddyMoment::tappedAFew
                                                      : buddy::BuddyMoment::tappedALot;
    feel(buddy::moodFor(moment), moment == buddy::BuddyMoment::tapped ? 1.6 : 3.5);
    // The count, the callback and the mood apply even when he is held or motion is reduced; only
    // the movement is left out.
    if (heldState_ || reduceMotion_) return;
    if (inputs_.aboveDock) {
        // Above the dock the first two clicks of a burst send him aside, and from the third on he
        // stays and giggles.
        if (moment != buddy::BuddyMoment::tapped) {
            actor_.play(MascotState::giggle);
            return;
        }
        motion_.runToSide();
    } else {
        static constexpr std::array<MascotState, 3> kReactions{MascotState::giggle, MascotState::spin,
                                                               MascotState::runAway};
        // A draw of 0.5 gives 1.5, rounded down to 1, the spin. The limit of 2 keeps a draw of
        // exactly 1 inside the array.
        const auto i = std::min<std::size_t>(2, std::size_t(std::floor(random_() * 3)));
        motion_.react(kReactions[i]);
    }
    actor_.play(motion_.shownState());
}

void MascotRunnerModel::press(const RunnerPointer& pointer, bool primaryOnly) {
    // The first pointer keeps the press until it is released or cancelled; others are ignored
    // meanwhile.
    if (!primaryOnly || activePointer_ || !hits(pointer.local)) return;
    activePointer_ = pointer.id;
    pressStart_ = pointer.local;
    moved_ = false;
    carryLocal_ = pointer.local;
    carryWindow_ = pointer.window;
    const QRectF body = characterRect();
    log(QStringLiteral("press on him at ") + position(pointer.local) + QStringLiteral(" (view ") +
        position(pointer.window) + QStringLiteral("), body ") + position(body.topLeft()) + u' ' + whole(body.width()) +
        u'x' + whole(body.height()));
}

void MascotRunnerModel::move(const RunnerPointer& pointer) {
    if (activePointer_ != pointer.id) return;
    if (carrying_) {
        carryLocal_ = pointer.local;
        carryWindow_ = pointer.window;
        if (callbacks_.onDragMove) callbacks_.onDragMove(pointer.window);
        return;
    }
    // Measured in a straight line from where the press began: 3 across and 2 down is 3.6 and may
    // still be a click, 3 and 4 is 5 and picks him up.
    if (moved_ || QLineF(pressStart_, pointer.local).length() <= kClickSlop) return;
    // Set before the pick-up is decided, so a refused one does not turn into a click on release.
    moved_ = true;
    decidePickUp(pointer);
}

void MascotRunnerModel::decidePickUp(const RunnerPointer& pointer) {
    if (hidden()) {
        log(QStringLiteral("pick-up refused: he is away (") + buddyPlaceName(buddy_.place()) + u')');
        return;
    }
    if (reduceMotion_) {
        log(QStringLiteral("pick-up refused: Reduce Motion is on"));
        return;
    }
    liftStart_ = QPointF(motion_.x().value_or(pointer.local.x()), kStripHeight - kFeetAboveBottom);
    lifted_ = carrying_ = true;
    carryLocal_ = pointer.local;
    carryWindow_ = pointer.window;
    idleTime_ = 0;
    actor_.play(MascotState::dangle, false);
    feel(MascotEmotion::scared, 0.9);
    log(QStringLiteral("picked up after ") + QString::number(QLineF(pressStart_, pointer.local).length(), 'f', 1) +
        QStringLiteral(" pt at ") + position(pointer.window));
    // Called last, so that whatever it sets off finds the model already carrying him.
    if (callbacks_.onPickUp) callbacks_.onPickUp(pointer.window);
}

void MascotRunnerModel::release(const RunnerPointer& pointer, QPointF velocity) {
    if (activePointer_ != pointer.id) return;
    // The drag ends where the pointer came up, not at the last move before it.
    if (carrying_) {
        carryLocal_ = pointer.local;
        carryWindow_ = pointer.window;
    }
    endPress(true, velocity);
}

void MascotRunnerModel::cancel(int pointerId) {
    if (activePointer_ != pointerId) return;
    // A cancelled press never counts as a click, and a cancelled carry ends with no velocity.
    endPress(false, QPointF());
}

void MascotRunnerModel::endPress(bool fromUp, QPointF velocity) {
    // Freed before any callback runs, so a new press can be accepted from then on.
    activePointer_.reset();
    if (carrying_) {
        carrying_ = false;
        log(QStringLiteral("let go at ") + position(carryWindow_) + QStringLiteral(", velocity ") + position(velocity) +
            (lifted_ ? QStringLiteral(" (no overlay took him: put down in the strip)") : QString()));
        if (callbacks_.onDragEnd) callbacks_.onDragEnd(carryWindow_, velocity);
        // Checked after the callback: placeChanged() clears lifted_ when he passes to another
        // place. If it is still set he goes back into the strip where he was let go, kept within
        // its ends.
        if (lifted_) {
            lifted_ = false;
            motion_.enterAt(false, std::clamp(carryLocal_.x(), 0.0, std::max(0.0, stripSize_.width())));
            actor_.play(motion_.shownState());
        }
    } else if (fromUp && !moved_) {
        log(QStringLiteral("click on him: run away"));
        tap();
    }
}

void MascotRunnerModel::secondaryClick(QPointF local) {
    if (!hits(local) || !callbacks_.onMenu) return;
    callbacks_.onMenu();
}

void MascotRunnerModel::onActorEvent(MascotEvent event) {
    if (event != MascotEvent::stickyNoteSlapped || stripSize_.isEmpty()) return;
    const double side = motion_.facing() < 0 ? -1 : 1;
    // A draw from 0 to 1 becomes a tilt from -0.15 to 0.15. It comes from the source the motion
    // shares, so moving this draw changes the numbers that follow.
    const double rotation = (random_() - 0.5) * kNoteTilt;
    // Notes are appended, so the front one is the oldest and makes room.
    if (int(notes_.size()) >= kMaxNotes) notes_.erase(notes_.begin());
    notes_.push_back({.x = motion_.x().value_or(0) + side * kNoteReach,
                      .y = kStripHeight - kFeetAboveBottom - kNoteRise,
                      .rotation = rotation,
                      .text = QString::fromUtf8(kNotePhrases[std::size_t(noteCount_ % 3)])});
    ++noteCount_;
}

void MascotRunnerModel::tellTravel() {
    const bool travelling = motion_.gait() == BuddyGait::walk || motion_.gait() == BuddyGait::run;
    // Logs only when he starts or stops, not on every frame of a walk.
    if (travelling_ == travelling) return;
    travelling_ = travelling;
    if (travelling) {
        log(QStringLiteral("he sets off along the strip"));
        return;
    }
    const QRectF body = globalCharacterRect();
    log(QStringLiteral("he stands still: body (%1,%2) %3x%4 in the window")
            .arg(std::lround(body.x()))
            .arg(std::lround(body.y()))
            .arg(std::lround(body.width()))
            .arg(std::lround(body.height())));
}

void MascotRunnerModel::log(const QString& line) const {
    if (callbacks_.onLog) callbacks_.onLog(line);
}

}  // namespace zivo::buddy_stage
