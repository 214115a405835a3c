/*
 * Holds one process-wide landing-line hook, empty until a caller assigns it.
 */
#include "app/delivery/views/strip_land_line.h"

namespace zivo::delivery {

LandLine& stripLandLine() {
    static LandLine hook;
    return hook;
}

}  // namespace zivo::delivery
