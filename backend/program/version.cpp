/*
 * Reports the build's identity from two macros; when neither is defined, fullVersion() gives
 * "1.2.0+dev" and isPackagedBuild() is false.
 */
#include "backend/program/version.h"

#ifndef ZIVO_BACKEND_BUILD
#define ZIVO_BACKEND_BUILD "dev"
#endif
#ifndef ZIVO_BACKEND_PACKAGED
#define ZIVO_BACKEND_PACKAGED 0
#endif

namespace zivo::program {

std::string buildId() {
    return ZIVO_BACKEND_BUILD;
}

std::string fullVersion() {
    return std::string(kVersion) + "+" + buildId();
}

bool isPackagedBuild() {
    return ZIVO_BACKEND_PACKAGED != 0;
}

}  // namespace zivo::program
