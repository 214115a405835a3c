/*
 * Moves the buddy along the strip, both on his own whims and on directed trips. layout supplies
 * the width and first places him, and tick then advances the current gait; without a width tick
 * does nothing. While he idles undirected, a random countdown leads to pickActivity, which starts
 * a wander, a run or an act in place. runToSide, comeHome and enterAt set directed_, which
 * suspends the whims and the zone limits until arrive or settleAtHome clears it. Walks and runs
 * all go through startTrip and move, and end in stand.
 */
#include "app/buddy_stage/buddy_motion.h"

#include "app/buddy/model/mascot_timeline.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace zivo::buddy_stage {

using buddy::MascotState;

namespace {

// Points per design unit of the drawn buddy on the strip.
constexpr double kUnit = 0.48;
// How far from the strip's ends he stays, in points.
constexpr double kEdge = 42.4;
constexpr double kMaxSpan = 560;
// Trips shorter than this do not start.
constexpr double kMinTrip = 4;
// A homecoming ends this close to home.
constexpr double kHomeReach = 6;
// Below this distance from home a wander goes either way.
constexpr double kNearHome = 30;
// Beyond this distance a homecoming runs.
constexpr double kWalkHomeWithin = 288;
constexpr double kWanderPause = 0.22;
constexpr double kDirectedPause = 0.12;
// Seconds he waits at the strip's end; they count only while he idles there, not during the run.
constexpr double kSideWait = 3.5;
constexpr double kMinSpeed = 3;
// A tap's run-away keeps this far from the zone's ends.
constexpr double kRunAwayRoom = 120;
constexpr double kRunAwayDistance = 220;
// A remaining distance up to this counts as arrived, so rounding cannot keep a trip open.
constexpr double kRest = 0.000001;

double sideOf(double sign) {
    return sign >= 0 ? 1 : -1;
}

// A one-shot that plays where he stands: no ground travel at its start nor
// at 0.3 s.
bool actsInPlace(MascotState state) {
    return buddy::isOneShot(state) && buddy::MascotTimeline::travel(state, 0) == 0 &&
           buddy::MascotTimeline::travel(state, 0.3) == 0;
}

}  // namespace

QString buddyGaitName(BuddyGait gait) {
    switch (gait) {
        case BuddyGait::idle:
            return QStringLiteral("idle");
        case BuddyGait::walk:
            return QStringLiteral("walk");
        case BuddyGait::run:
            return QStringLiteral("run");
        case BuddyGait::act:
            return QStringLiteral("act");
    }
    return {};
}

BuddyMotion::BuddyMotion(const BuddyMotionConfig& config, RandomSource random)
    : config_(config), random_(std::move(random)) {
    // The first countdown takes one number from the random source before any other choice does.
    schedule();
}

double BuddyMotion::speedFactor() const {
    // A configured speed of 80 gives 1; below 20 the factor stays at 0.25 and above 320 at 4.
    return std::clamp(config_.speed / 80, 0.25, 4.0);
}

double BuddyMotion::walkStep() const {
    // At speed 80 a step is 17.28 points; the square root splits a change of speed between step
    // length and cadence.
    return kUnit * 36 * std::clamp(std::sqrt(speedFactor()), 0.85, 1.25);
}
double BuddyMotion::walkCadence() const {
    return std::clamp(1.8 * std::sqrt(speedFactor()), 1.6, 2.0);
}
double BuddyMotion::runStep() const {
    return 24 * std::clamp(std::sqrt(speedFactor()), 0.85, 1.4);
}
double BuddyMotion::runCadence() const {
    return std::clamp(2.9 * std::sqrt(speedFactor()), 2.5, 3.4);
}

BuddyZone BuddyMotion::zone() const {
    // A roam with its ends swapped collapses to its left end, which keeps left <= right as
    // std::clamp requires.
    if (config_.roam) return {config_.roam->left, std::max(config_.roam->left, config_.roam->right)};
    const double right0 = std::max(width_ - kEdge, kEdge);
    const double span = std::min(0.45 * width_, kMaxSpan);
    const double left = std::max(right0 - span, kEdge);
    // A strip 1000 wide gives 507.6..957.6, and one 1920 wide is capped to 1317.6..1877.6. On a
    // strip 80 wide both ends become 42.4, a zone of a single point.
    return {left, std::max(right0, left)};
}

double BuddyMotion::home() const {
    const BuddyZone z = zone();
    if (config_.roam) return std::clamp(config_.roam->home, z.left, z.right);
    // Home lies 35% of the zone in from its right end, at 800.1 on a strip 1000 wide.
    return z.right - 0.35 * (z.right - z.left);
}

// Where he stands; a buddy not yet placed starts from home.
double BuddyMotion::here() const {
    return x_.value_or(home());
}

void BuddyMotion::schedule() {
    const double m = config_.mischiefSeconds;
    const double j = std::clamp(config_.jitter, 0.0, 1.0);
    // With 20 seconds and a jitter of 0.5, random values from 0 to 1 spread the wait over 10 to 30
    // seconds; it is never below one second.
    nextMischief_ = std::max(1.0, m * (1 - j + 2 * j * random_()));
}

void BuddyMotion::layout(double width) {
    width_ = width;
    if (!x_) x_ = home();
    // A directed trip may start or end outside the zone, so a new width must not pull him back
    // into it.
    if (directed_) return;
    if (gait_ == BuddyGait::idle || gait_ == BuddyGait::act) {
        const BuddyZone z = zone();
        // Standing, he is moved into the zone at once; on a trip he is only kept on the strip,
        // since move still has to bring him to his target.
        x_ = std::clamp(*x_, z.left, z.right);
    } else {
        // A strip without width still keeps him at its left end.
        x_ = std::clamp(*x_, 0.0, std::max(0.0, width_));
    }
}

void BuddyMotion::tick(double dt) {
    // The negated tests also turn away NaN, and the width must be known because the zone and home
    // derive from it.
    if (!(dt > 0) || !(width_ > 0)) return;
    switch (gait_) {
        case BuddyGait::act:
            actLeft_ -= dt;
            if (actLeft_ <= 0) stand();
            break;
        case BuddyGait::walk:
        case BuddyGait::run:
            move(dt);
            break;
        case BuddyGait::idle:
            if (directed_) {
                // An empty delay means he was on his way home, a set one that he waits at the
                // side.
                if (!returnDelay_) {
                    // Also after a homecoming that a tap's run or a narrower
                    // strip left away from home: he sets off again.
                    comeHome();
                } else {
                    *returnDelay_ -= dt;
                    if (*returnDelay_ <= 0) comeHome();
                }
            } else {
                nextMischief_ -= dt;
                if (nextMischief_ <= 0) {
                    // The next countdown is set before the activity starts, and it runs only while
                    // he idles, so the activity's own length adds to the gap.
                    schedule();
                    pickActivity();
                }
            }
            break;
    }
    const bool running = gait_ == BuddyGait::run;
    // The limit of 1 keeps the divisions below from blowing up at a very low walking speed.
    const double cap = running ? runSpeed() : std::max(1.0, walkSpeed());
    const double a = (currentSpeed_ - lastSpeed_) / dt;
    lastSpeed_ = currentSpeed_;
    const double k = running ? 0.09 : 0.035;
    // At full speed the first term gives 0.09 running or 0.035 walking. Starting a walk adds cap /
    // 0.45 of acceleration, which comes to 0.74 after the division and is cut to 0.03.
    const double wanted = direction_ * (currentSpeed_ / cap * k + std::clamp(a / (3 * cap), -0.03, 0.03));
    // Eases towards the wanted lean; the limit of 1 stops a tick longer than 0.125 s from
    // overshooting it.
    lean_ += (wanted - lean_) * std::min(1.0, 8 * dt);
}

void BuddyMotion::pickActivity() {
    // One draw shares out the choice: 12% run, 30% act and 58% walk, with the walk taking over the
    // 30% when no activity plays in place.
    const double r1 = random_();
    std::vector<MascotState> candidates;
    for (const MascotState state : config_.activities)
        if (actsInPlace(state)) candidates.push_back(state);
    const double d = homeward();
    if (r1 < 0.12) {
        run(160 + 160 * random_(), d);
    } else if (r1 < 0.42 && !candidates.empty()) {
        const auto n = candidates.size();
        // The min keeps the index valid should the random source return exactly 1.
        const auto i = std::min(n - 1, std::size_t(std::floor(random_() * double(n))));
        act(candidates[i]);
    } else {
        // Four to nine steps, at speed 80 about 69 to 156 points.
        walk(walkStep() * (4 + 5 * random_()), d);
    }
}

double BuddyMotion::homeward() {
    const double offset = home() - here();
    const double r = random_();
    if (std::abs(offset) >= kNearHome) {
        const double towards = offset > 0 ? 1 : -1;
        // Away from home he heads back seven times in ten, so his wandering drifts homewards
        // without looking fixed.
        return r < 0.7 ? towards : -towards;
    }
    return r < 0.5 ? 1 : -1;
}

void BuddyMotion::walk(double distance, double sign) {
    travel(BuddyGait::walk, MascotState::walk, distance, sign);
}

void BuddyMotion::run(double distance, double sign, MascotState as) {
    travel(BuddyGait::run, as, distance, sign);
}

void BuddyMotion::travel(BuddyGait gait, MascotState state, double distance, double sign) {
    const double from = here();
    x_ = from;
    const double e = sideOf(sign);
    const BuddyZone z = zone();
    const auto inside = [&z](double v) { return v >= z.left && v <= z.right; };
    double end = from + e * distance;
    if (!inside(end)) {
        const double mirrored = from - e * distance;
        // A trip that would leave the zone is turned round, and cut off at the zone's end only if
        // that fails too. In 507.6..957.6, going 200 right from 900 becomes a trip to 700, while
        // going 300 right from 700 ends at 957.6.
        end = inside(mirrored) ? mirrored : std::clamp(end, z.left, z.right);
    }
    if (std::abs(end - from) >= kMinTrip) {
        startTrip(gait, state, end, kWanderPause);
    } else {
        gait_ = BuddyGait::idle;
        shownState_ = MascotState::idle;
    }
}

bool BuddyMotion::travelTo(BuddyGait gait, MascotState state, double to) {
    const double from = here();
    if (std::abs(to - from) >= kMinTrip) {
        x_ = from;
        startTrip(gait, state, to, kDirectedPause);
        return true;
    }
    // Already as good as there: he is put on the exact spot, and false tells comeHome to arrive at
    // once because no trip will end in stand.
    x_ = to;
    gait_ = BuddyGait::idle;
    shownState_ = MascotState::idle;
    currentSpeed_ = 0;
    return false;
}

void BuddyMotion::startTrip(BuddyGait gait, MascotState state, double to, double delay) {
    // Reads x_ directly, so callers must have placed him first.
    direction_ = facing_ = to > *x_ ? 1 : -1;
    target_ = to;
    gait_ = gait;
    shownState_ = state;
    currentSpeed_ = 0;
    startDelay_ = delay;
}

void BuddyMotion::move(double dt) {
    if (startDelay_ > 0) {
        startDelay_ -= dt;
        return;
    }
    const bool running = gait_ == BuddyGait::run;
    const double cap = running ? runSpeed() : walkSpeed();
    // Measured along the direction of travel, so it is positive for either direction and turns
    // negative once he is past the target, which then puts him on it below.
    const double rest = (target_ - *x_) * direction_;
    if (rest > kRest) {
        const double toFull = running ? 0.35 : 0.45;
        const double braking = running ? 0.45 : 0.5;
        double v = std::min(currentSpeed_ + cap / toFull * dt, cap);
        // The highest speed from which he can still stop in the remaining distance. At a walking
        // cap of 30 he brakes at 60 per second squared, so he starts to slow down 7.5 points
        // before the target.
        v = std::min(v, std::sqrt(2 * (cap / braking) * rest));
        // The braking speed tends to zero near the target; without a minimum he would creep ever
        // more slowly towards it.
        v = std::max(v, kMinSpeed);
        currentSpeed_ = v;
        const double step = std::min(v * dt, rest);
        *x_ += direction_ * step;
        // The phase grows by pi per step length covered, which ties the legs to the ground
        // distance rather than to time.
        runPhase_ += step / (running ? runStep() : walkStep()) * std::numbers::pi;
        if ((target_ - *x_) * direction_ > kRest) return;
    }
    x_ = target_;
    stand();
}

void BuddyMotion::stand() {
    currentSpeed_ = 0;
    gait_ = BuddyGait::idle;
    shownState_ = MascotState::idle;
    // If a homecoming ends elsewhere, directed_ stays set with no delay, so the next tick calls
    // comeHome again.
    if (homing_ && std::abs(here() - home()) < kHomeReach) arrive();
}

void BuddyMotion::arrive() {
    directed_ = false;
    homing_ = false;
    arrived_ = true;
    schedule();
}

void BuddyMotion::act(MascotState state) {
    if (directed_) return;
    gait_ = BuddyGait::act;
    shownState_ = state;
    currentSpeed_ = 0;
    // A state without a duration of its own is shown for 1.5 seconds.
    actLeft_ = buddy::MascotTimeline::duration(state).value_or(1.5);
}

void BuddyMotion::react(MascotState state) {
    if (state != MascotState::runAway) {
        act(state);
        return;
    }
    const double at = here();
    const BuddyZone z = zone();
    double d = -facing_;
    if (d < 0 && at - z.left < kRunAwayRoom) d = 1;
    // He flees opposite to where he faces unless that side has too little room. In 507.6..957.6,
    // at 600 and facing right, only 92.4 points are free on the left, so he runs right to 820.
    // When both sides are short, this later check decides.
    if (d > 0 && z.right - at < kRunAwayRoom) d = -1;
    run(kRunAwayDistance, d, MascotState::runAway);
}

void BuddyMotion::runToSide() {
    // Picks the nearer end of the whole strip, not of the roam zone.
    const double end = here() >= width_ / 2 ? std::max(width_ - kEdge, kEdge) : kEdge;
    directed_ = true;
    homing_ = false;
    returnDelay_ = kSideWait;
    travelTo(BuddyGait::run, MascotState::runAway, end);
}

void BuddyMotion::comeHome(bool run) {
    directed_ = true;
    homing_ = true;
    arrived_ = false;
    returnDelay_.reset();
    const double to = home();
    // Tested against the distance before the trip: from 42.4 to a home at 800.1 he runs, from 600
    // he walks.
    const bool runs = run || std::abs(to - here()) > kWalkHomeWithin;
    if (!travelTo(runs ? BuddyGait::run : BuddyGait::walk, runs ? MascotState::run : MascotState::walk, to)) arrive();
}

void BuddyMotion::enterAt(bool run, double x) {
    x_ = x;
    directed_ = true;
    returnDelay_.reset();
    comeHome(run);
}

void BuddyMotion::hold() {
    currentSpeed_ = 0;
    // Clearing the last speed too keeps the next tick from reading the halt as a hard braking and
    // leaning him. The directed flags stay, so an interrupted homecoming resumes on the next tick.
    lastSpeed_ = 0;
    startDelay_ = 0;
    lean_ = 0;
    gait_ = BuddyGait::idle;
    shownState_ = MascotState::idle;
    schedule();
}

void BuddyMotion::settleAtHome() {
    x_ = home();
    currentSpeed_ = 0;
    lastSpeed_ = 0;
    startDelay_ = 0;
    lean_ = 0;
    gait_ = BuddyGait::idle;
    shownState_ = MascotState::idle;
    directed_ = false;
    homing_ = false;
    // Unlike arrive, this does not report an arrival, since he was put there without a trip.
    arrived_ = false;
    returnDelay_.reset();
    schedule();
}

}  // namespace zivo::buddy_stage
