// Everything the assistant can do, read aloud on request.
#pragma once

#include "backend/mac_actions/user_folders.h"

#include <string>
#include <vector>

namespace zivo::assistant {

std::string fullHelp();

// The folders help offers: each by the desktop's name, with the word to say
// where that name is another ("Filme (videos)"), then the home folder:
// "Desktop, Filme (videos) or Home".
std::string folderChoices(const std::vector<mac_actions::ExistingUserFolder>& folders);

}  // namespace zivo::assistant
