/*
 * Turns a notification from the shared images into a repaint, for as long as the object lives.
 */
#include "app/buddy_stage/views/images_loaded_repaint.h"

#include "app/buddy/sprite/mascot_images.h"

namespace zivo::buddy_stage {

ImagesLoadedRepaint::ImagesLoadedRepaint(QWidget& view)
    : listener_(buddy::MascotImages::loaded().addListener([view = QPointer<QWidget>(&view)](const auto&) {
          // A destroyed view leaves the pointer null.
          if (view) view->update();
      })) {}

ImagesLoadedRepaint::~ImagesLoadedRepaint() {
    buddy::MascotImages::loaded().removeListener(listener_);
}

}  // namespace zivo::buddy_stage
