#pragma once

#include <QPointer>
#include <QWidget>

namespace zivo::buddy_stage {

// Repaints a view of the buddy the moment the boy's images arrive: until then
// he is drawn from code, and a view at rest would otherwise keep that picture.
class ImagesLoadedRepaint {
public:
    explicit ImagesLoadedRepaint(QWidget& view);
    ~ImagesLoadedRepaint();
    ImagesLoadedRepaint(const ImagesLoadedRepaint&) = delete;
    ImagesLoadedRepaint& operator=(const ImagesLoadedRepaint&) = delete;

private:
    int listener_;
};

}  // namespace zivo::buddy_stage
