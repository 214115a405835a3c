#pragma once

namespace zivo::probe {

// A QApplication for fonts, painting and the views, on the offscreen platform unless
// the caller chose another, with the buddy's font registered. Made once and
// never destroyed: the probe exits right after drawing, and tearing the
// platform down at exit would outlive its plug-in.
void ensureGuiApp();

}  // namespace zivo::probe
