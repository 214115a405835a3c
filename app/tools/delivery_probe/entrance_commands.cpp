/*
 * Asks the delivery controller single questions about the buddy's entrance and prints the answers
 * as JSON. runClimbFor puts the buddy in a chosen place on a fresh harness and has the controller
 * plan his climb for a given geometry. runEstimatedScene is pure arithmetic on a size and needs no
 * harness, while runHomeSide builds one from the desktop options and starts it before asking. Text
 * is parsed and refused before a harness is made, so a bad argument costs no set-up.
 */
#include "app/delivery/testing/delivery_harness.h"
#include "app/tools/delivery_probe/desktop_options.h"
#include "app/tools/probe/probe_command.h"
#include "testing/channels/encodable_json.h"

namespace zivo::probe {
namespace {

using delivery::ReminderDeliveryController;
using delivery::testing::DeliveryHarness;

Json pointJson(QPointF point) {
    return Json{{"x", point.x()}, {"y", point.y()}};
}

Json rectJson(const QRectF& rect) {
    return Json{{"x", rect.x()}, {"y", rect.y()}, {"w", rect.width()}, {"h", rect.height()}};
}

std::optional<buddy_stage::BuddyPlace> placeOf(const QString& text) {
    using buddy_stage::BuddyPlace;
    // Names are matched against placeName, so their spelling is kept in one place. A place added
    // to the enum must be listed here too, or its name is refused, and it needs a case in moveTo.
    for (const BuddyPlace place :
         {BuddyPlace::strip, BuddyPlace::returning, BuddyPlace::stage, BuddyPlace::climbing, BuddyPlace::dragging})
        if (delivery::testing::placeName(place) == text) return place;
    return std::nullopt;
}

void moveTo(buddy_stage::ActiveBuddy& buddy, buddy_stage::BuddyPlace place) {
    using buddy_stage::BuddyPlace;
    switch (place) {
        // No call is made for the strip: the buddy stays where the new harness put him.
        case BuddyPlace::strip:
            break;
        case BuddyPlace::returning:
            buddy.returnToStrip();
            break;
        case BuddyPlace::stage:
            buddy.toStage();
            break;
        case BuddyPlace::climbing:
            buddy.startClimb(nullptr);
            break;
        case BuddyPlace::dragging:
            buddy.startDrag(nullptr);
            break;
    }
}

// The climb the controller plans on a geometry, with the buddy where the
// options put him.
int runClimbFor(const ProbeArgs& args) {
    const auto text = args.option(QStringLiteral("--geometry"));
    if (!args.positional.isEmpty() || !text)
        return fail(
            QStringLiteral("usage: delivery-probe climb-for --geometry GEOMETRY-JSON [--strip-x X] "
                           "[--place PLACE] [--no-runner] [--quick]"));
    // With exceptions turned off, malformed JSON comes back as a discarded value, which the next
    // line reports like any other non-object.
    const Json json = Json::parse(text->toStdString(), nullptr, false);
    if (json.is_discarded() || !json.is_object()) return fail(QStringLiteral("--geometry is not a JSON object"));
    const auto geometry = desktop::EntranceGeometry::fromMap(zivo::testing::fromJson(json));
    if (!geometry)
        return fail(QStringLiteral("--geometry needs numbers width and height and rectangles notch and popup"));
    // Stays empty when --strip-x is absent, and is handed to the buddy that way, so "no position"
    // differs from a position of 0.
    std::optional<double> stripX;
    if (const auto x = args.option(QStringLiteral("--strip-x"))) {
        const auto value = numbers(*x, 1, 1);
        if (!value) return fail(QStringLiteral("--strip-x is not a number: ") + *x);
        stripX = (*value)[0];
    }
    auto place = buddy_stage::BuddyPlace::strip;
    if (const auto name = args.option(QStringLiteral("--place"))) {
        const auto known = placeOf(*name);
        if (!known) return fail(QStringLiteral("--place is not a place: ") + *name);
        place = *known;
    }

    DeliveryHarness harness;
    if (args.flag(QStringLiteral("--no-runner"))) turnRunnerOff(harness);
    // The runner setting, strip position and place are all set before climbFor, so the plan is
    // made from the finished set-up. Unlike runHomeSide, this command does not call start on the
    // harness.
    harness.buddy().setStripX(stripX);
    moveTo(harness.buddy(), place);
    const auto plan = harness.controller().climbFor(*geometry, args.flag(QStringLiteral("--quick")));
    // The plan does not name its panel, so it is worked out from the scene: the left pop-up was
    // used if the plan's scene equals the one estimated for that panel's size, moved to its
    // top-left corner. When both panels are the same rectangle the scene cannot tell them apart,
    // and the answer is "popup".
    const bool left = geometry->popupLeft &&
                      plan->scene() == ReminderDeliveryController::estimatedScene(geometry->popupLeft->size())
                                           .translated(geometry->popupLeft->topLeft()) &&
                      *geometry->popupLeft != geometry->popup;
    printJson(Json{{"start", pointJson(plan->start())},
                   {"ground", plan->ground()},
                   {"panel", left ? "popupLeft" : "popup"},
                   {"scene", rectJson(plan->scene())},
                   {"side", plan->side()}});
    return 0;
}

// Where the pop-up's stage is expected to draw its scene.
int runEstimatedScene(const ProbeArgs& args) {
    const auto text = args.option(QStringLiteral("--size"));
    if (!args.positional.isEmpty() || !text)
        return fail(QStringLiteral("usage: delivery-probe estimated-scene --size W,H"));
    const auto size = numbers(*text, 2, 2);
    // Zero is allowed for either side; "400,-1" is refused.
    if (!size || (*size)[0] < 0 || (*size)[1] < 0) return fail(QStringLiteral("--size is not W,H, neither negative"));
    // The rectangle is relative to the panel's own corner, since a size carries no position.
    // runClimbFor has to translate it before comparing.
    printJson(rectJson(ReminderDeliveryController::estimatedScene(QSizeF((*size)[0], (*size)[1]))));
    return 0;
}

// The side of the buddy's home, as the controller reads it once started.
int runHomeSide(const ProbeArgs& args) {
    if (!args.positional.isEmpty())
        return fail(
            QStringLiteral("usage: delivery-probe home-side [--display ID,W,H,VX,VY,VW,VH,MMWIDTH --home FX,FY]"));
    // The harness takes its options in the constructor, so they must be read first. With neither
    // option given it stands on its default desktop.
    DeliveryHarness::Options options;
    if (auto refused = readDesktopOptions(args, options)) return fail(*refused);
    DeliveryHarness harness(options);
    harness.start();
    printJson(Json{{"side", harness.controller().homeSide()}});
    return 0;
}

// The first list holds the options that take a value and the second the bare flags, matching how
// args.option and args.flag read them above.
[[maybe_unused]] const bool climbForRegistered =
    registerProbeCommand("climb-for", &runClimbFor, {"--geometry", "--strip-x", "--place"}, {"--no-runner", "--quick"});
[[maybe_unused]] const bool sceneRegistered = registerProbeCommand("estimated-scene", &runEstimatedScene, {"--size"});
[[maybe_unused]] const bool homeSideRegistered =
    registerProbeCommand("home-side", &runHomeSide, {"--display", "--home"});

}  // namespace
}  // namespace zivo::probe
