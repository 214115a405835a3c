/*
 * Built on first use; callers all share the same process-wide value.
 */
#include "app/delivery/views/popup_scene_rect.h"

namespace zivo::delivery {

Listenable<std::optional<QRectF>>& popupSceneRect() {
    static Listenable<std::optional<QRectF>> rect(std::nullopt);
    return rect;
}

}  // namespace zivo::delivery
