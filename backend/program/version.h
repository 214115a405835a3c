#pragma once

#include <string>

namespace zivo::program {

// Changed by hand when the API changes.
inline constexpr const char* kVersion = "1.2.0";

// A packaged build carries the short hash of the backend's code; a development
// build says "dev".
std::string buildId();
// kVersion + "+" + buildId(); the app compares it with the version it ships.
std::string fullVersion();
// True in the packaged program (`frozen` in /version).
bool isPackagedBuild();

}  // namespace zivo::program
