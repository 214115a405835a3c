#pragma once

namespace zivo::window {

// What the voice loop is doing, as the window's orb shows it.
enum class ZivoVoiceState { idle, listening, processing, speaking, done, failed };

}  // namespace zivo::window
