/*
 * Holds the two fixed colour sets and picks one by character.
 */
#include "app/buddy/model/character_look.h"

namespace zivo::buddy {

const CharacterLook& CharacterLook::girl() {
    // Static storage keeps the returned reference valid for the whole run. Values follow field
    // order: skin, skinShade, hair, isGirl.
    static constexpr CharacterLook kGirl{0xFFDDA077, 0xFFC4825A, 0xFF6B2F1E, true};
    return kGirl;
}

const CharacterLook& CharacterLook::boy() {
    static constexpr CharacterLook kBoy{0xFFF5C59B, 0xFFE2A57C, 0xFF3B2A26, false};
    return kBoy;
}

const CharacterLook& CharacterLook::of(MascotCharacter character) {
    return character == MascotCharacter::girl ? girl() : boy();
}

}  // namespace zivo::buddy
