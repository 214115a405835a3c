/*
 * Holds the measurements of the boy's pictures and converts their pixel positions into body units.
 * In body units the origin is the ground point: x counts from the frame's ground column, y from
 * the lower edge of its content, and up is negative. Two constant tables, one of frames and one of
 * faces, are the only data; lookups return pointers into them, so results stay valid for the whole
 * program and need no freeing.
 */
#include "app/buddy/sprite/boy_frame.h"

#include <array>

namespace zivo::buddy {
namespace {

constexpr QSizeF kSheet{366, 512};
constexpr double kPpu = 3.46;

// Builds a side-view frame: the two fixed flags say that it is a profile and that the face shows.
// In the eight run rows the head lies 34.6 pixels, or 10 units, ahead of the ground column, so
// head and ground values must be changed together or the head will jitter between frames.
constexpr BoyFrame run(const char* name, QRectF content, double groundX, QPointF head, double headTop, double faceX,
                       QPointF frontHand, QPointF backHand) {
    return {name, kSheet, content, kPpu, groundX, head, headTop, faceX, true, true, frontHand, backHand};
}

constexpr QSizeF kTurnSheet{206, 512};
// Builds a turn view on the narrower sheet, with the ground column fixed at 103, half of 206. Here
// the two flags vary by row. A faceX of 0 does not mean a hidden face: the front view has 0 and
// shows it, so faceShown has to be asked.
constexpr BoyFrame turn(const char* name, QRectF content, QPointF head, double headTop, double faceX, bool profile,
                        bool faceShown, QPointF frontHand, QPointF backHand) {
    return {name, kTurnSheet, content, kPpu, 103, head, headTop, faceX, profile, faceShown, frontHand, backHand};
}

// Content from edges (left, top, right, bottom), as the table writes them.
constexpr QRectF edges(double l, double t, double r, double b) {
    // Uses the two-corner constructor, since QRectF's four-number form takes width and height:
    // edges(26, 6, 342, 511) is 316 wide and 505 high.
    return {QPointF(l, t), QPointF(r, b)};
}

// The run rows are measured on the bitmaps. The walk and turn rows, and the
// cells of run_08 after its head point, are those of the boy's generated art
// (mascot-assetgen measures them into its manifest; its tests hold the two
// together). The turn views are narrower, their ground point in the middle.
constexpr std::array<BoyFrame, 21> kFrames{{
    run("run_01", edges(26, 6, 342, 511), 172.9, {207.5, 134.2}, 10, 16.3, {285, 232}, {74, 277}),
    run("run_02", edges(22, 7, 345, 511), 200.9, {235.5, 137.2}, 13, 17.1, {315, 244}, {150, 250}),
    run("run_03", edges(13, 7, 354, 512), 213.4, {248.0, 138.2}, 14, 17.7, {298, 243}, {150, 250}),
    run("run_04", edges(6, 7, 360, 512), 221.4, {256.0, 138.2}, 14, 17.3, {321, 242}, {150, 250}),
    run("run_05", edges(7, 7, 360, 511), 225.9, {260.5, 139.2}, 15, 15.5, {337, 227}, {134, 285}),
    run("run_06", edges(16, 6, 352, 511), 215.4, {250.0, 137.2}, 13, 16.5, {328, 219}, {111, 271}),
    run("run_07", edges(15, 6, 351, 511), 213.9, {248.5, 138.2}, 14, 16.7, {328, 231}, {109, 281}),
    run("run_08", edges(18, 6, 349, 512), 217.4, {252.0, 135.2}, 6, 16.5, {329.5, 285.6}, {271, 307.5}),
    run("walk_01", edges(64, 1, 286, 511), 183, {188.8, 120.8}, 1, 15.9, {210, 323.8}, {185.9, 326.4}),
    run("walk_02", edges(93, 6, 287, 511), 183, {189.7, 125.5}, 6, 15.9, {231.8, 322.7}, {172.4, 330.5}),
    run("walk_03", edges(88, 11, 288, 511), 183, {190.7, 130.2}, 11, 15.9, {259.1, 312.7}, {152.8, 331.6}),
    run("walk_04", edges(67, 12, 286, 511), 183, {189.3, 131.9}, 12, 15.9, {252.1, 317.6}, {157.6, 334.5}),
    run("walk_05", edges(65, 2, 286, 511), 183, {188.7, 121.7}, 2, 15.9, {210, 324.8}, {185.9, 327.3}),
    run("walk_06", edges(93, 9, 287, 511), 183, {189.5, 128.3}, 9, 15.9, {231.8, 325.6}, {172.4, 333.3}),
    run("walk_07", edges(78, 15, 287, 511), 183, {190.4, 135}, 15, 15.9, {259.1, 317.5}, {152.8, 336.4}),
    run("walk_08", edges(58, 15, 286, 511), 183, {189, 135}, 15, 15.9, {252.1, 320.7}, {157.6, 337.6}),
    turn("turn_front", edges(0, 0, 206, 511), {105, 119.4}, 0, 0, false, true, {153.7, 325}, {52.3, 325}),
    turn("turn_front_three_quarter", edges(6, 0, 199, 511), {104.4, 119.4}, 0, 11.3, false, true, {142.8, 325},
         {71, 325}),
    turn("turn_right_profile", edges(6, 0, 199, 511), {103, 119.4}, 0, 15.9, true, true, {108.5, 325}, {108.5, 325}),
    turn("turn_back_three_quarter", edges(6, 0, 199, 511), {103, 119.4}, 0, 0, false, false, {142.8, 325}, {71, 325}),
    turn("turn_back", edges(0, 0, 206, 511), {103, 119.4}, 0, 0, false, false, {153.7, 325}, {52.3, 325}),
}};

// The five faces share one image size; each has its own point in pixels of that image, not in
// those of a frame.
constexpr QSizeF kFaceSize{336, 384};
constexpr std::array<BoyFace, 5> kFaces{{
    {"face_happy", kFaceSize, {178, 234}},
    {"face_wink", kFaceSize, {179, 231}},
    {"face_laugh", kFaceSize, {165, 232}},
    {"face_surprised", kFaceSize, {165, 228}},
    {"face_cheeky", kFaceSize, {190, 234}},
}};

}  // namespace

QPointF BoyFrame::toBody(QPointF pixel) const {
    // For run_01 the head at (207.5, 134.2) becomes ((207.5 - 172.9) / 3.46, (134.2 - 511) /
    // 3.46), about (10, -108.9): ten units ahead of the ground point and 108.9 above it.
    return {(pixel.x() - groundX) / pixelsPerUnit, (pixel.y() - content.bottom()) / pixelsPerUnit};
}

// Covers the whole image with its empty margins, which is the rectangle to draw the bitmap into.
// For run_01 it spans about -49.97 to 55.8 across and -147.7 to 0.29 down; the bottom is just
// below 0 because one pixel row lies under the content.
QRectF BoyFrame::bodyRect() const {
    const double s = pixelsPerUnit;
    const double b = content.bottom();
    return {QPointF(-groundX / s, -b / s), QPointF((imageSize.width() - groundX) / s, (imageSize.height() - b) / s)};
}

// Covers only the content, so its bottom is 0 by construction and its top is minus the figure's
// height.
QRectF BoyFrame::bodyBounds() const {
    return {toBody(content.topLeft()), toBody(content.bottomRight())};
}

// The span follows table order: run, walk, then turn. Callers that index into it depend on that
// order.
std::span<const BoyFrame> boyFrames() {
    return kFrames;
}
std::span<const BoyFace> boyFaces() {
    return kFaces;
}

// Compares the whole name, case included, and walks the table in order. An unknown name gives
// null, so the caller has to check before use.
const BoyFrame* boyFrame(const QString& name) {
    for (const auto& frame : kFrames)
        if (name == QLatin1String(frame.name)) return &frame;
    return nullptr;
}

const BoyFace* boyFace(const QString& name) {
    for (const auto& face : kFaces)
        if (name == QLatin1String(face.name)) return &face;
    return nullptr;
}

// Frames come first, then faces, each in table order: 21 + 5 = 26 names. A row added to either
// table shows up here by itself.
QStringList boyImageNames() {
    QStringList names;
    for (const auto& frame : kFrames) names << QLatin1String(frame.name);
    for (const auto& face : kFaces) names << QLatin1String(face.name);
    return names;
}

}  // namespace zivo::buddy
