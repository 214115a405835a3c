/*
 * Scans the installed apps on each call and hands their names to the cache, which answers with the
 * grammar.
 */
#include "host/services/voice/listening_grammar.h"

#include "backend/mac_actions/installed_apps.h"

namespace zivo::host {

platform::VoiceGrammar listeningGrammar(platform::VoiceGrammarCache& cache) {
    QStringList names;
    for (const auto& [key, name] : mac_actions::FolderAppScanner::fromEnvironment().scan())
        names << QString::fromStdString(name);
    return cache.grammar(names);
}

}  // namespace zivo::host
