/*
 * Registers a "list" command that prints the name, language and gender of each voice the shared
 * espeak engine offers, as one JSON object.
 */
#include "app/tools/probe/probe_command.h"
#include "platform/speech/espeak_engine.h"

namespace zivo::probe {
namespace {

int runList(const ProbeArgs& args) {
    if (!args.positional.isEmpty()) return fail(QStringLiteral("usage: voice-probe list"));
    Json voices = Json::array();
    for (const auto& voice : platform::EspeakEngine::shared().voices()) {
        // A voice without a gender gets null, so every entry has the same three keys.
        voices.push_back({{"name", json::fromQString(voice.name)},
                          {"language", json::fromQString(voice.language)},
                          {"gender", voice.gender ? json::fromQString(*voice.gender) : Json(nullptr)}});
    }
    printJson({{"voices", voices}});
    return 0;
}

[[maybe_unused]] const bool listCommandRegistered = registerProbeCommand("list", &runList);

}  // namespace
}  // namespace zivo::probe
