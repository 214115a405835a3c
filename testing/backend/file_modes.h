#pragma once

namespace zivo::testing {

// Makes file modes bind this process and the programs it starts from now
// on, as they bind a user: root loses the capabilities that pass over them
// (CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH), from its own sets and from the
// bounding set, so a program it starts does not regain them. A user other
// than root is bound already. False when they could not be given up.
bool bindFileModes();

}  // namespace zivo::testing
