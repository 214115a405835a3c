/*
 * Converts characters to and from text, with the boy as the answer for whatever is not the girl.
 */
#include "app/buddy/model/mascot_character.h"

namespace zivo::buddy {

QString mascotCharacterName(MascotCharacter character) {
    return character == MascotCharacter::girl ? QStringLiteral("girl") : QStringLiteral("boy");
}

QString toString(MascotCharacter character) {
    return QStringLiteral("MascotCharacter.") + mascotCharacterName(character);
}

MascotCharacter mascotCharacterFromId(const QString& id) {
    return id == QLatin1String("girl") ? MascotCharacter::girl : MascotCharacter::boy;
}

// The type is checked before the conversion, so a number or null gives the boy without being read
// as text.
MascotCharacter mascotCharacterFromId(const Json& id) {
    return id.is_string() ? mascotCharacterFromId(json::toQString(id)) : MascotCharacter::boy;
}

}  // namespace zivo::buddy
