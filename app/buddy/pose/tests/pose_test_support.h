/*
 * Lets tests reach a pose's fields by name and compare them as text. A name is found by a linear
 * walk over poseFields(), and the member pointer held in that field's variant is then applied to
 * the pose. After an unknown name has failed the test, the readers still return 0 or an empty
 * string, so the test runs on.
 */
#pragma once

#include "app/buddy/pose/pose_fields.h"

#include <QString>

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <string>
#include <variant>

namespace zivo::buddy {

// A field of a pose found by its name; fails the test for an unknown name.
inline const PoseField* poseField(const char* name) {
    for (const PoseField& field : poseFields()) {
        if (std::string(field.name) == name) return &field;
    }
    ADD_FAILURE() << "no pose field " << name;
    return nullptr;
}

// The named field must be a double: std::get throws std::bad_variant_access for a bool or an enum
// field.
inline double number(const Pose& pose, const char* name) {
    const PoseField* field = poseField(name);
    return field ? pose.*std::get<double Pose::*>(field->member) : 0;
}

// Any field as text: numbers by their bits, so that equal text is equal bits.
inline std::string fieldText(const Pose& pose, const PoseField& field) {
    return std::visit(
        [&pose](auto member) -> std::string {
            const auto value = pose.*member;
            using T = std::decay_t<decltype(value)>;
            if constexpr (std::is_same_v<T, double>) {
                // Comparing bits tells 0.0 from -0.0 and lets a NaN match an identical NaN, which
                // == would not.
                return std::to_string(std::bit_cast<std::uint64_t>(value));
            } else if constexpr (std::is_same_v<T, bool>) {
                return value ? "true" : "false";
            } else if constexpr (std::is_same_v<T, Eyes>) {
                return eyesName(value).toStdString();
            } else if constexpr (std::is_same_v<T, Mouth>) {
                return mouthName(value).toStdString();
            } else if constexpr (std::is_same_v<T, Brows>) {
                return browsName(value).toStdString();
            } else {
                return bubbleName(value).toStdString();
            }
        },
        field.member);
}

inline std::string fieldText(const Pose& pose, const char* name) {
    const PoseField* field = poseField(name);
    return field ? fieldText(pose, *field) : std::string();
}

}  // namespace zivo::buddy
