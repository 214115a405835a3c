#pragma once

#include "app/base/json_value.h"

#include <QString>

namespace zivo::buddy {

// Which buddy is shown: the girl is drawn from code, the boy from images.
enum class MascotCharacter { boy, girl };

QString mascotCharacterName(MascotCharacter character);
// "MascotCharacter.girl"
QString toString(MascotCharacter character);

// The character named exactly by `id`; anything else (another case, empty
// text, none, a value that is not text) is the boy.
MascotCharacter mascotCharacterFromId(const QString& id);
MascotCharacter mascotCharacterFromId(const Json& id);

}  // namespace zivo::buddy
