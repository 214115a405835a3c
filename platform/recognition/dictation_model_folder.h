#pragma once

#include <QString>

namespace zivo::platform {

// The folder that holds dictation's language model and dictionary: the
// bundle's "Resources/dictation" when the program runs from a bundle that
// carries them (its executable in bin/, Resources beside bin/), else the
// build folder that made them.
QString dictationModelFolder(const QString& applicationDir, const QString& buildFolder);

// That folder for this program (the build folder is the one this build made).
QString dictationModelFolder();

}  // namespace zivo::platform
