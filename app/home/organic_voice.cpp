/*
 * Reduces flags that may hold at once to one orb state: the first test that matches wins, so the
 * order of the tests is the priority.
 */
#include "app/home/organic_voice.h"

namespace zivo::home {

using window::ZivoVoiceState;

window::ZivoVoiceState organicVoiceState(const std::optional<QString>& orbFlash, bool speaking, bool busy,
                                         bool voiceOn) {
    // An absent flash equals neither word, and an unknown word falls through to the flags as well.
    if (orbFlash == u"done") return ZivoVoiceState::done;
    if (orbFlash == u"failed") return ZivoVoiceState::failed;
    if (speaking) return ZivoVoiceState::speaking;
    if (busy) return ZivoVoiceState::processing;
    if (voiceOn) return ZivoVoiceState::listening;
    return ZivoVoiceState::idle;
}

}  // namespace zivo::home
