#pragma once

#include "app/buddy/model/mascot_character.h"

#include <cstdint>

namespace zivo::buddy {

// 32-bit 0xAARRGGBB.
using Argb = std::uint32_t;

// The colours of a character.
struct CharacterLook {
    Argb skin;
    Argb skinShade;  // inner ears, nose, neck
    Argb hair;       // also the boy's brows
    bool isGirl;     // the girl's hair, lashes, skirt and sock rules

    static const CharacterLook& girl();
    static const CharacterLook& boy();
    // The girl's look for the girl, the boy's for every other character.
    static const CharacterLook& of(MascotCharacter character);

    friend bool operator==(const CharacterLook&, const CharacterLook&) = default;
};

}  // namespace zivo::buddy
