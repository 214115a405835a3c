/*
 * Does the shared work of the rig sub-commands: it loads a rig, writes options or a gait into a
 * pose, and turns rig values into JSON. loadRigSource comes first where a gait is wanted, as
 * applyRigGait needs its rig. Functions that return an optional text give nothing on success and
 * the refusal on failure. The option name lists serve the registrations, so they have to agree
 * with the names read here.
 */
#include "app/tools/mascot_probe/rig_values.h"

#include "app/buddy/rig/rig_motion.h"
#include "app/buddy/sprite/mascot_images.h"
#include "app/tools/mascot_probe/overlay_values.h"
#include "app/tools/mascot_probe/probe_values.h"
#include "engine/asset_bundle.h"

#include <QFile>

#include <functional>
#include <map>

namespace zivo::probe {

using buddy::RigPose;

Json rigPoint(QPointF p) {
    return Json::array({p.x(), p.y()});
}
Json rigPair(const std::array<double, 2>& values) {
    return Json::array({values[0], values[1]});
}
// Nests one list per side: (1, 2) and (3, 4) print as [[1, 2], [3, 4]].
Json rigPair(const std::array<QPointF, 2>& values) {
    return Json::array({rigPoint(values[0]), rigPoint(values[1])});
}

// Prints the fields as they stand in the pose, before any solving. A field added to RigPose
// appears in the output only once it is added here too.
Json rigPoseJson(const RigPose& pose) {
    return Json{{"view", buddy::rigViewKindName(pose.view).toStdString()},
                {"pelvisShift", rigPoint(pose.pelvisShift)},
                {"rotation", pose.rotation},
                {"rotationPivot", rigPoint(pose.rotationPivot)},
                {"torsoAngle", pose.torsoAngle},
                {"torsoStretch", pose.torsoStretch},
                {"headAngle", pose.headAngle},
                {"headShift", rigPoint(pose.headShift)},
                {"shoulderShift", rigPair(pose.shoulderShift)},
                {"hipShift", rigPair(pose.hipShift)},
                {"upperArmAngle", rigPair(pose.upperArmAngle)},
                {"forearmAngle", rigPair(pose.forearmAngle)},
                {"thighAngle", rigPair(pose.thighAngle)},
                {"shinAngle", rigPair(pose.shinAngle)},
                {"footAngle", rigPair(pose.footAngle)},
                {"thighStretch", rigPair(pose.thighStretch)},
                {"upperArmStretch", rigPair(pose.upperArmStretch)},
                {"headFirst", pose.headFirst}};
}

Json rigSolvedJson(const buddy::RigSolved& solved) {
    Json sides = Json::array();
    for (const auto& s : solved.sides)
        sides.push_back(Json{{"shoulder", rigPoint(s.shoulder)},
                             {"elbow", rigPoint(s.elbow)},
                             {"wrist", rigPoint(s.wrist)},
                             {"handTip", rigPoint(s.handTip)},
                             {"hip", rigPoint(s.hip)},
                             {"knee", rigPoint(s.knee)},
                             {"ankle", rigPoint(s.ankle)},
                             {"heel", rigPoint(s.heel)},
                             {"toe", rigPoint(s.toe)}});
    return Json{{"pelvisRest", rigPoint(solved.pelvisRest)},
                {"pelvis", rigPoint(solved.pelvis)},
                {"torsoAngle", solved.torsoAngle},
                {"torsoScaleX", solved.torsoScaleX},
                {"torsoScaleY", solved.torsoScaleY},
                {"rotation", solved.rotation},
                {"rotationPivot", rigPoint(solved.rotationPivot)},
                {"neck", rigPoint(solved.neck)},
                {"headAngle", solved.headAngle},
                {"sides", sides}};
}

Json rigPartJson(const buddy::RigPart& part) {
    return Json{{"bone", part.bone.toStdString()},
                {"image", part.image.toStdString()},
                {"pivot", rigPoint(part.pivot)},
                {"size", Json::array({part.size.width(), part.size.height()})}};
}

// Fetches the document from the assets or a file, then parses it in one place for both. The
// arguments "rig.json walk" and "--bundled walk" both leave just walk in rest, since only the
// first form has a file name to drop. Success leaves error untouched, so callers test the pointer,
// not the text.
std::shared_ptr<const buddy::RigData> loadRigSource(const ProbeArgs& args, QStringList& rest, QString& error) {
    QByteArray text;
    if (args.flag(QStringLiteral("--bundled"))) {
        rest = args.positional;
        auto& bundle = engine::AssetBundle::root();
        auto bytes = bundle.load(buddy::MascotImages::kRigPackageKey);
        if (!bytes) bytes = bundle.load(buddy::MascotImages::kRigLocalKey);
        if (!bytes) {
            error = QStringLiteral("no rig document among the program's assets");
            return nullptr;
        }
        text = *bytes;
    } else {
        // mid(1) of an empty list is empty, so this may run before the missing SOURCE is refused.
        rest = args.positional.mid(1);
        if (args.positional.isEmpty()) {
            error = QStringLiteral("SOURCE is missing: a rig document FILE.json or --bundled");
            return nullptr;
        }
        QFile file(args.positional.first());
        if (!file.open(QIODevice::ReadOnly)) {
            error = QStringLiteral("cannot read ") + args.positional.first();
            return nullptr;
        }
        text = file.readAll();
    }
    auto parsed = buddy::RigData::parse(text);
    if (!parsed.rig) {
        error = parsed.error;
        return nullptr;
    }
    // Moves the parsed rig into shared storage. It is const from here on, so callers can share it
    // but not change it.
    return std::make_shared<const buddy::RigData>(std::move(*parsed.rig));
}

// Has to name the same options as the steps in applyRigPoseOptions. --head-first is not here
// because it takes no value; the sub-commands register it among their flags.
const std::vector<const char*>& rigPoseOptions() {
    static const std::vector<const char*> options{
        "--pelvis-shift",  "--rotation",        "--rotation-pivot", "--torso-angle",
        "--torso-stretch", "--head-angle",      "--head-shift",     "--shoulder-shift",
        "--hip-shift",     "--upper-arm-angle", "--forearm-angle",  "--thigh-angle",
        "--shin-angle",    "--foot-angle",      "--thigh-stretch",  "--upper-arm-stretch"};
    return options;
}

namespace {

// An absent option counts as success and leaves into as it was. With --rotation 15 the field
// becomes 15; with --rotation abc it stays unchanged and the refusal names both option and text.
std::optional<QString> readNumber(const ProbeArgs& args, const char* name, double& into) {
    const auto text = args.option(QLatin1String(name));
    if (!text) return std::nullopt;
    const auto value = parseNumber(*text);
    if (!value) return QStringLiteral("%1 is not a number: %2").arg(QLatin1String(name), *text);
    into = *value;
    return std::nullopt;
}

std::optional<QString> readPoint(const ProbeArgs& args, const char* name, QPointF& into) {
    const auto text = args.option(QLatin1String(name));
    if (!text) return std::nullopt;
    const auto value = parsePoint(*text);
    if (!value) return QStringLiteral("%1 is not X,Y: %2").arg(QLatin1String(name), *text);
    into = *value;
    return std::nullopt;
}

// "SIDE,A" per value given, side 0 or 1.
std::optional<QString> readSided(const ProbeArgs& args, const char* name, std::array<double, 2>& into) {
    // The option may be repeated to reach both sides. 0,30 sets index 0 to 30 and leaves index 1
    // alone, and a value read later for the same side replaces the earlier one. 0,1,2 is refused
    // for its three parts.
    for (const auto& text : args.values(QLatin1String(name))) {
        const auto parts = text.split(QLatin1Char(','));
        const auto value = parts.size() == 2 ? parseNumber(parts[1]) : std::nullopt;
        // The side is compared as text, so only a bare 0 or 1 gets through and the index below
        // stays inside the array. parseNumber trims its part, so a blank before the value is
        // accepted, but one before the side is refused.
        if (!value || (parts[0] != QLatin1String("0") && parts[0] != QLatin1String("1")))
            return QStringLiteral("%1 is not SIDE,VALUE: %2").arg(QLatin1String(name), text);
        into[parts[0].toInt()] = *value;
    }
    return std::nullopt;
}

// Takes three parts for a point on one side: 1,4,-2 sets index 1 to (4, -2). Values read before a
// bad one stay written.
std::optional<QString> readSided(const ProbeArgs& args, const char* name, std::array<QPointF, 2>& into) {
    for (const auto& text : args.values(QLatin1String(name))) {
        const auto parts = text.split(QLatin1Char(','));
        const auto x = parts.size() == 3 ? parseNumber(parts[1]) : std::nullopt;
        const auto y = parts.size() == 3 ? parseNumber(parts[2]) : std::nullopt;
        if (!x || !y || (parts[0] != QLatin1String("0") && parts[0] != QLatin1String("1")))
            return QStringLiteral("%1 is not SIDE,X,Y: %2").arg(QLatin1String(name), text);
        into[parts[0].toInt()] = {*x, *y};
    }
    return std::nullopt;
}

}  // namespace

// Each step ties one option to one pose field, and none runs until the loop below calls it. The
// caller prepares the pose first, because fields without an option keep what they held.
std::optional<QString> applyRigPoseOptions(const ProbeArgs& args, RigPose& pose) {
    const std::function<std::optional<QString>()> steps[] = {
        [&] { return readPoint(args, "--pelvis-shift", pose.pelvisShift); },
        [&] { return readNumber(args, "--rotation", pose.rotation); },
        [&] { return readPoint(args, "--rotation-pivot", pose.rotationPivot); },
        [&] { return readNumber(args, "--torso-angle", pose.torsoAngle); },
        [&] { return readNumber(args, "--torso-stretch", pose.torsoStretch); },
        [&] { return readNumber(args, "--head-angle", pose.headAngle); },
        [&] { return readPoint(args, "--head-shift", pose.headShift); },
        [&] { return readSided(args, "--shoulder-shift", pose.shoulderShift); },
        [&] { return readSided(args, "--hip-shift", pose.hipShift); },
        [&] { return readSided(args, "--upper-arm-angle", pose.upperArmAngle); },
        [&] { return readSided(args, "--forearm-angle", pose.forearmAngle); },
        [&] { return readSided(args, "--thigh-angle", pose.thighAngle); },
        [&] { return readSided(args, "--shin-angle", pose.shinAngle); },
        [&] { return readSided(args, "--foot-angle", pose.footAngle); },
        [&] { return readSided(args, "--thigh-stretch", pose.thighStretch); },
        [&] { return readSided(args, "--upper-arm-stretch", pose.upperArmStretch); },
    };
    // Stops at the first refusal in list order; fields set by earlier steps keep their new values.
    for (const auto& step : steps)
        if (auto refused = step()) return refused;
    if (args.flag(QStringLiteral("--head-first"))) pose.headFirst = true;
    return std::nullopt;
}

// Has to cover the names applyRigGait reads as numbers; the --nodding switch is registered as a
// flag instead.
const std::vector<const char*>& rigGaitOptions() {
    static const std::vector<const char*> options{"--t", "--amount", "--swing", "--squash", "--phase", "--steps"};
    return options;
}

// Reads the six numbers, then runs the one motion function that gait names. The pose is handed
// only to that function, so a bad number or an unknown name leaves it as it was.
std::optional<QString> applyRigGait(const ProbeArgs& args, const QString& gait,
                                    const std::shared_ptr<const buddy::RigData>& rig, RigPose& pose) {
    // Values used when an option is absent. squash starts at 1 where the others start at 0, and is
    // passed only to land.
    double t = 0, amount = 0, swing = 0, squash = 1, phase = 0, steps = 0;
    // The six are read whatever the gait, so idle with a bad --phase is refused even though idle
    // takes only t and amount.
    for (const auto& [name, into] :
         {std::pair{"--t", &t}, std::pair{"--amount", &amount}, std::pair{"--swing", &swing},
          std::pair{"--squash", &squash}, std::pair{"--phase", &phase}, std::pair{"--steps", &steps}})
        if (auto refused = readNumber(args, name, *into)) return refused;
    // A fresh motion per run: the probe is one caller, the walk tables fill on first use.
    buddy::RigMotion motion(rig);
    // Building the table runs no gait. The entries hold references to the locals above, so they
    // have to be called before this function returns.
    const std::map<QString, std::function<void()>> gaits{
        {QStringLiteral("idle"), [&] { motion.idle(pose, t, amount); }},
        {QStringLiteral("talk"), [&] { motion.talk(pose, t); }},
        {QStringLiteral("think"), [&] { motion.think(pose, t); }},
        {QStringLiteral("listen"), [&] { motion.listen(pose, t, args.flag(QStringLiteral("--nodding"))); }},
        {QStringLiteral("nod"), [&] { motion.nod(pose, t); }},
        {QStringLiteral("shrug"), [&] { motion.shrug(pose, t); }},
        {QStringLiteral("dangle"), [&] { motion.dangle(pose, t, swing); }},
        {QStringLiteral("fall"), [&] { motion.fall(pose, t); }},
        {QStringLiteral("hang"), [&] { motion.hang(pose, t); }},
        {QStringLiteral("land"), [&] { motion.land(pose, squash); }},
        {QStringLiteral("walk"), [&] { motion.walk(pose, phase); }},
        {QStringLiteral("run"), [&] { motion.run(pose, phase); }},
        {QStringLiteral("climb"), [&] { motion.climb(pose, steps); }},
    };
    const auto found = gaits.find(gait);
    if (found == gaits.end()) return QStringLiteral("unknown gait \"%1\"").arg(gait);
    found->second();
    return std::nullopt;
}

// Joins own with each list in the order given, copying the pointers and keeping duplicates.
// rig-render passes 5 names with the 16 pose and 6 gait options and gets 27.
std::vector<const char*> rigOptions(std::initializer_list<const char*> own,
                                    std::initializer_list<const std::vector<const char*>*> lists) {
    std::vector<const char*> out(own);
    for (const auto* list : lists) out.insert(out.end(), list->begin(), list->end());
    return out;
}

}  // namespace zivo::probe
