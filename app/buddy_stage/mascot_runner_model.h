#pragma once

#include "app/buddy/model/mascot_emotion.h"
#include "app/buddy/model/mascot_event.h"
#include "app/buddy/model/mascot_state.h"
#include "app/buddy_stage/active_buddy.h"
#include "app/buddy_stage/buddy_motion.h"
#include "app/buddy_stage/mascot_actor.h"

#include <QLineF>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>

#include <array>
#include <chrono>
#include <functional>
#include <optional>
#include <vector>

namespace zivo::buddy_stage {

// What the strip decides about its runner.
struct MascotRunnerInputs {
    BuddyMotionConfig motion{};
    // A presence pose to hold while the voice assistant is busy with him.
    std::optional<buddy::MascotState> holdState{};
    // Shown while no felt emotion runs.
    buddy::MascotEmotion baseEmotion = buddy::MascotEmotion::none;
    // No home spot is saved: he lives along the bottom of the screen.
    bool aboveDock = true;
};

// What the runner tells its strip.
struct MascotRunnerCallbacks {
    std::function<void(int tapCount)> onTapped{};
    std::function<void(QPointF window)> onPickUp{};
    std::function<void(QPointF window)> onDragMove{};
    std::function<void(QPointF window, QPointF velocity)> onDragEnd{};
    // The body's hit rectangle in window points; the zero rectangle while hidden.
    std::function<void(const QRectF&)> onRect{};
    // A secondary click on him; none when the strip offers no menu.
    std::function<void()> onMenu{};
    std::function<void(const QString&)> onLog{};
};

// A sticky note he slapped on the strip: its centre in strip points, its
// rotation in radians and its age in seconds.
struct RunnerNote {
    double x = 0;
    double y = 0;
    double rotation = 0;
    QString text;
    double age = 0;
};

// One position of a pointer, in strip points and in window points.
struct RunnerPointer {
    int id = 0;
    QPointF local;
    QPointF window;
};

// The decisions of the buddy on the strip: his wandering, the poses he holds
// for the voice assistant, his moods, the clicks and the pick-up, the sticky
// notes, and following his place. Its view feeds it the strip's size, the
// frame steps and the pointer, calls placeChanged() on every notification of
// the place, and draws what it says.
class MascotRunnerModel {
public:
    // The strip band's height and the buddy's box on it, in points.
    static constexpr double kStripHeight = 144;
    static constexpr double kBoxWidth = 76.8;
    static constexpr double kBoxHeight = 96;
    // Sticky notes live this long and at most this many stand at once; each
    // pops in over its first 0.15 s and fades out from 3.2 s.
    static constexpr double kNoteLife = 4;
    static constexpr double kNotePop = 0.15;
    static constexpr double kNoteFadeFrom = 3.2;
    static constexpr int kMaxNotes = 8;
    static constexpr std::array<const char*, 3> kNotePhrases{"Don't forget!", "Hi!", "You got this!"};
    static constexpr double kBoredAfter = 180;
    // The least lean drawn, in radians: below it he is drawn upright.
    static constexpr double kLeanShown = 0.0005;
    // The time between frames: every display frame while he runs, acts, a
    // note pops in or anything else moves; every other one while he walks,
    // sets off or comes to stand (the cross-fade and the lean of his steps)
    // or a note fades out; standing in his
    // idle pose, every 66 ms through a turn of his head or face or a bored
    // yawn (asleep, only through a turn of his head), one frame with his eyes
    // shut in each blink, and at most 200 ms apart otherwise, when only his
    // breath, a sleepy or bored sway and the sleeping "z"s move him, each by
    // a point or two a second; and every 200 ms while he is away.
    static constexpr std::chrono::milliseconds kMovingFrame{16};
    static constexpr std::chrono::milliseconds kWalkingFrame{33};
    static constexpr std::chrono::milliseconds kStandingFrame{66};
    static constexpr std::chrono::milliseconds kRestingFrame{200};

    // `bodyHit` is where a pointer touches him inside his 76.8 x 96 box.
    MascotRunnerModel(ActiveBuddy& buddy, const MascotRunnerInputs& inputs, MascotRunnerCallbacks callbacks,
                      RandomSource random, QRectF bodyHit, bool reduceMotion);
    MascotRunnerModel(const MascotRunnerModel&) = delete;
    MascotRunnerModel& operator=(const MascotRunnerModel&) = delete;

    void setInputs(const MascotRunnerInputs& inputs);
    void setReduceMotion(bool reduceMotion);
    void setBodyHit(QRectF bodyHit) { bodyHit_ = bodyHit; }
    // The strip's size and its top-left corner in the window.
    void layout(QSizeF stripSize, QPointF originInWindow);
    // One frame step of dt seconds (above 0; at most 0.1, or somewhat more
    // after a resting frame).
    void frame(double dt);
    // The buddy's place may have changed.
    void placeChanged();
    // Work that waits until the place's notification is over.
    bool hasDeferredWork() const { return arriveLater_; }
    void runDeferredWork();
    // Tells the strip the body's rectangle.
    void reportRect();

    // A click on him, or the accessibility button's activation.
    void tap();
    // Pointer input in the view; `primaryOnly` is a press of the primary
    // button with no other button down.
    void press(const RunnerPointer& pointer, bool primaryOnly);
    void move(const RunnerPointer& pointer);
    void release(const RunnerPointer& pointer, QPointF velocity);
    void cancel(int pointerId);
    // A secondary click at a strip point.
    void secondaryClick(QPointF local);

    // He is drawn and takes presses there (strip points).
    bool hits(QPointF local) const;
    bool hidden() const { return buddy_.busy(); }
    bool canHold() const { return buddy_.place() == BuddyPlace::strip; }

    void feel(buddy::MascotEmotion emotion, double seconds);
    buddy::MascotEmotion emotionNow() const;
    double emotionTime() const;

    // The body's hit rectangle in strip points, and in window points (zero
    // before the first layout).
    QRectF characterRect() const;
    QRectF globalCharacterRect() const;

    const MascotActor& actor() const { return actor_; }
    MascotActor& actor() { return actor_; }
    const BuddyMotion& motion() const { return motion_; }
    const MascotRunnerInputs& inputs() const { return inputs_; }
    ActiveBuddy& buddy() const { return buddy_; }
    bool ticking() const { return !reduceMotion_; }
    // The time between frames he needs now (see kMovingFrame).
    std::chrono::milliseconds frameInterval() const;
    bool reduceMotion() const { return reduceMotion_; }
    const std::vector<RunnerNote>& notes() const { return notes_; }
    QSizeF stripSize() const { return stripSize_; }
    QPointF stripOrigin() const { return stripOrigin_; }
    bool lifted() const { return lifted_; }
    bool carrying() const { return carrying_; }
    QPointF liftStart() const { return liftStart_; }
    QPointF carryLocal() const { return carryLocal_; }
    int tapCount() const { return tapCount_; }
    double idleTime() const { return idleTime_; }
    std::optional<buddy::MascotState> heldState() const { return heldState_; }
    std::optional<QRectF> lastRect() const { return lastRect_; }
    bool pressActive() const { return activePointer_.has_value(); }

private:
    void onActorEvent(buddy::MascotEvent event);
    void hold(buddy::MascotState state);
    void decidePickUp(const RunnerPointer& pointer);
    void endPress(bool fromUp, QPointF velocity);
    void log(const QString& line) const;
    // Logs when he sets off along the strip and where he comes to stand.
    void tellTravel();
    void sendRect(const QRectF& rect);

    ActiveBuddy& buddy_;
    MascotRunnerInputs inputs_;
    MascotRunnerCallbacks callbacks_;
    RandomSource random_;
    QRectF bodyHit_;
    MascotActor actor_;
    BuddyMotion motion_;
    bool reduceMotion_ = false;
    buddy::MascotEmotion feltEmotion_ = buddy::MascotEmotion::none;
    double feltFrom_ = 0;
    double feltUntil_ = 0;
    double idleTime_ = 0;
    int tapCount_ = 0;
    double lastTapTime_ = -100;
    std::optional<int> activePointer_;
    QPointF pressStart_;
    bool moved_ = false;
    bool carrying_ = false;
    bool lifted_ = false;
    // He walks or runs along the strip, as last told; none before his first frame.
    std::optional<bool> travelling_;
    QPointF liftStart_;
    QPointF carryLocal_;
    QPointF carryWindow_;
    std::vector<RunnerNote> notes_;
    QSizeF stripSize_;
    QPointF stripOrigin_;
    std::optional<buddy::MascotState> heldState_;
    std::optional<BuddyPlace> lastPlace_;
    int noteCount_ = 0;
    bool arriveLater_ = false;
    std::optional<QRectF> lastRect_;
};

}  // namespace zivo::buddy_stage
