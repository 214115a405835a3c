#pragma once

#include <QString>

#include <optional>

namespace zivo::assistant {

// What one final utterance says, read the way the voice session routes it.
// "Zivo" is often heard as "zivi", "zivee", "zivvo" or "seevo"; the patterns
// take those too.

// The words after a leading wake phrase ("hey zivo, what's the time?" gives
// "what's the time?"), trimmed and possibly empty; none without a wake phrase.
std::optional<QString> zivoWakeRequest(const QString& text);

// Lower case, only a-z, apostrophes and single spaces.
QString spokenPhrase(const QString& text);

// The spoken phrase without polite lead-ins and tails: "okay can you please
// open mail please" gives "open mail".
QString controlPhrase(const QString& text);

// Asks to switch voice control on / off.
bool isControlStart(const QString& text);
bool isControlStop(const QString& text);

// A phrase (already a control phrase) that says goodbye to Zivo by name.
bool isGoodbye(const QString& phrase);

}  // namespace zivo::assistant
