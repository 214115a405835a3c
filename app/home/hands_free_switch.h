#pragma once

#include <QString>

namespace zivo::home {

// What the header's hands-free switch does, as its tooltip and description
// read: never the microphone's state alone, which follows what it does when
// the computer has none.
QString handsFreeSwitchText(bool microphoneMissing);

}  // namespace zivo::home
