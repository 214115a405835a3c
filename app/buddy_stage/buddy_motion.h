#pragma once

#include "app/buddy/model/mascot_state.h"

#include <QString>

#include <functional>
#include <optional>
#include <vector>

namespace zivo::buddy_stage {

// What the buddy's body is doing on the strip.
enum class BuddyGait { idle, walk, run, act };

QString buddyGaitName(BuddyGait gait);

// A random number in [0, 1); each call draws a fresh one.
using RandomSource = std::function<double()>;

// The range the buddy roams and his home spot on it, in strip points.
struct BuddyRoam {
    double left = 0;
    double right = 0;
    double home = 0;

    bool operator==(const BuddyRoam&) const = default;
};

struct BuddyZone {
    double left = 0;
    double right = 0;
};

// How the buddy moves when left alone; the strip's own values by default.
struct BuddyMotionConfig {
    double speed = 80;            // points per second at the user's speed 1
    double mischiefSeconds = 45;  // mean time between wander decisions
    double jitter = 0.5;          // spread of that time, 0..1
    std::vector<buddy::MascotState> activities{buddy::MascotState::skidPeek, buddy::MascotState::wink,
                                               buddy::MascotState::tripPopUp, buddy::MascotState::stickyNote,
                                               buddy::MascotState::tiptoe};
    std::optional<BuddyRoam> roam{};  // none while he lives along the bottom of the screen
};

// The buddy's movement on the strip: where his feet are (points from the
// strip's left edge), which way he faces, whether he stands, walks, runs or
// acts in place, which animation shows, his stride and his lean. Left alone
// he wanders, mostly towards home; asked, he runs to a side and back, comes
// home or enters from a given place. It draws nothing and keeps no timer: its
// owner lays it out and ticks it every frame. Every random number comes from
// the injected source, drawn in a fixed order, so a script of numbers replays
// exactly.
class BuddyMotion {
public:
    BuddyMotion(const BuddyMotionConfig& config, RandomSource random);

    // New settings; where he is and what he does carry on.
    void setConfig(const BuddyMotionConfig& config) { config_ = config; }
    const BuddyMotionConfig& config() const { return config_; }

    // The strip's width. The first layout puts him at home; later ones keep a
    // standing or acting buddy in his zone and a moving one on the strip, but
    // leave a directed trip alone so an entry from beyond an end runs in.
    void layout(double width);
    // One frame of dt seconds; nothing for dt at most 0 or a strip without width.
    void tick(double dt);

    // Wander trips, in the direction of `sign`'s side.
    void walk(double distance, double sign);
    void run(double distance, double sign, buddy::MascotState as = buddy::MascotState::run);
    // A one-shot in place; ignored during a directed trip.
    void act(buddy::MascotState state);
    // The reaction to a tap: runAway runs off, anything else is acted.
    void react(buddy::MascotState state);
    // Runs to the nearer end of the strip, waits there, then comes home.
    void runToSide();
    void comeHome(bool run = false);
    // Puts him at `x` and brings him home from there.
    void enterAt(bool run, double x);
    // Stops him where he is, for a held pose.
    void hold();
    // Puts him at home at once, any trip over: the buddy that cannot animate.
    void settleAtHome();
    // Moves his feet without starting anything.
    void setX(double x) { x_ = x; }

    BuddyZone zone() const;
    double home() const;
    double walkStep() const;
    double walkCadence() const;
    double walkSpeed() const { return walkStep() * walkCadence(); }
    double runStep() const;
    double runCadence() const;
    double runSpeed() const { return runStep() * runCadence(); }

    double width() const { return width_; }
    std::optional<double> x() const { return x_; }
    double facing() const { return facing_; }
    double direction() const { return direction_; }
    double runPhase() const { return runPhase_; }
    double lean() const { return lean_; }
    BuddyGait gait() const { return gait_; }
    buddy::MascotState shownState() const { return shownState_; }
    double currentSpeed() const { return currentSpeed_; }
    bool directed() const { return directed_; }
    std::optional<double> returnDelay() const { return returnDelay_; }
    bool homing() const { return homing_; }
    double target() const { return target_; }
    double startDelay() const { return startDelay_; }
    double actLeft() const { return actLeft_; }
    double nextMischief() const { return nextMischief_; }

    // A homecoming has just ended; the owner reads it and clears it.
    bool arrived() const { return arrived_; }
    void clearArrived() { arrived_ = false; }

private:
    double speedFactor() const;
    double here() const;
    void schedule();
    void pickActivity();
    double homeward();
    void travel(BuddyGait gait, buddy::MascotState state, double distance, double sign);
    bool travelTo(BuddyGait gait, buddy::MascotState state, double to);
    void startTrip(BuddyGait gait, buddy::MascotState state, double to, double delay);
    void move(double dt);
    void stand();
    void arrive();

    BuddyMotionConfig config_;
    RandomSource random_;
    double width_ = 0;
    std::optional<double> x_;
    double facing_ = 1;
    double direction_ = 1;
    double runPhase_ = 0;
    double lean_ = 0;
    BuddyGait gait_ = BuddyGait::idle;
    buddy::MascotState shownState_ = buddy::MascotState::idle;
    double currentSpeed_ = 0;
    double lastSpeed_ = 0;
    bool directed_ = false;
    std::optional<double> returnDelay_;
    bool homing_ = false;
    bool arrived_ = false;
    double target_ = 0;
    double startDelay_ = 0;
    double actLeft_ = 0;
    double nextMischief_ = 0;
};

}  // namespace zivo::buddy_stage
