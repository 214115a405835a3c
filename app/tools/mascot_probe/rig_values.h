#pragma once

// What the rig sub-commands read and print: points as [x, y], per-side
// values as two-item lists, the pose and the solved result by field.

#include "app/base/json_value.h"
#include "app/buddy/rig/rig_data.h"
#include "app/buddy/rig/rig_pose.h"
#include "app/buddy/rig/rig_solved.h"
#include "app/tools/probe/probe_command.h"

#include <QPointF>
#include <QString>

#include <array>
#include <memory>
#include <optional>
#include <vector>

namespace zivo::probe {

Json rigPoint(QPointF p);
Json rigPair(const std::array<double, 2>& values);
Json rigPair(const std::array<QPointF, 2>& values);
Json rigPoseJson(const buddy::RigPose& pose);
Json rigSolvedJson(const buddy::RigSolved& solved);
Json rigPartJson(const buddy::RigPart& part);

// The rig of SOURCE: the positional FILE.json, or the shipped document with
// --bundled; `rest` gets the positional arguments after SOURCE. Nothing, with
// `error` set, for a missing file or a refused document.
std::shared_ptr<const buddy::RigData> loadRigSource(const ProbeArgs& args, QStringList& rest, QString& error);

// The pose options every rig sub-command that takes a pose accepts (a function,
// so that sub-commands registering themselves at start-up find it filled).
const std::vector<const char*>& rigPoseOptions();
// Writes the pose options given into `pose`; the refusal, if any.
std::optional<QString> applyRigPoseOptions(const ProbeArgs& args, buddy::RigPose& pose);

// The gait options and one gait written into `pose`; the refusal, if any.
const std::vector<const char*>& rigGaitOptions();
std::optional<QString> applyRigGait(const ProbeArgs& args, const QString& gait,
                                    const std::shared_ptr<const buddy::RigData>& rig, buddy::RigPose& pose);

std::vector<const char*> rigOptions(std::initializer_list<const char*> own,
                                    std::initializer_list<const std::vector<const char*>*> lists);

}  // namespace zivo::probe
