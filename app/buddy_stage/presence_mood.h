#pragma once

#include "app/buddy_stage/voice_snapshot.h"

#include <QString>

#include <optional>

namespace zivo::buddy_stage {

// What the buddy shows of the voice conversation.
enum class PresenceMood { idle, listening, hearing, thinking, talking, done, confused, goOn };

QString presenceMoodName(PresenceMood mood);
std::optional<PresenceMood> presenceMoodFromName(const QString& name);

// The mood a snapshot of the assistant's voice asks for: speaking and
// thinking win over everything; otherwise he listens only to an utterance
// meant for the assistant (a wake phrase, a conversation or an open
// follow-up), hearing once words arrive.
PresenceMood presenceFor(const VoiceSnapshot& snapshot);

}  // namespace zivo::buddy_stage
