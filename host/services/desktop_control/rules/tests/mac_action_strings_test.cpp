/*
 * Checks that flattening an action map turns its texts, booleans and numbers into text and leaves
 * out lists, maps and null values.
 */
#include "host/services/desktop_control/rules/mac_action_strings.h"

#include <gtest/gtest.h>

using zivo::engine::EncodableList;
using zivo::engine::EncodableMap;
using zivo::engine::EncodableValue;

TEST(MacActionStrings, KeepsTextsBooleansAndNumbersAsText) {
    const EncodableMap action{{"kind", "open_app"},
                              {"app_name", "Firefox"},
                              {"new_tab", true},
                              {"level", 40},
                              {"delta", 2.5},
                              {"list", EncodableList{1}},
                              {"none", EncodableValue()},
                              {"map", EncodableMap{{"a", "b"}}}};
    // The keys of the left-out values must be gone as well, not kept with an empty text.
    EXPECT_EQ(
        zivo::host::macActionStrings(action),
        (EncodableMap{
            {"kind", "open_app"}, {"app_name", "Firefox"}, {"new_tab", "true"}, {"level", "40"}, {"delta", "2.5"}}));
    for (const EncodableValue& other :
         {EncodableValue(), EncodableValue("open_app"), EncodableValue(EncodableList{})}) {
        // An argument that is no map, even the plain text "open_app", gives an empty map.
        EXPECT_EQ(zivo::host::macActionStrings(other), EncodableMap{});
    }
}
