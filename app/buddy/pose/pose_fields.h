#pragma once

#include "app/buddy/pose/pose.h"

#include <span>
#include <variant>

namespace zivo::buddy {

// Every field of a pose by its name, in declaration order, for tools and
// tests that walk a whole pose (the reach results are scratch, not listed).
struct PoseField {
    using Member =
        std::variant<double Pose::*, bool Pose::*, Eyes Pose::*, Mouth Pose::*, Brows Pose::*, Bubble Pose::*>;
    const char* name;
    Member member;
};

std::span<const PoseField> poseFields();

}  // namespace zivo::buddy
