#pragma once

#include <string>

namespace zivo::mail {

// Opens the address in the desktop's browser (xdg-open, started without a
// shell, the address one argument of its own). Failures are not reported:
// the app also shows the address.
void openInBrowser(const std::string& url);

}  // namespace zivo::mail
