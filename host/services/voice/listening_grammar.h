#pragma once

#include "platform/recognition/voice_grammar.h"

namespace zivo::host {

// The listening grammar for the apps installed now: their names read from the
// desktop entries (those hidden or not to be displayed left out) as the
// computer-action reader reads them, made again only when they changed.
// Throws platform::RecognizerError when the model files are missing.
platform::VoiceGrammar listeningGrammar(platform::VoiceGrammarCache& cache);

}  // namespace zivo::host
