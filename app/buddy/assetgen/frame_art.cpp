/*
 * Turns a frame's name into a rig pose and draws that pose as the frame's bitmap. Turns use a rest
 * pose and walk frames a gait phase. Run frames start from a gait phase too, but are then fitted
 * by rendering them again and again, measuring the content box and correcting feet and hair until
 * the box matches the frame's row. The same render function serves the fitting and the final
 * picture, so what was measured is what gets drawn.
 */
#include "app/buddy/assetgen/frame_art.h"

#include "app/buddy/assetgen/image_measure.h"
#include "app/buddy/rig/rig_math.h"
#include "app/buddy/rig/rig_motion.h"
#include "app/buddy/rig/rig_solved.h"

#include <QPainter>

#include <cmath>

namespace zivo::buddy::assetgen {
namespace {

constexpr double kPi = 3.14159265358979323846;

// Turns about the origin. As y grows downwards, a positive angle turns clockwise on screen: (1, 0)
// by a quarter turn becomes (0, 1), which is below.
QPointF turned(QPointF p, double angle) {
    return {p.x() * std::cos(angle) - p.y() * std::sin(angle), p.x() * std::sin(angle) + p.y() * std::cos(angle)};
}

// The frame number at the end of a name such as "run_03".
int frameNumber(const QString& name) {
    return name.section(QLatin1Char('_'), -1).toInt();
}

// Of the two bends of a two-bone reach, the one whose middle joint lies nearer `near`.
IkResult reach(QPointF root, QPointF target, double upper, double lower, QPointF near) {
    // The two calls differ only in the side to which the joint bends. Choosing by nearness to the
    // gait's own knee or elbow keeps a fitted limb from flipping over; a tie goes to the first.
    const IkResult a = twoBoneIk(root, target, upper, lower, 1);
    const IkResult b = twoBoneIk(root, target, upper, lower, -1);
    const auto distance = [&](const IkResult& r) {
        return std::hypot(r.middle.x() - near.x(), r.middle.y() - near.y());
    };
    return distance(a) <= distance(b) ? a : b;
}

// The shipped part images with another profile head.
class HeadSwap final : public RigImageSource {
public:
    HeadSwap(const RigImageSource& base, const QImage& head) : base_(base), head_(head) {}
    const RigPartImage* part(const QString& name) const override {
        return name == QLatin1String("head_side") ? &head_ : base_.part(name);
    }

private:
    // Only borrowed, so the base images must outlive this object; the head is kept in a member of
    // its own.
    const RigImageSource& base_;
    RigPartImage head_;
};

}  // namespace

QImage renderFrame(const BoyFrame& frame, const RigView& view, const RigPose& pose, const RigImageSource& images) {
    QImage image(frame.imageSize.toSize(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        // From here the origin is the ground point, and the scale below makes one unit
        // `pixelsPerUnit` pixels.
        painter.translate(frame.groundX, frame.content.bottom());
        painter.scale(frame.pixelsPerUnit, frame.pixelsPerUnit);
        RigRenderer renderer;
        renderer.paint(painter, view, pose, images);
    }
    return image.convertToFormat(QImage::Format_ARGB32);
}

QPointF solvedHeadPoint(const RigView& view, const RigPose& pose) {
    RigSolved solved;
    solved.solve(view, pose);
    // `view.frame` must name a known frame, as the result is used unchecked.
    const BoyFrame* borrowed = boyFrame(view.frame);
    // The borrowed frame's head point is brought into the view's units first. Its offset from the
    // resting neck is then turned with the head and added to the solved neck, so it follows both
    // the body's shift and the head's tilt.
    const QPointF head = view.frameOffset + view.frameScale * borrowed->toBody(borrowed->head);
    return solved.world(solved.neck + turned(head - view.neck, solved.headAngle));
}

// Both sets are kept by reference and must outlive the poser; the image lookups are built once and
// shared by the poses.
FramePoser::FramePoser(const RigArt& shipped, const RigArt& turns)
    : shipped_(shipped), turns_(turns), shippedImages_(shipped.images), turnImages_(turns.images) {}

FramePose FramePoser::poseFor(const BoyFrame& frame) const {
    const QString name = QLatin1String(frame.name);
    const RigData& rig = *shipped_.rig;
    const RigData& turns = *turns_.rig;
    // `images` points at a member of this poser, so a pose must not be used after the poser is
    // gone.
    FramePose out{nullptr, RigPose(), &shippedImages_, nullptr};
    const auto restOn = [&](const RigView& view, const RigImageSource& images) {
        out.view = &view;
        out.images = &images;
        out.pose.rest(view);
    };
    if (name == QLatin1String("turn_front"))
        restOn(rig[RigViewKind::front], shippedImages_);
    else if (name == QLatin1String("turn_right_profile"))
        restOn(rig[RigViewKind::side], shippedImages_);
    else if (name == QLatin1String("turn_back"))
        restOn(rig[RigViewKind::back], shippedImages_);
    else if (name == QLatin1String("turn_front_three_quarter"))
        restOn(turns[RigViewKind::front], turnImages_);
    else if (name == QLatin1String("turn_back_three_quarter"))
        restOn(turns[RigViewKind::back], turnImages_);
    else {
        // Every name that is not one of the five turns ends up here, and whatever does not start
        // with "walk" is treated as a run frame.
        RigMotion motion(shipped_.rig);
        out.view = &rig[RigViewKind::side];
        const int number = frameNumber(name);
        // Adding 8 keeps numbers below 7 from giving a negative slot: walk_01 gives -6, then 2, a
        // quarter of the cycle.
        if (name.startsWith(QLatin1String("walk"))) {
            // walk_07 is the start of the cycle.
            motion.walk(out.pose, 2 * kPi * (((number - 7) % 8 + 8) % 8) / 8);
        } else {
            // run_01 is phase 0, and run_03 is 2/8 of the cycle, a quarter.
            motion.run(out.pose, 2 * kPi * (number - 1) / 8);
            fitRun(frame, out);
        }
    }
    return out;
}

void FramePoser::fitRun(const BoyFrame& frame, FramePose& posed) const {
    const RigView& view = (*shipped_.rig)[RigViewKind::side];
    const RigPose gait = posed.pose;
    RigSolved solved;
    solved.solve(view, gait);
    // The unfitted gait's joints stay the reference throughout: the ankles are the feet's starting
    // targets, the elbows and knees tell which way each limb bends.
    const std::array<QPointF, 2> ankles{solved.sides[0].ankle, solved.sides[1].ankle};
    const std::array<QPointF, 2> elbows{solved.sides[0].elbow, solved.sides[1].elbow};
    const std::array<QPointF, 2> knees{solved.sides[0].knee, solved.sides[1].knee};
    // The profile faces right, so the hand further to the right is the front one and gets
    // `frontHand`.
    const int frontArm = solved.sides[1].handTip.x() > solved.sides[0].handTip.x() ? 1 : 0;
    // run_08 keeps the arm angles of the gait; only its legs, pelvis and hair are fitted.
    const bool handsGiven = QLatin1String(frame.name) != QLatin1String("run_08");
    const QPointF wantHead = frame.toBody(frame.head);
    const double ppu = frame.pixelsPerUnit;

    // The corrections the rounds below adjust, in design units: a sideways shift for each ankle, a
    // common vertical one, and the height of the hair.
    struct Params {
        double tuft = 0;
        std::array<double, 2> dx{0, 0};
        double dy = 0;
    } params;

    // Each call starts again from the gait, so corrections are never applied on top of an earlier
    // round's pose.
    const auto posedWith = [&](const Params& p) {
        RigPose fitted = gait;
        // The pelvis moves first, because the hips and shoulders that the limbs reach from are
        // solved after it.
        fitted.pelvisShift += wantHead - solvedHeadPoint(view, fitted);
        RigSolved s;
        s.solve(view, fitted);
        // The old knees and elbows are carried along by this shift before they are used to pick a
        // bend.
        const QPointF moved = s.pelvis - solved.pelvis;
        for (int side = 0; side < 2; ++side) {
            const QPointF target = ankles[side] + QPointF(p.dx[side], p.dy);
            // A foot beyond the leg's reach stretches the thigh, as a drawn stride does.
            const QPointF hip = s.sides[side].hip;
            // The thigh must cover what the shin does not. With a thigh of 30, a shin of 20 and a
            // target 56 away, 36 is needed and the stretch is 1.2; a target 45 away gives less
            // than 1, is held at 1, and the knee bends instead.
            const double needed = std::hypot(target.x() - hip.x(), target.y() - hip.y()) - view.shinLength[side];
            fitted.thighStretch[side] = std::clamp(needed / view.thighLength[side], 1.0, 2.0);
            const IkResult leg = reach(hip, target, view.thighLength[side] * fitted.thighStretch[side],
                                       view.shinLength[side], knees[side] + moved);
            fitted.thighAngle[side] = leg.upperAngle;
            fitted.shinAngle[side] = leg.lowerAngle;
            if (!handsGiven) continue;
            const QPointF hand = frame.toBody(side == frontArm ? frame.frontHand : frame.backHand);
            const QPointF shoulder = s.sides[side].shoulder;
            const double armNeeded = std::hypot(hand.x() - shoulder.x(), hand.y() - shoulder.y()) -
                                     view.forearmLength[side] - view.handLength[side];
            // The same rule for the arm, with forearm and hand counted as one straight bone and a
            // lower limit on the stretch.
            fitted.upperArmStretch[side] = std::clamp(armNeeded / view.upperArmLength[side], 1.0, 1.6);
            const IkResult arm = reach(shoulder, hand, view.upperArmLength[side] * fitted.upperArmStretch[side],
                                       view.forearmLength[side] + view.handLength[side], elbows[side] + moved);
            fitted.upperArmAngle[side] = arm.upperAngle;
            fitted.forearmAngle[side] = arm.lowerAngle;
        }
        return fitted;
    };
    const auto imagesWith = [&](double tuft) {
        return std::make_shared<const HeadSwap>(shippedImages_, sideHeadWithTuft(tuft).image);
    };

    double lastTuft = 0;
    double lastTopError = 0;
    // Ends early once the box fits; otherwise the corrections of the fortieth round are used as
    // they are.
    for (int round = 0; round < 40; ++round) {
        const auto images = imagesWith(params.tuft);
        const QRect got = contentBox(renderFrame(frame, view, posedWith(params), *images));
        const double topError = got.top() - frame.content.top();
        // QRect's bottom is the last covered row, while the content's is the edge below it, hence
        // the 1. The right side works alike.
        const double bottomError = got.bottom() + 1 - frame.content.bottom();
        const double leftError = got.left() - frame.content.left();
        const double rightError = got.right() + 1 - frame.content.right();
        if (std::abs(topError) < 0.5 && std::abs(bottomError) < 0.5 && std::abs(leftError) < 1 &&
            std::abs(rightError) < 1)
            break;
        // A positive error means drawn too low: 2 pixels at 4 pixels a unit lift both ankle
        // targets by half a unit.
        params.dy = std::clamp(params.dy - bottomError / ppu, -10.0, 10.0);
        // The sideways extremes are the feet: the rear one on the left, the
        // leading one on the right (a hand reaching further stays where the row puts it).
        RigSolved now;
        // Solved again with the new `dy`, so that the feet are told apart in the current pose.
        now.solve(view, posedWith(params));
        const int frontLeg = now.sides[1].ankle.x() > now.sides[0].ankle.x() ? 1 : 0;
        // Nine tenths of the error is taken off per round: 10 pixels at 4 pixels a unit shift the
        // ankle by 2.25 units.
        params.dx[1 - frontLeg] = std::clamp(params.dx[1 - frontLeg] - 0.9 * leftError / ppu, -60.0, 60.0);
        params.dx[frontLeg] = std::clamp(params.dx[frontLeg] - 0.9 * rightError / ppu, -60.0, 60.0);
        // The hair's top: a secant step on how far the lock flips up.
        double slope = -ppu;
        // The first guess is that one unit of hair raises the top by one unit's pixels. Later
        // rounds measure it: if going from 0 to 2 units cut the error from 6 to 1, the slope is
        // -2.5 and the next height 2.4. The conditions avoid a division by zero.
        if (round > 0 && std::abs(params.tuft - lastTuft) > 1e-6 && topError != lastTopError)
            slope = (topError - lastTopError) / (params.tuft - lastTuft);
        // Must be stored before `tuft` changes, as the pair has to describe the picture just
        // measured.
        lastTuft = params.tuft;
        lastTopError = topError;
        params.tuft = std::clamp(params.tuft - topError / slope, 0.0, 6.0);
    }
    // The pose and the head image are rebuilt from the final corrections, which may be newer than
    // the last picture measured.
    posed.pose = posedWith(params);
    posed.ownImages = imagesWith(params.tuft);
    // The raw pointer aims at the object `ownImages` owns, so the two must be kept together.
    posed.images = posed.ownImages.get();
}

}  // namespace zivo::buddy::assetgen
