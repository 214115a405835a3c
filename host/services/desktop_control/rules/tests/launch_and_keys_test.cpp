/*
 * Checks, from tables of plain values, how the state of a launched program becomes an outcome, and
 * how a keysym finds a keycode. Times come in as numbers, so the tests need neither a clock nor a
 * display. The key tests share one small map: placeOf looks for a keysym that is already there,
 * while chooseSpare lends an empty keycode to one that is not.
 */
#include "host/services/desktop_control/rules/key_places.h"
#include "host/services/desktop_control/rules/launch_outcome.h"

#include <gtest/gtest.h>

namespace zivo::host::desktop_control {
namespace {

TEST(LaunchOutcome, FailsOnlyOnAFailureStatusAndCallsARunningAppOpening) {
    struct Case {
        const char* what;
        LaunchFacts facts;
        LaunchOutcome outcome;
    };
    // The facts are seconds since the launch, the exit status if there is one, and seconds since
    // the end. Status 0 does not settle it at once: an end 0.1 s ago still waits and one 1.0 s ago
    // is handed over, but at 4.0 s the wait is over and even 0.2 s is enough.
    const Case cases[] = {
        {"running, within the wait", {1.0, std::nullopt, 0}, LaunchOutcome::waiting},
        {"running when the wait ends", {4.0, std::nullopt, 0}, LaunchOutcome::opening},
        {"ended with status 1 at once", {0.1, 1, 0}, LaunchOutcome::failed},
        {"ended by a signal", {2.0, 128 + 9, 0}, LaunchOutcome::failed},
        {"ended with status 0 just now", {0.2, 0, 0.1}, LaunchOutcome::waiting},
        {"ended with status 0 a second ago", {1.2, 0, 1.0}, LaunchOutcome::handedOver},
        {"ended with status 0 as the wait ends", {4.0, 0, 0.2}, LaunchOutcome::handedOver},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(launchOutcome(c.facts), c.outcome);
    }
}

// Keycodes 8 to 12, two columns each: a and A, 1 and !, an empty one, Shift,
// another empty one.
KeyboardMap smallMap() {
    // The keysyms lie flat, two per keycode from keycode 8, so keycode 11 (Shift) starts at index
    // (11 - 8) * 2 = 6.
    return {8, 2, {'a', 'A', '1', '!', 0, 0, 0xffe1, 0, 0, 0}};
}

TEST(KeyPlaces, AKeyOfTheMapAloneOrWithShift) {
    const KeyboardMap map = smallMap();
    EXPECT_EQ(placeOf(map, 'a'), (KeyPlace{8, false}));
    EXPECT_EQ(placeOf(map, 'A'), (KeyPlace{8, true}));
    EXPECT_EQ(placeOf(map, '!'), (KeyPlace{9, true}));
    EXPECT_EQ(placeOf(map, 0xe9), std::nullopt);
    // Zero fills the empty places, so looking it up must not return keycode 10.
    EXPECT_EQ(placeOf(map, 0), std::nullopt);
    // A keysym alone on one key and shifted on another: the one alone.
    const KeyboardMap both{8, 2, {'<', '>', '.', '<'}};
    EXPECT_EQ(placeOf(both, '<'), (KeyPlace{8, false}));
}

TEST(KeyPlaces, ALentKeycodeKeepsItsCharacterUntilHeldLongEnough) {
    KeyboardMap map = smallMap();
    const double hold = 2.0;
    struct Case {
        const char* what;
        std::map<std::uint8_t, LentKey> lent;
        std::uint32_t keysym;
        double now;
        SpareChoice choice;
    };
    // With a hold of 2.0 s at time 10.0, keycode 12 lent at 9.0 has 1.0 s to go, which is the wait
    // returned. Lent at 7.0 it is 3.0 s old and is taken again, ahead of keycode 10, which is only
    // 1.5 s old.
    const Case cases[] = {
        {"nothing lent: the first empty keycode", {}, 0xe9, 10.0, {10, true, 0}},
        {"the same character again: as it is", {{10, {0xe9, 9.9}}}, 0xe9, 10.0, {10, false, 0}},
        {"another character: an empty keycode", {{10, {0xe9, 9.9}}}, 0x20ac, 10.0, {12, true, 0}},
        {"every spare lent just now: wait for the oldest",
         {{10, {0xe9, 9.5}}, {12, {0xfc, 9.0}}},
         0x20ac,
         10.0,
         {0, false, 1.0}},
        {"every spare lent long enough ago: the oldest",
         {{10, {0xe9, 8.5}}, {12, {0xfc, 7.0}}},
         0x20ac,
         10.0,
         {12, true, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh copy for each case, so a keysym lent in one row does not fill a keycode in the
        // next.
        KeyboardMap current = map;
        // A lent keycode holds its keysym in the map.
        for (const auto& [keycode, key] : c.lent) current.keysyms[(keycode - current.first) * 2] = key.keysym;
        EXPECT_EQ(chooseSpare(current, c.lent, c.keysym, c.now, hold), c.choice);
    }
    // A map without an empty keycode has none to lend, ever.
    const KeyboardMap full{8, 1, {'a', 'b'}};
    EXPECT_EQ(chooseSpare(full, {}, 0xe9, 0, hold), SpareChoice{});
}

}  // namespace
}  // namespace zivo::host::desktop_control
