// Everything the assistant can do, read aloud on request.
#pragma once

#include <string>

namespace zivo::assistant {

std::string fullHelp();

}  // namespace zivo::assistant
