/*
 * Turns a time, a cycle phase or a step count into a pose of the figure. A motion first resets or
 * rests the pose and places the body, then sets the limbs, many of them by a two-bone solve that
 * starts from the shoulder or hip the pose has at that moment, so body changes must come first.
 * The standing gestures layer their own offsets on `idle`, while walking and running share one leg
 * routine that switches between a planted foot and an interpolated swing. The solver result, the
 * foot slots and the hip tables are members that calls overwrite, so calls on one object must not
 * overlap.
 */
#include "app/buddy/rig/rig_motion.h"

#include "app/buddy/pose/pose_library.h"
#include "app/buddy/rig/rig_gait.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace zivo::buddy {
namespace {

constexpr double kPi = std::numbers::pi;

double ramp(double x, double a, double b) {
    // These two returns also keep equal bounds from dividing by zero.
    if (x <= a) return 0;
    if (x >= b) return 1;
    return (x - a) / (b - a);
}
double smooth(double x) {
    return x * x * (3 - 2 * x);
}
double pos(double v) {
    return std::max(v, 0.0);
}
double frac(double x) {
    return x - std::floor(x);
}
QPointF lerpPoint(QPointF p, QPointF q, double k) {
    return p + (q - p) * k;
}
double dot(QPointF a, QPointF b) {
    return a.x() * b.x() + a.y() * b.y();
}
// -1 for side 0, +1 for side 1: which way a side reaches out.
double outward(int side) {
    return side == 0 ? -1 : 1;
}
// Holds for negative counts too, since the remainder of an even number is zero whatever its sign.
bool isEven(double n) {
    return std::fmod(n, 2) == 0;
}

// A Catmull-Rom spline through the first `n` (keys[i], values[i]), held flat
// outside them.
template <size_t N>
double curve(const std::array<double, N>& keys, const std::array<double, N>& values, size_t n, double x) {
    if (x <= keys[0]) return values[0];
    if (x >= keys[n - 1]) return values[n - 1];
    // The returns above leave x strictly between the first and last key, so with ascending keys
    // the search stops before it runs past them.
    size_t i = 0;
    while (!(keys[i] < x && x <= keys[i + 1])) ++i;
    const double u = (x - keys[i]) / (keys[i + 1] - keys[i]);
    // At either end the missing neighbour is replaced by the end value itself. The formula treats
    // the keys as evenly spaced, and the curve may pass slightly beyond the values it joins.
    const double p0 = values[i == 0 ? 0 : i - 1];
    const double p1 = values[i];
    const double p2 = values[i + 1];
    const double p3 = values[std::min(i + 2, n - 1)];
    return 0.5 *
           (2 * p1 + (p2 - p0) * u + (2 * p0 - 5 * p1 + 4 * p2 - p3) * u * u + (3 * p1 - p0 - 3 * p2 + p3) * u * u * u);
}

// Where a key of a swing's curve takes its value from.
enum class From {
    given,    // the key's value as it stands
    lift,     // the leg's angle at the lift
    plant,    // the leg's angle at the next plant
    between,  // the lift's angle moved `toward` of the way to the plant's, plus the value
};

struct SwingKey {
    double at;  // in the swing, 0 at the lift, 1 at the plant
    double value = 0;
    From from = From::given;
    double toward = 0;
};

// A swing's curve: its keys in order, up to five.
struct SwingCurve {
    static constexpr size_t kMost = 5;
    std::array<SwingKey, kMost> keys;
    // Must equal the number of keys listed: the entries after them are default ones at time 0 and
    // would break the ascending order `curve` relies on.
    size_t count;

    double at(double a, double lift, double plant) const {
        std::array<double, kMost> times{};
        std::array<double, kMost> values{};
        for (size_t i = 0; i < count; ++i) {
            const SwingKey& key = keys[i];
            times[i] = key.at;
            switch (key.from) {
                case From::given:
                    values[i] = key.value;
                    break;
                case From::lift:
                    values[i] = lift;
                    break;
                case From::plant:
                    values[i] = plant;
                    break;
                case From::between:
                    // With a lift of -0.4, a plant of 0.6, `toward` 0.62 and value 0.06 this gives
                    // -0.4 + 0.62 + 0.06 = 0.28.
                    values[i] = lift + key.toward * (plant - lift) + key.value;
                    break;
            }
        }
        return curve(times, values, count, a);
    }
};

// A periodic lookup, linear between entries.
template <size_t N>
double table(const std::array<double, N>& list, double x) {
    const double u = frac(x) * N;
    const double c = std::floor(u);
    // For a tiny negative x, `frac` can round to 1 and make c equal N; the remainder wraps that
    // back to entry 0.
    const auto at = static_cast<size_t>(c) % N;
    return list[at] + (list[(at + 1) % N] - list[at]) * (u - c);
}

// Takes a point from where it should end up on screen back to the frame the limbs are solved in,
// before the whole figure is turned. The pose's rotation and pivot must be set first; the pivot
// itself maps to itself.
QPointF unrot(const RigPose& pose, QPointF p) {
    if (pose.rotation == 0) return p;
    return RigMath::rotate(p - pose.rotationPivot, -pose.rotation) + pose.rotationPivot;
}

}  // namespace

RigMotion::RigMotion(std::shared_ptr<const RigData> rig) : rig_(std::move(rig)) {}

// Solves the chain bent both ways and keeps the one whose middle joint lies further along `hint`;
// a tie keeps the positive bend. Only the hint's direction matters, because its length scales both
// sides of the comparison alike.
IkResult RigMotion::reach(QPointF root, QPointF target, QPointF hint, double upper, double lower) const {
    const auto plus = twoBoneIk(root, target, upper, lower, 1);
    const auto minus = twoBoneIk(root, target, upper, lower, -1);
    const QPointF mid = (root + target) / 2;
    return dot(minus.middle - mid, hint) > dot(plus.middle - mid, hint) ? minus : plus;
}

// Treats forearm and hand as one straight bone, so it is the hand's tip that lands on `target`.
// The pose is solved first because the shoulder depends on the body; torso, shoulder shift and arm
// stretch must therefore be final before this call.
void RigMotion::armToward(RigPose& pose, const RigView& view, int side, QPointF target, QPointF hint) {
    solved_.solve(view, pose);
    const auto r =
        reach(solved_.sides[side].shoulder, target, hint, view.upperArmLength[side] * pose.upperArmStretch[side],
              view.forearmLength[side] + view.handLength[side]);
    pose.upperArmAngle[side] = r.upperAngle;
    pose.forearmAngle[side] = r.lowerAngle;
}

void RigMotion::legToward(RigPose& pose, const RigView& view, int side, QPointF target, QPointF hint) {
    // The hip comes straight from the pelvis and hip shifts without a solve, so torso changes do
    // not move the legs, but later changes to these shifts would leave the foot off its target.
    const QPointF hip = view.pelvis + pose.pelvisShift + (view.rest[side].hip - view.pelvis) + pose.hipShift[side];
    const auto r = reach(hip, target, hint, view.thighLength[side] * pose.thighStretch[side], view.shinLength[side]);
    pose.thighAngle[side] = r.upperAngle;
    pose.shinAngle[side] = r.lowerAngle;
}

QPointF RigMotion::handTip(const RigPose& pose, const RigView& view, int side) {
    solved_.solve(view, pose);
    return solved_.sides[side].handTip;
}

// `p` is given where it lies on the head at rest; it is turned about the neck by the solved head
// angle and carried to the neck's present place.
QPointF RigMotion::onHead(const RigPose& pose, const RigView& view, QPointF p) {
    solved_.solve(view, pose);
    return RigMath::rotate(p - view.neck, solved_.headAngle) + solved_.neck;
}

// Keeps both feet where they stand at rest while the pelvis moves, with the knees bending
// outwards. Call it after the pelvis shift is set.
void RigMotion::reachRestAnkles(RigPose& pose, const RigView& view) {
    for (int j = 0; j < 2; ++j) legToward(pose, view, j, view.rest[j].ankle, {outward(j), 0});
}

void RigMotion::crouch(RigPose& pose, const RigView& view, double amount) {
    pose.pelvisShift += QPointF(0, amount);
    reachRestAnkles(pose, view);
}

// Raises a foot until toe and heel are both at least `lift` above the ground at y 0. A low toe
// alone is first tipped up by the foot's angle; otherwise the shin folds back. It makes at most 24
// nudges of 0.05 radians and then keeps whatever it has reached.
void RigMotion::clearGround(RigPose& pose, const RigView& view, int side, double lift) {
    for (int i = 0; i < 24; ++i) {
        solved_.solve(view, pose);
        const bool toeLow = solved_.sides[side].toe.y() > -lift;
        const bool heelLow = solved_.sides[side].heel.y() > -lift;
        if (!toeLow && !heelLow) return;
        if (toeLow && !heelLow && pose.footAngle[side] < 0.35)
            pose.footAngle[side] += 0.05;
        else
            pose.shinAngle[side] -= 0.05;
    }
}

// --- the side-view legs ---

struct RigMotion::LegGait {
    void (RigMotion::*stance)(const RigView& view, int side, double x, Foot& foot) const;
    // Where in the cycle the foot lifts, and the last stance before it.
    double lift;
    double lastStance;
    // Over the swing: the thigh's angle, the knee's bend (thigh less shin)
    // and the foot's angle.
    SwingCurve thigh;
    // Here the lift and plant values are knee bends, not leg angles.
    SwingCurve knee;
    SwingCurve foot;
    // How high the foot clears the ground at the swing's middle.
    double clearance;
};

// The foot's first and last keys equal what `walkStance` gives at the lift (-0.55) and at the
// plant (0.32). Change them together, or the foot snaps when stance and swing meet.
const RigMotion::LegGait RigMotion::kWalkLeg{
    &RigMotion::walkStance,
    0.62,
    0.619999,
    {{{{0, 0, From::lift}, {0.5, 0.06, From::between, 0.62}, {1, 0, From::plant}}}, 3},
    {{{{0, 0, From::lift}, {0.25, 1.12}, {0.5, 0.85}, {0.8, 0.3}, {1, 0, From::plant}}}, 5},
    {{{{0, -0.55}, {0.3, -0.12}, {0.6, 0.08}, {1, 0.32}}}, 4},
    1.2,
};

// The foot's end keys match `runStance` here: -0.63 - 0.12 = -0.75 at the lift and -0.12 at the
// plant.
const RigMotion::LegGait RigMotion::kRunLeg{
    &RigMotion::runStance,
    0.3,
    0.299999,
    {{{{0, 0, From::lift}, {0.3, 0.55, From::between, 0}, {0.68, 1.15}, {1, 0, From::plant}}}, 4},
    {{{{0, 0, From::lift}, {0.32, 2.15}, {0.65, 1.55}, {1, 0, From::plant}}}, 4},
    {{{{0, -0.75}, {0.35, -0.55}, {0.8, -0.05}, {1, -0.12}}}, 4},
    1.5,
};

// During stance the leg is solved onto the planted ankle. During the swing the same solve is run
// for the last stance and the next plant, and the joint angles are blended between those two. The
// pelvis and hip shifts must already be set, as both ends are solved from the present hip.
void RigMotion::leg(RigPose& pose, const RigView& view, int side, double x, const LegGait& gait) {
    if (x < gait.lift) {
        (this->*gait.stance)(view, side, x, feet_[0]);
        legToward(pose, view, side, feet_[0].ankle, {1, 0});
        pose.footAngle[side] = feet_[0].angle;
        return;
    }
    const double a = ramp(x, gait.lift, 1);
    (this->*gait.stance)(view, side, gait.lastStance, feet_[0]);
    // Used as a scratch solve: the angles it writes are read out as the swing's start and
    // overwritten below. The hint keeps the knee pointing forwards.
    legToward(pose, view, side, feet_[0].ankle, {1, 0});
    const double b = pose.thighAngle[side];
    const double c = pose.shinAngle[side];
    (this->*gait.stance)(view, side, 0, feet_[1]);
    legToward(pose, view, side, feet_[1].ankle, {1, 0});
    const double d = pose.thighAngle[side];
    const double e = pose.shinAngle[side];

    pose.thighAngle[side] = gait.thigh.at(a, b, d);
    const double knee = gait.knee.at(a, b - c, d - e);
    pose.shinAngle[side] = pose.thighAngle[side] - knee;
    // The foot's keys are all given values, so the lift and plant arguments go unread.
    pose.footAngle[side] = gait.foot.at(a, 0, 0);
    // The sine makes the required clearance 0 at both ends, so the foot leaves and meets the
    // ground without a jump.
    clearGround(pose, view, side, gait.clearance * std::sin(kPi * a));
}

// --- walking ---

void RigMotion::walkStance(const RigView& view, int side, double x, Foot& foot) const {
    // The contact point slides back 72 units per cycle, so a figure carried forward 72 design
    // units per cycle keeps its planted foot still. The foot lands on the heel with the toe up, is
    // flat from 0.08, and from 0.38 rolls over a point 0.6 of the way to the toe.
    const QPointF heel = view.heelOffset[side];
    QPointF toe = view.toeOffset[side];
    toe.setX(toe.x() * 0.6);
    // The far foot runs 3 units further back than the near one.
    const double a = side == 1 ? -3 : 0;
    QPointF contact;
    QPointF pivot;
    if (x < 0.38) {
        foot.angle = x < 0.08 ? 0.32 * (1 - smooth(x / 0.08)) : 0;
        contact = {11 - 72 * x + a, 0};
        pivot = heel;
    } else {
        const double d = ramp(x, 0.38, 0.62);
        foot.angle = -0.55 * d * d * (2 - d);
        // Continues where the heel phase ends: 11 - 72 * 0.38 = -16.36 is the heel's place, and
        // the toe's distance from the heel is added because the pivot changes.
        contact = {a - 16.36 + (toe.x() - heel.x()) - 72 * (x - 0.38), 0};
        pivot = toe;
    }
    // Places the ankle so that the pivot, turned with the foot, falls exactly on the contact
    // point.
    foot.ankle = contact - RigMath::rotate(pivot, -foot.angle);
}

// Works out once per view kind how far the pelvis must sink through the cycle for the planted feet
// to stay in reach; later calls return the stored table. It starts from the rest height, so the
// shift is never upwards. It also overwrites the first foot slot.
const RigMotion::HipTable& RigMotion::walkHipTable(const RigView& view) {
    const auto k = static_cast<size_t>(view.viewKind);
    auto& out = hipTables_[k];
    if (hipTableFilled_[k]) return out;
    HipTable raw{};
    for (int i = 0; i < kHipEntries; ++i) {
        double lowest = view.pelvis.y();
        for (int j = 0; j < 2; ++j) {
            const double x = frac(j * 0.5 + static_cast<double>(i) / kHipEntries);
            if (x >= 0.62) continue;
            walkStance(view, j, x, feet_[0]);
            const double e = feet_[0].ankle.x() - (view.rest[j].hip.x() - view.pelvis.x());
            // Keeps the leg just short of straight. A leg of 50 reaches 49.75, so an ankle 20 to
            // the side at y -5 needs the pelvis no higher than y -50.55. When the ankle is out of
            // reach sideways, `pos` gives 0 instead of an invalid root.
            const double reachable = (view.thighLength[j] + view.shinLength[j]) * 0.995;
            lowest = std::max(lowest, feet_[0].ankle.y() - std::sqrt(pos(reachable * reachable - e * e)));
        }
        raw[i] = lowest - view.pelvis.y();
    }
    for (int i = 0; i < kHipEntries; ++i) {
        double sum = 0;
        for (int d = -4; d <= 4; ++d) sum += raw[(i + d + kHipEntries) % kHipEntries];
        const double bob = 1.6 * std::sin(kPi * ramp(frac(2.0 * i / kHipEntries), 0.02, 0.4));
        // The nine-entry average smooths the curve but could lift the pelvis out of reach, so the
        // raw value stays the limit. The bob only adds downward movement, twice per cycle.
        out[i] = std::max(raw[i], sum / 9) + bob;
    }
    hipTableFilled_[k] = true;
    return out;
}

void RigMotion::walk(RigPose& pose, double phase) {
    const auto& view = side();
    pose.reset(RigViewKind::side);
    // A phase of 2 pi is one full cycle of two steps, with side 1 half a cycle from side 0.
    const double f = frac(phase / (2 * kPi));
    const double hip = table(walkHipTable(view), f);
    const double swing = std::cos(2 * kPi * f);
    pose.pelvisShift = {0, hip};
    // Hips and shoulders shift in opposite directions, so the body twists as it steps. The hips
    // must be set before the legs are solved.
    pose.hipShift = {QPointF(swing, 0), QPointF(-swing, 0)};
    pose.shoulderShift = {QPointF(-1.4 * swing, 0), QPointF(1.4 * swing, 0)};
    pose.torsoAngle = 0.045 + 0.01 * std::cos(4 * kPi * f);
    for (int j = 0; j < 2; ++j) leg(pose, view, j, frac(j * 0.5 + f), kWalkLeg);
    for (int j = 0; j < 2; ++j) {
        // The arm swings against the leg of its own side, 0.04 of a cycle late. The elbow bends
        // more in front: d = 0.36 puts the forearm at 0.82, while d = -0.36 puts it at -0.2.
        const double d = -0.36 * std::cos(2 * kPi * (j * 0.5 + f - 0.04));
        pose.upperArmAngle[j] = d - 0.02;
        pose.forearmAngle[j] = d + 0.16 + 0.3 * smooth(pos(d / 0.36));
    }
    pose.headAngle = -(pose.torsoAngle - 0.02) - 0.004 * hip;
}

// --- running ---

void RigMotion::runStance(const RigView& view, int side, double x, Foot& foot) const {
    // The runner stays on the front of the foot for the whole stance, so there is no heel phase.
    // The contact slides back 100 units per cycle; x must lie within 0 to 0.3.
    QPointF toe = view.toeOffset[side];
    toe.setX(toe.x() * 0.55);
    foot.angle = -0.63 * smooth(x / 0.3) - 0.12;
    const QPointF contact(toe.x() + 9 - 100 * x - (side == 1 ? 3 : 0), 0);
    foot.ankle = contact - RigMath::rotate(toe, -foot.angle);
}

// Gives the pelvis's y itself, not a shift, such that the planted leg just reaches its ankle. The
// usable leg length drops from 0.995 to 0.935 of the full length in mid-stance, which sinks the
// body over the foot.
double RigMotion::runHipY(const RigView& view, int leg, double x) {
    runStance(view, leg, x, feet_[0]);
    const double e = feet_[0].ankle.x() - (view.rest[leg].hip.x() - view.pelvis.x());
    const double length = (view.thighLength[leg] + view.shinLength[leg]) * (0.995 - 0.06 * std::sin(kPi * x / 0.3));
    return feet_[0].ankle.y() - std::sqrt(pos(length * length - e * e));
}

void RigMotion::run(RigPose& pose, double phase) {
    const auto& view = side();
    pose.reset(RigViewKind::side);
    const double f = frac(phase / (2 * kPi));
    const double h = frac(2 * f);
    double height = 0;
    // Each half cycle is 0.6 stance and 0.4 flight. At f = 0.7, h is 0.4, leg 1 is planted and its
    // own cycle stands at 0.2.
    if (h < 0.6) {
        const int leg = f >= 0.5 ? 1 : 0;
        height = runHipY(view, leg, frac(leg * 0.5 + f));
    } else {
        const double g = (h - 0.6) / 0.4;
        // The flight is a parabola above the height at side 0's lift, used for both legs; it peaks
        // at 12.8 / 4 = 3.2 units.
        height = runHipY(view, 0, 0.299999) - 12.8 * g * (1 - g);
    }
    pose.pelvisShift = {0, height - view.pelvis.y()};
    const double swing = std::cos(2 * kPi * f);
    pose.torsoAngle = 0.16;
    pose.hipShift = {QPointF(1.4 * swing, 0), QPointF(-1.4 * swing, 0)};
    pose.shoulderShift = {QPointF(-2 * swing, 0), QPointF(2 * swing, 0)};
    for (int j = 0; j < 2; ++j) leg(pose, view, j, frac(j * 0.5 + f), kRunLeg);
    for (int j = 0; j < 2; ++j) {
        const double c = std::cos(2 * kPi * (j * 0.5 + f - 0.03));
        pose.upperArmAngle[j] = -0.15 - 0.65 * c;
        // The elbow stays bent between 1.05 and 1.55 radians.
        pose.forearmAngle[j] = pose.upperArmAngle[j] + 1.3 + 0.25 * c;
    }
    pose.headAngle = -0.75 * pose.torsoAngle + 0.03 * std::sin(4 * kPi * f);
}

// --- the front-view gaits ---

void RigMotion::idle(RigPose& pose, double t, double amount) {
    const auto& view = front();
    pose.rest(view);
    // Written this way so that a NaN amount also leaves the plain rest pose.
    if (!(amount > 0)) return;
    const double s = std::sin(2.2 * t);
    pose.torsoStretch = 1 + 0.014 * s * amount;
    const double c = std::sin(0.55 * t) * amount;
    // The pelvis sinks a little towards either end of its sideways sway; the legs are then solved
    // again so the feet stay put.
    pose.pelvisShift = {1.6 * c, 0.6 * std::abs(c)};
    pose.torsoAngle = -0.012 * c;
    pose.headAngle = 0.03 * std::sin(0.9 * t) * amount + 0.01 * c;
    reachRestAnkles(pose, view);
    for (int j = 0; j < 2; ++j) {
        const double e = outward(j);
        const double w = 0.025 * amount * std::sin(j + 1.1 * t);
        pose.upperArmAngle[j] += 0.01 * e * s * amount + w;
        pose.forearmAngle[j] += 1.3 * w;
    }
}

void RigMotion::land(RigPose& pose, double squash) {
    const auto& view = front();
    pose.rest(view);
    // A squash of 0.8 gives v = 0.2: the pelvis drops 10.4 and the upper arms swing out 0.32.
    // Above 1 the body rises by at most 5.2 and the arms stay at rest.
    const double v = std::clamp(1 - squash, -0.1, 0.4);
    pose.pelvisShift = {0, 52 * v};
    reachRestAnkles(pose, view);
    for (int j = 0; j < 2; ++j) {
        const double e = outward(j);
        pose.upperArmAngle[j] += 1.6 * e * pos(v);
        pose.forearmAngle[j] += 2.2 * e * pos(v);
    }
    pose.torsoAngle = 0;
    pose.headAngle = 0;
}

void RigMotion::nod(RigPose& pose, double t) {
    idle(pose, t, 0.35);
    // The absolute value turns one sine period into two nods of 0.45 each.
    const double n = t < 0.9 ? std::abs(std::sin(2 * kPi * t / 0.9)) : 0;
    pose.headShift = {0, 3.4 * n};
    pose.headAngle += 0.03 * n;
    pose.torsoAngle += 0.012 * n;
}

void RigMotion::shrug(RigPose& pose, double t) {
    const auto& view = front();
    idle(pose, t, 0.25);
    // The shrug is fully up from 0.3 to 1.1 and gone by 1.5.
    const double k = smooth(ramp(t, 0, 0.3)) * (1 - smooth(ramp(t, 1.1, 1.5)));
    pose.shoulderShift = {QPointF(0, -3.5 * k), QPointF(0, -3.5 * k)};
    for (int j = 0; j < 2; ++j) {
        const double e = outward(j);
        solved_.solve(view, pose);
        // A reference into the shared solver result: the target must be worked out from it before
        // `armToward` solves again. With k at 0 the target is the hand's own place.
        const auto& at = solved_.sides[j];
        armToward(pose, view, j, lerpPoint(at.handTip, at.shoulder + QPointF(18 * e, 22), k), {-0.2 * e, 1});
    }
    pose.headAngle += 0.17 * k;
    pose.headShift = {0, 2.4 * k};
}

void RigMotion::talk(RigPose& pose, double t) {
    const auto& view = front();
    idle(pose, t, 0.45);
    // Each gesture lasts 1.8 and the arms take turns, side 1 first. The hand is back by 1.55 into
    // its slot, so the change of arm does not show a jump.
    const double n = std::floor(t / 1.8);
    const double k = std::clamp(std::sin(kPi * ramp(t - 1.8 * n, 0.1, 1.55)), 0.0, 1.0);
    const int arm = isEven(n) ? 1 : 0;
    const double e = outward(arm);
    const double v = smooth(k);
    solved_.solve(view, pose);
    const auto& at = solved_.sides[arm];
    const QPointF target = lerpPoint(at.handTip, at.shoulder + QPointF(15 * e, 25 - 3 * std::sin(7 * t) * v), v);
    armToward(pose, view, arm, target, {-0.2 * e, 1});
    pose.headAngle += 0.04 * std::sin(2.3 * t) + 0.03 * e * v;
    pose.torsoAngle += 0.012 * e * v;
}

void RigMotion::think(RigPose& pose, double t) {
    const auto& view = front();
    idle(pose, t, 0.3);
    const double k = smooth(ramp(t, 0, 0.5));
    pose.headAngle += -0.11 * k + 0.02 * std::sin(1.1 * t) * k;
    pose.headShift = {0, -0.8 * k};
    // The head is already tilted here, so the hand meets the chin where it now is.
    const QPointF chin = lerpPoint(handTip(pose, view, 1), onHead(pose, view, {5, -99}), k);
    armToward(pose, view, 1, chin, {0.5, 1});
    const double d = smooth(ramp(t, 0.2, 0.65));
    // Solved again because arm 1 has just moved, and the other hand goes to its new elbow.
    solved_.solve(view, pose);
    const QPointF elbow = solved_.sides[1].elbow + QPointF(-3, 3);
    armToward(pose, view, 0, lerpPoint(handTip(pose, view, 0), elbow, d), {-0.2, 1});
    // Brings the arms in front of the head once the hand is near the chin, at about t = 0.22.
    pose.headFirst = k > 0.4;
}

void RigMotion::listen(RigPose& pose, double t, bool nodding) {
    const auto& view = front();
    idle(pose, t, 0.35);
    if (!nodding) {
        double c = 0;
        if (t < 0.1)
            c = std::sin(kPi * t / 0.1);
        else if (t > 0.4 && t < 0.56)
            c = 0.6 * std::sin(kPi * (t - 0.4) / 0.16);
        // The crouch solves the legs onto the ground, so it must precede the hop, which moves the
        // pelvis alone and thereby lifts the feet with it.
        if (c > 0) crouch(pose, view, 2.5 * c);
        const double h = t >= 0.08 && t <= 0.42 ? std::sin(kPi * (t - 0.08) / 0.34) : 0;
        if (h > 0) pose.pelvisShift += QPointF(0, -8 * h);
    }
    const double k = smooth(ramp(t, 0.22, 0.7));
    const double n = nodding ? presenceNod(t) : 0;
    pose.headAngle += 0.14 * k;
    pose.torsoAngle += 0.025 * k;
    pose.headShift = {0, 1.6 * n};
    pose.headAngle -= 0.05 * n;
    const QPointF ear = lerpPoint(handTip(pose, view, 1), onHead(pose, view, {25, -111}), k);
    armToward(pose, view, 1, ear, {1, 1.6});
    pose.headFirst = k > 0.35;
}

QPointF RigMotion::dangleHand() const {
    const auto& view = front();
    // Slightly less than the full arm length, so the elbow keeps a small bend.
    const double length = 0.97 * (view.upperArmLength[1] + view.forearmLength[1] + view.handLength[1]);
    return view.rest[1].shoulder + QPointF(0.45 * length, -0.89 * length);
}

void RigMotion::dangle(RigPose& pose, double t, double swing) {
    const auto& view = front();
    pose.reset(RigViewKind::front);
    const QPointF hand = dangleHand();
    const QPointF p = view.pelvis + QPointF(0, -12);
    pose.rotationPivot = hand;
    // Turns the figure about the hand until a point 12 above the pelvis hangs straight below it.
    // With the hand 30 to the right and 60 above that point, the angle is about -0.464.
    pose.rotation = -std::atan2(hand.x() - p.x(), p.y() - hand.y());
    pose.pelvisShift = {0, -1};
    pose.headFirst = true;
    armToward(pose, view, 1, unrot(pose, hand), {1, 0});
    pose.upperArmAngle[0] = -0.55 - 0.35 * std::sin(6.5 * t);
    pose.forearmAngle[0] = pose.upperArmAngle[0] - 0.5 - 0.35 * std::sin(6.5 * t + 1);
    // The legs stop following once `swing` passes about 2.78 either way.
    const double d = std::clamp(-0.18 * swing, -0.5, 0.5);
    for (int j = 0; j < 2; ++j) {
        const double e = outward(j);
        const double s = std::sin(j * kPi + 7.5 * t);
        pose.thighStretch[j] = 0.85 + 0.15 * s;
        pose.thighAngle[j] = 0.05 * e + d + 0.08 * s;
        pose.shinAngle[j] = pose.thighAngle[j] + 0.6 * d - e * (0.3 * pos(-s) + 0.12);
        pose.footAngle[j] = 0;
    }
    pose.headAngle = -0.6 * pose.rotation + 0.05 * std::sin(3 * t);
}

void RigMotion::fall(RigPose& pose, double t) {
    pose.reset(RigViewKind::front);
    for (int j = 0; j < 2; ++j) {
        const double e = outward(j);
        const double d = 2.1 * j + 17 * t;
        pose.upperArmAngle[j] = e * (2.45 + 0.35 * std::sin(d));
        pose.forearmAngle[j] = pose.upperArmAngle[j] + e * (0.5 + 0.35 * std::sin(d + 1));
        // The legs kick half a period apart; g runs from 0 for a long leg to 1 for a drawn-up one
        // with half the thigh length.
        const double g = 0.5 - 0.5 * std::sin(j * kPi + 13 * t);
        pose.thighStretch[j] = 1 - 0.5 * g;
        pose.thighAngle[j] = e * (0.1 + 0.3 * g);
        pose.shinAngle[j] = pose.thighAngle[j] - e * (0.1 + 0.9 * g);
        pose.footAngle[j] = 0;
    }
    pose.pelvisShift = {0, -3};
    pose.headAngle = 0.05 * std::sin(9 * t);
}

void RigMotion::hang(RigPose& pose, double t) {
    const auto& view = front();
    pose.reset(RigViewKind::front);
    pose.pelvisShift = {0, -2};
    pose.torsoStretch = 1 + 0.01 * std::sin(2.2 * t);
    pose.rotation = 0.07 * std::sin(2.3 * t);
    pose.rotationPivot = {0, -121};
    for (int j = 0; j < 2; ++j) {
        const double e = outward(j);
        // Undoing the sway keeps the hands fixed at y -121 while the body swings below them.
        armToward(pose, view, j, unrot(pose, {28 * e, -121}), {e, 0.5});
    }
    // The body sways with the sine of the same angle, so the legs tilt most as it passes upright.
    const double k = std::cos(2.3 * t);
    double m = std::fmod(t, 2.6);
    // Keeps a negative time within the 2.6 period, whose first 0.7 holds the kick.
    if (m < 0) m += 2.6;
    const double q = m < 0.7 ? std::sin(kPi * m / 0.7) : 0;
    for (int j = 0; j < 2; ++j) {
        const double e = outward(j);
        const double s = 0.5 + 0.5 * std::sin(j * kPi + 5 * t);
        pose.thighAngle[j] = 0.06 * e - 0.042 * k + 0.12 * e * q * s;
        pose.thighStretch[j] = 1 - 0.3 * q * s;
        pose.shinAngle[j] = pose.thighAngle[j] - 0.08 * e - 0.4 * e * q * s;
        pose.footAngle[j] = 0;
    }
    pose.headAngle = 0.04 * std::sin(1.3 * t);
}

// --- climbing ---

void RigMotion::climb(RigPose& pose, double steps) {
    // Holds are fixed in the world and seen from a figure lifted by `climbRise`, so their y grows
    // as it climbs. At 2.5 steps the rise is 60 and the resting hand is at 60 - (48 + 122.674) =
    // -110.674. The moving hand passes from hold n - 1 to n + 1, where it waits as the other moves
    // next.
    const auto& view = back();
    pose.reset(RigViewKind::back);
    const double n = std::floor(steps);
    const double f = steps - n;
    const double rise = RigGait::climbRise(steps);
    const double grip = RigGait::climbReach();
    const double c = isEven(n) ? -1 : 1;
    const double w = std::sin(kPi * f);
    pose.pelvisShift = {2.6 * c * w, 0};
    pose.torsoAngle = 0.06 * c * w;
    pose.headAngle = -0.03 * c * w;
    const int moving = isEven(n) ? 0 : 1;

    for (int j = 0; j < 2; ++j) {
        const double e = outward(j);
        QPointF target(29 * e, rise - (24 * n + grip));
        if (j == moving) {
            const double o = smooth(ramp(f, 0.03, 0.97));
            const double from = rise - (24 * (n - 1) + grip);
            const double to = rise - (24 * (n + 1) + grip);
            target = {29 * e + 7 * c * std::sin(kPi * o), from + (to - from) * o - 3 * std::sin(kPi * o)};
        }
        // A hand more than 108 above the origin draws its shoulder up, by the full 3 units at 123.
        // This must precede the arm's solve.
        const double q = std::clamp((-target.y() - 108) / 15, 0.0, 1.0);
        pose.shoulderShift[j] = {0.8 * e * q, -3 * q};
        armToward(pose, view, j, target, {e, 0.6});
    }

    for (int j = 0; j < 2; ++j) {
        const double e = outward(j);
        QPointF target(12 * e, rise - 24 * (n + 1));
        if (j == moving) {
            // The foot sets off only at 0.45 of the step, well after the hand.
            const double v = smooth(ramp(f, 0.45, 0.92));
            const double from = rise - 24 * n;
            const double to = rise - 24 * (n + 2);
            target = {12 * e + 4 * c * std::sin(kPi * v), from + (to - from) * v - 5 * std::sin(kPi * v)};
        }
        // The targets so far are ground heights; this raises them to the ankle.
        target.setY(target.y() + view.rest[0].ankle.y());
        const double length = view.thighLength[j] + view.shinLength[j];
        // The share of the leg's length that the hip-to-ankle height leaves over. A leg of 50 with
        // 30 of height gives 0.4 and a thigh stretch of 0.84, which must be set before the leg is
        // solved.
        const double o = std::clamp((view.pelvis.y() + pose.pelvisShift.y() + length - target.y()) / length, 0.0, 1.0);
        pose.thighStretch[j] = 1 - 0.4 * o;
        legToward(pose, view, j, target, {e, 0});
    }
}

}  // namespace zivo::buddy
