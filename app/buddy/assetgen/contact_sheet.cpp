/*
 * Lays the generated bitmaps out on one white picture of four rows with eight cells each. Frames
 * are sorted into rows by the start of their name, rest poses follow the turns they match, and
 * faces are first composited onto a copy of the front turn. All rows go through the same cell
 * painter, which takes the ground line and the middle from the frame's own measures.
 */
#include "app/buddy/assetgen/contact_sheet.h"

#include <QPainter>

namespace zivo::buddy::assetgen {
namespace {

constexpr double kCellScale = 0.5;
constexpr int kCellWidth = 183;
constexpr int kCellHeight = 256;
constexpr int kColumns = 8;

// The result points into `pictures` and is null for a name that has no row. The binding is a
// reference, so the address is that of the stored image, not of a loop copy.
const QImage* frameImage(const SheetPictures& pictures, const char* name) {
    for (const auto& [frame, image] : pictures.frames)
        if (QLatin1String(frame->name) == QLatin1String(name)) return &image;
    return nullptr;
}

const BoyFrame* frameOf(const SheetPictures& pictures, const char* name) {
    for (const auto& [frame, image] : pictures.frames)
        if (QLatin1String(frame->name) == QLatin1String(name)) return frame;
    return nullptr;
}

// A cell with its ground line, and the picture's ground point on the cell's
// middle column.
void cell(QPainter& painter, int column, int row, const BoyFrame& frame, const QImage& image, bool tinted = false) {
    const QRectF box(column * kCellWidth, row * kCellHeight, kCellWidth, kCellHeight);
    painter.fillRect(box.adjusted(2, 2, -2, -2), tinted ? QColor(0xE9, 0xF6, 0xF2) : QColor(0xF4, 0xF1, 0xFF));
    const double groundY = box.top() + frame.content.bottom() * kCellScale;
    painter.fillRect(QRectF(box.left() + 8, groundY, box.width() - 16, 1), QColor(0xC9, 0xC2, 0xEA));
    painter.save();
    // The move comes before the scaling and is therefore in sheet pixels, which is why groundX is
    // scaled by hand.
    painter.translate(box.center().x() - frame.groundX * kCellScale, box.top());
    painter.scale(kCellScale, kCellScale);
    painter.drawImage(QPointF(0, 0), image);
    painter.restore();
}

}  // namespace

QImage contactSheet(const SheetPictures& pictures) {
    QImage sheet(kColumns * kCellWidth, 4 * kCellHeight, QImage::Format_ARGB32);
    sheet.fill(QColor(0xFF, 0xFF, 0xFF));
    QPainter painter(&sheet);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.setRenderHint(QPainter::Antialiasing);

    // One counter serves both rows and the modulo wraps it: the ninth frame drawn gets 8 % 8 = 0.
    // A row begins at the left edge only if the frames counted before it filled whole rows.
    int column = 0;
    for (const auto& [frame, image] : pictures.frames) {
        const QString name = QLatin1String(frame->name);
        if (name.startsWith(QLatin1String("run")))
            cell(painter, column++ % kColumns, 0, *frame, image);
        else if (name.startsWith(QLatin1String("walk")))
            cell(painter, column++ % kColumns, 1, *frame, image);
    }
    // Turns, each rest pose of the rig (tinted cell) right after its frame.
    const char* turns[] = {"turn_front", "turn_front_three_quarter", "turn_right_profile", "turn_back_three_quarter",
                           "turn_back"};
    column = 0;
    for (const char* name : turns) {
        // Both lookups are dereferenced unchecked, so all five turns must be among the frames.
        const BoyFrame* frame = frameOf(pictures, name);
        cell(painter, column++, 2, *frame, *frameImage(pictures, name));
        const QString n = QLatin1String(name);
        // The index follows the front, side, back order of `restPoses`; the three-quarter turns
        // have none. Five turns and three rest poses fill the row's eight cells exactly.
        const int rest = n == QLatin1String("turn_front")           ? 0
                         : n == QLatin1String("turn_right_profile") ? 1
                         : n == QLatin1String("turn_back")          ? 2
                                                                    : -1;
        if (rest >= 0 && rest < int(pictures.restPoses.size()))
            cell(painter, column++, 2, *frame, pictures.restPoses[rest], true);
    }
    // Faces over turn_front, placed as the sprite renderer places them: the
    // anchor on the head point, 0.6 frame pixels per face pixel.
    const BoyFrame* front = frameOf(pictures, "turn_front");
    column = 0;
    for (const auto& [face, image] : pictures.faces) {
        // Painting on this copy detaches it, so the stored turn_front stays bare for the next
        // face.
        QImage combined = *frameImage(pictures, "turn_front");
        {
            QPainter over(&combined);
            over.setRenderHint(QPainter::SmoothPixmapTransform);
            // Points pass through these steps from the last to the first: a face pixel 10 to the
            // right of the anchor lands 6 frame pixels to the right of the head point.
            over.translate(front->head);
            over.scale(0.6, 0.6);
            over.translate(-face->anchor);
            over.drawImage(QPointF(0, 0), image);
        }
        cell(painter, column++, 3, *front, combined);
    }
    return sheet;
}

}  // namespace zivo::buddy::assetgen
