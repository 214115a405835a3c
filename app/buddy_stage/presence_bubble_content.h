#pragma once

#include "app/buddy_stage/presence_mood.h"

#include <QString>

#include <optional>

namespace zivo::buddy_stage {

// What the presence bubble shows: its text (may be empty), whether three
// typing dots hop in it, and whether it is a thought (a trail of two small
// circles instead of a pointed tail).
struct PresenceBubbleContent {
    PresenceMood mood = PresenceMood::idle;
    QString text;
    bool dots = false;
    bool thought = false;

    bool operator==(const PresenceBubbleContent&) const = default;

    // The bubble of `mood`: `text` is the reply it speaks or spoke,
    // `request` what the user says, `progress` how far the reply is spoken.
    // None while idle.
    static std::optional<PresenceBubbleContent> forMood(PresenceMood mood, const QString& text, const QString& request,
                                                        double progress);
};

}  // namespace zivo::buddy_stage
