/*
 * Reads the stored scale from the preferences and passes the result straight to the window state.
 */
#include "app/main/window_scale.h"

namespace zivo::main {

void adoptStoredWindowScale(window::OrganicWindowState& window, const home::FilePreferences& preferences) {
    window.adoptStoredScale(preferences.numberValue(QString::fromLatin1(kOrganicScaleKey)));
}

}  // namespace zivo::main
