#pragma once

#include <QString>

namespace zivo::buddy {

// The face of a pose. `wink` shuts the back eye and keeps the front one open;
// `cross` is an open eye with its upper half under a slanted lid.
enum class Eyes { open, happy, wink, wide, squeeze, cross, closed };
enum class Mouth { smile, grin, laugh, smirk, o, pout, shout };
// `mischief` cocks one brow.
enum class Brows { normal, raised, mischief, cross, worried };
// The word of the speech bubble; `none` shows no bubble.
enum class Bubble { none, giggle, hmph, exclaim, hey };

QString eyesName(Eyes eyes);
QString mouthName(Mouth mouth);
QString browsName(Brows brows);
QString bubbleName(Bubble bubble);

// "Eyes.wink", "Mouth.o", "Brows.cross", "Bubble.hey"
QString toString(Eyes eyes);
QString toString(Mouth mouth);
QString toString(Brows brows);
QString toString(Bubble bubble);

// The bubble's word ("hee hee!", "hmph!", "whoa!", "hey!"); empty for none.
QString bubbleWord(Bubble bubble);

}  // namespace zivo::buddy
