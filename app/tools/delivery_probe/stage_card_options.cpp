/*
 * Turns the command line of the card sub-commands into a StageCardOptions, then that into a
 * Delivery. Reading stops at the first bad option and returns a text that quotes the refused
 * value, so the caller must not use the options after a refusal. Building happens on a test
 * harness with its fixed default time, and it copies the read values onto the delivery's fields
 * without checking them again.
 */
#include "app/tools/delivery_probe/stage_card_options.h"

#include "app/tools/delivery_probe/desktop_options.h"

#include <chrono>
#include <cmath>

namespace zivo::probe {

using delivery::BuddyEntrance;
using delivery::DeliveryPhase;

namespace {

// Compares with the names that deliveryPhaseName gives, so the accepted spellings follow that
// function; the match is exact, including case.
std::optional<DeliveryPhase> phaseOf(const QString& text) {
    for (const DeliveryPhase phase : {DeliveryPhase::arriving, DeliveryPhase::waiting, DeliveryPhase::snoozed,
                                      DeliveryPhase::done, DeliveryPhase::dismissed})
        if (delivery::deliveryPhaseName(phase) == text) return phase;
    return std::nullopt;
}

std::optional<BuddyEntrance> entranceOf(const QString& text) {
    for (const BuddyEntrance entrance : {BuddyEntrance::climb, BuddyEntrance::quickClimb})
        if (delivery::buddyEntranceName(entrance) == text) return entrance;
    return std::nullopt;
}

// Accepts one number without a fraction: 2.5 is refused because trunc gives 2. The bound of 1e9 is
// tested before the cast, as converting a double that does not fit an int is undefined.
std::optional<int> wholeNumber(const QString& text) {
    const auto value = numbers(text, 1, 1);
    if (!value || std::trunc((*value)[0]) != (*value)[0] || std::abs((*value)[0]) > 1e9) return std::nullopt;
    return static_cast<int>((*value)[0]);
}

}  // namespace

// Absent options keep the values that `options` came with, except for the two flags, which are
// overwritten either way.
std::optional<QString> readStageCardOptions(const ProbeArgs& args, StageCardOptions& options) {
    const auto phase = args.option(QStringLiteral("--phase"));
    if (!phase) return QStringLiteral("--phase is required");
    const auto known = phaseOf(*phase);
    if (!known) return QStringLiteral("--phase is not arriving, waiting, snoozed, done or dismissed: ") + *phase;
    options.phase = *known;
    if (const auto text = args.option(QStringLiteral("--nudge"))) {
        const auto level = wholeNumber(*text);
        if (!level || *level < 0 || *level > 3) return QStringLiteral("--nudge is not 0, 1, 2 or 3: ") + *text;
        options.nudge = *level;
    }
    if (const auto text = args.option(QStringLiteral("--snoozed-seconds"))) {
        const auto value = numbers(*text, 1, 1);
        if (!value || (*value)[0] < 0 || (*value)[0] > 1e9)
            return QStringLiteral("--snoozed-seconds is not a number of seconds: ") + *text;
        // The value may have a fraction; duration_cast cuts off what is finer than one tick of
        // Microseconds.
        options.snoozedFor = std::chrono::duration_cast<Microseconds>(std::chrono::duration<double>((*value)[0]));
    }
    options.custom = args.flag(QStringLiteral("--custom"));
    if (const auto form = args.option(QStringLiteral("--form"))) {
        if (*form != u"popup" && *form != u"window") return QStringLiteral("--form is not popup or window: ") + *form;
        options.popupForm = *form == u"popup";
    }
    if (const auto text = args.option(QStringLiteral("--side"))) {
        const auto side = wholeNumber(*text);
        if (!side) return QStringLiteral("--side is not a whole number: ") + *text;
        options.side = *side;
    }
    if (const auto text = args.option(QStringLiteral("--entrance"))) {
        // Stored before it is checked, so a refused name leaves the entrance empty.
        options.entrance = entranceOf(*text);
        if (!options.entrance) return QStringLiteral("--entrance is not climb or quickClimb: ") + *text;
    }
    options.landed = args.flag(QStringLiteral("--landed"));
    if (const auto title = args.option(QStringLiteral("--title"))) options.title = *title;
    return std::nullopt;
}

delivery::Delivery stageCardDelivery(delivery::testing::DeliveryHarness& harness, const StageCardOptions& options,
                                     const QString& line) {
    std::optional<delivery::CustomDelivery> custom;
    if (options.custom) custom = harness.custom(QStringLiteral("m1"), options.title, line);
    // The label exists on custom deliveries, so doneLabel has no effect without `custom`.
    if (custom && options.doneLabel) custom->doneLabel = *options.doneLabel;
    // Both branches pass the harness' default time, which keeps the output independent of the real
    // clock.
    const auto reminder =
        custom
            ? delivery::syntheticReminder(*custom, delivery::testing::DeliveryHarness::defaultNow())
            : harness.reminder(QStringLiteral("r1"), options.title, delivery::testing::DeliveryHarness::defaultNow());
    delivery::Delivery d(reminder, custom, options.nudge, line);
    d.phase = options.phase;
    d.snoozedFor = options.snoozedFor;
    d.side = options.side;
    d.entrance = options.entrance;
    // Without an entrance there is nothing to wait for, so the buddy counts as landed. With
    // `--entrance climb` it is landed just when `--landed` is given too.
    d.landed = !options.entrance || options.landed;
    return d;
}

}  // namespace zivo::probe
