#pragma once

namespace zivo::mail {

// Starts GMime once per process, from whichever thread first needs it.
void ensureMimeLibrary();

}  // namespace zivo::mail
