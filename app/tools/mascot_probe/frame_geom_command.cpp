/*
 * Prints rows of the sprite tables as JSON, so that positions measured on the drawings can be
 * compared with the same points in body space. With no names it lists what can be asked for; with
 * names it turns each into one printed object, looking among the frames first and the faces
 * second. The small helpers only shape values, and the registration at the end ties the command to
 * its name.
 */
#include "app/buddy/sprite/boy_frame.h"
#include "app/buddy/sprite/mascot_images.h"
#include "app/tools/mascot_probe/rig_values.h"
#include "app/tools/probe/probe_command.h"

namespace zivo::probe {
namespace {

// Four edges, not an origin and a size: QRectF(10, 20, 30, 40) becomes [10, 20, 40, 60].
Json rectJson(const QRectF& r) {
    return Json::array({r.left(), r.top(), r.right(), r.bottom()});
}
Json sizeJson(const QSizeF& s) {
    return Json::array({s.width(), s.height()});
}

Json frameJson(const buddy::BoyFrame& f) {
    return Json{{"name", f.name},
                {"imageSize", sizeJson(f.imageSize)},
                {"content", rectJson(f.content)},
                {"pixelsPerUnit", f.pixelsPerUnit},
                {"groundX", f.groundX},
                {"head", rigPoint(f.head)},
                {"headTop", f.headTop},
                {"faceX", f.faceX},
                {"profile", f.profile},
                {"faceShown", f.faceShown},
                {"frontHand", rigPoint(f.frontHand)},
                {"backHand", rigPoint(f.backHand)},
                {"bodyRect", rectJson(f.bodyRect())},
                {"bodyBounds", rectJson(f.bodyBounds())},
                {"toBody",
                 {{"head", rigPoint(f.toBody(f.head))},
                  {"frontHand", rigPoint(f.toBody(f.frontHand))},
                  {"backHand", rigPoint(f.toBody(f.backHand))}}}};
}

// The sprite tables: every image name, or the rows of the names given.
int runFrameGeom(const ProbeArgs& args) {
    if (args.positional.isEmpty()) {
        Json names = Json::array();
        for (const auto& name : buddy::MascotImages::names()) names.push_back(name.toStdString());
        printJson(Json{{"names", names}});
        return 0;
    }
    // Rows go out one at a time, so when a later name is unknown the rows before it have already
    // been handed to printJson.
    for (const auto& name : args.positional) {
        if (const auto* frame = buddy::boyFrame(name))
            printJson(frameJson(*frame));
        else if (const auto* face = buddy::boyFace(name))
            printJson(Json{{"name", face->name}, {"size", sizeJson(face->size)}, {"anchor", rigPoint(face->anchor)}});
        else
            return fail(QStringLiteral("no frame or face named \"%1\"").arg(name));
    }
    return 0;
}

[[maybe_unused]] const bool frameGeomCommandRegistered = registerProbeCommand("frame-geom", &runFrameGeom);

}  // namespace
}  // namespace zivo::probe
