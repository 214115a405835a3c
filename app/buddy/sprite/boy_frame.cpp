#include "app/buddy/sprite/boy_frame.h"

#include <array>

namespace zivo::buddy {
namespace {

constexpr QSizeF kSheet{366, 512};
constexpr double kPpu = 3.46;

constexpr BoyFrame run(const char* name, QRectF content, double groundX, QPointF head, double headTop, double faceX,
                       QPointF frontHand, QPointF backHand) {
    return {name, kSheet, content, kPpu, groundX, head, headTop, faceX, true, true, frontHand, backHand};
}

// Content from edges (left, top, right, bottom), as the table writes them.
constexpr QRectF edges(double l, double t, double r, double b) {
    return {QPointF(l, t), QPointF(r, b)};
}

// The run rows are measured on the bitmaps. The cells of run_08 after its head
// point, and the walk and turn rows, belong with the boy's own art and are
// placeholders in proportion with the run until those bitmaps set them.
constexpr std::array<BoyFrame, 21> kFrames{{
    run("run_01", edges(26, 6, 342, 511), 172.9, {207.5, 134.2}, 10, 16.3, {285, 232}, {74, 277}),
    run("run_02", edges(22, 7, 345, 511), 200.9, {235.5, 137.2}, 13, 17.1, {315, 244}, {150, 250}),
    run("run_03", edges(13, 7, 354, 512), 213.4, {248.0, 138.2}, 14, 17.7, {298, 243}, {150, 250}),
    run("run_04", edges(6, 7, 360, 512), 221.4, {256.0, 138.2}, 14, 17.3, {321, 242}, {150, 250}),
    run("run_05", edges(7, 7, 360, 511), 225.9, {260.5, 139.2}, 15, 15.5, {337, 227}, {134, 285}),
    run("run_06", edges(16, 6, 352, 511), 215.4, {250.0, 137.2}, 13, 16.5, {328, 219}, {111, 271}),
    run("run_07", edges(15, 6, 351, 511), 213.9, {248.5, 138.2}, 14, 16.7, {328, 231}, {109, 281}),
    run("run_08", edges(18, 6, 349, 512), 217.4, {252.0, 135.2}, 11, 16.5, {320, 232}, {110, 278}),
    run("walk_01", edges(60, 8, 306, 511), 183, {200, 136}, 12, 16.5, {262, 300}, {118, 296}),
    run("walk_02", edges(60, 8, 306, 511), 183, {200, 137}, 13, 16.5, {256, 302}, {124, 298}),
    run("walk_03", edges(60, 8, 306, 511), 183, {200, 138}, 14, 16.5, {246, 304}, {134, 300}),
    run("walk_04", edges(60, 8, 306, 511), 183, {200, 137}, 13, 16.5, {236, 302}, {144, 298}),
    run("walk_05", edges(60, 8, 306, 511), 183, {200, 136}, 12, 16.5, {130, 296}, {250, 300}),
    run("walk_06", edges(60, 8, 306, 511), 183, {200, 137}, 13, 16.5, {124, 298}, {256, 302}),
    run("walk_07", edges(60, 8, 306, 511), 183, {200, 138}, 14, 16.5, {134, 300}, {246, 304}),
    run("walk_08", edges(60, 8, 306, 511), 183, {200, 137}, 13, 16.5, {144, 298}, {236, 302}),
    {"turn_front", kSheet, edges(83, 8, 283, 511), kPpu, 183, {183, 136}, 12, 0, false, true, {255, 300}, {111, 300}},
    {"turn_front_three_quarter",
     kSheet,
     edges(83, 8, 283, 511),
     kPpu,
     183,
     {190, 136},
     12,
     9,
     false,
     true,
     {258, 300},
     {118, 300}},
    {"turn_right_profile",
     kSheet,
     edges(93, 8, 273, 511),
     kPpu,
     183,
     {200, 136},
     12,
     16.5,
     true,
     true,
     {236, 302},
     {150, 302}},
    {"turn_back_three_quarter",
     kSheet,
     edges(83, 8, 283, 511),
     kPpu,
     183,
     {176, 136},
     12,
     0,
     false,
     false,
     {248, 300},
     {118, 300}},
    {"turn_back", kSheet, edges(83, 8, 283, 511), kPpu, 183, {183, 136}, 12, 0, false, false, {111, 300}, {255, 300}},
}};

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
    return {(pixel.x() - groundX) / pixelsPerUnit, (pixel.y() - content.bottom()) / pixelsPerUnit};
}

QRectF BoyFrame::bodyRect() const {
    const double s = pixelsPerUnit;
    const double b = content.bottom();
    return {QPointF(-groundX / s, -b / s), QPointF((imageSize.width() - groundX) / s, (imageSize.height() - b) / s)};
}

QRectF BoyFrame::bodyBounds() const {
    return {toBody(content.topLeft()), toBody(content.bottomRight())};
}

std::span<const BoyFrame> boyFrames() {
    return kFrames;
}
std::span<const BoyFace> boyFaces() {
    return kFaces;
}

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

QStringList boyImageNames() {
    QStringList names;
    for (const auto& frame : kFrames) names << QLatin1String(frame.name);
    for (const auto& face : kFaces) names << QLatin1String(face.name);
    return names;
}

}  // namespace zivo::buddy
