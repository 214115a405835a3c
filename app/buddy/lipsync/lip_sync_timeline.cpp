#include "app/buddy/lipsync/lip_sync_timeline.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace zivo::buddy {
namespace {

// A rest at least this long closes the mouth; a shorter one keeps it moving.
constexpr double kLongRest = 0.12;
// Where the mouth closes before the first key and after the last.
constexpr double kEdgeLead = 0.06;
constexpr double kMinCentreGap = 0.001;

double smoothstep(double u) {
    return u * u * (3 - 2 * u);
}

LipKey keyFor(double start, double end, QStringView character, QStringView next) {
    const auto shape = visemeForChar(character, next);
    return shape ? LipKey{start, end, shape->viseme, shape->weight} : LipKey{start, end, Viseme::rest, 0};
}

// The alignment's characters are text; anything else stands for its JSON text.
QString characterText(const Json& entry) {
    if (entry.is_string()) return json::toQString(entry);
    const std::string text = entry.dump(-1, ' ', false, Json::error_handler_t::replace);
    return QString::fromUtf8(text.data(), qsizetype(text.size()));
}

double weightOf(const LipKey& key) {
    return key.viseme == Viseme::rest ? 0 : key.weight;
}

double centreOf(const LipKey& key) {
    return (key.start + key.end) / 2;
}

}  // namespace

LipSyncTimeline::LipSyncTimeline(std::vector<LipKey> keys) : keys_(std::move(keys)) {
    for (const LipKey& key : keys_) total_ = std::max(total_, key.end);
}

double LipSyncTimeline::charsPerSecond(double rate) {
    if (std::isnan(rate)) rate = 0.5;
    return std::clamp(rate / 0.5 * 15, 6.0, 30.0);
}

LipSyncTimeline LipSyncTimeline::approximate(QStringView text, double rate) {
    const double step = 1 / charsPerSecond(rate);
    std::vector<LipKey> keys;
    keys.reserve(std::size_t(text.size()));
    double time = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QStringView character = text.mid(i, 1);
        const QStringView next = i + 1 < text.size() ? text.mid(i + 1, 1) : QStringView();
        double length = step;
        const char16_t c = text[i].unicode();
        if (c == u',' || c == u';' || c == u':') length += 0.14;
        if (c == u'.' || c == u'!' || c == u'?') length += 0.28;
        keys.push_back(keyFor(time, time + length, character, next));
        time += length;
    }
    return LipSyncTimeline(std::move(keys));
}

std::optional<LipSyncTimeline> LipSyncTimeline::fromAlignment(const Json& alignment) {
    if (!alignment.is_object()) return std::nullopt;
    const auto characters = alignment.find("characters");
    const auto starts = alignment.find("character_start_times_seconds");
    const auto ends = alignment.find("character_end_times_seconds");
    if (characters == alignment.end() || starts == alignment.end() || ends == alignment.end()) return std::nullopt;
    if (!characters->is_array() || !starts->is_array() || !ends->is_array()) return std::nullopt;
    if (starts->size() != characters->size() || ends->size() != characters->size()) return std::nullopt;

    std::vector<LipKey> keys;
    keys.reserve(characters->size());
    QString next = characters->empty() ? QString() : characterText((*characters)[0]);
    for (std::size_t i = 0; i < characters->size(); ++i) {
        const Json& start = (*starts)[i];
        const Json& end = (*ends)[i];
        if (!start.is_number() || !end.is_number()) return std::nullopt;
        // A time past the range of a double would make the line endless and
        // the mouth's openness undefined: the record is malformed.
        if (!std::isfinite(start.get<double>()) || !std::isfinite(end.get<double>())) return std::nullopt;
        const QString character = next;
        next = i + 1 < characters->size() ? characterText((*characters)[i + 1]) : QString();
        keys.push_back(keyFor(start.get<double>(), end.get<double>(), character, next));
    }
    return LipSyncTimeline(std::move(keys));
}

MouthShape LipSyncTimeline::at(double t) const {
    // A time that is not a number has no place on the line: the mouth rests.
    if (keys_.empty() || !(t >= 0) || t >= total_) return MouthShape::rest();

    // The last key starting at or before t (the first key when none does).
    // Keys from an alignment keep the record's order, so the search must stay
    // in bounds even when their starts are not sorted.
    std::size_t low = 0, high = keys_.size();
    while (high - low > 1) {
        const std::size_t mid = low + (high - low) / 2;
        if (keys_[mid].start <= t)
            low = mid;
        else
            high = mid;
    }
    const std::size_t i = low;
    const LipKey& key = keys_[i];
    const bool isRest = key.viseme == Viseme::rest;
    if (isRest && key.end - key.start >= kLongRest) return MouthShape::rest();

    const double centre = centreOf(key);
    const double weight = weightOf(key);
    double openness;
    if (t >= centre) {
        const bool last = i + 1 >= keys_.size();
        const double nextCentre = last ? key.end + kEdgeLead : centreOf(keys_[i + 1]);
        const double nextWeight = last ? 0 : weightOf(keys_[i + 1]);
        const double u = std::clamp((t - centre) / std::max(nextCentre - centre, kMinCentreGap), 0.0, 1.0);
        openness = weight + (nextWeight - weight) * smoothstep(u);
    } else {
        const bool first = i == 0;
        const double previousCentre = first ? key.start - kEdgeLead : centreOf(keys_[i - 1]);
        const double previousWeight = first ? 0 : weightOf(keys_[i - 1]);
        const double u = std::clamp((t - previousCentre) / std::max(centre - previousCentre, kMinCentreGap), 0.0, 1.0);
        openness = previousWeight + (weight - previousWeight) * smoothstep(u);
    }
    return {isRest ? Viseme::wide : key.viseme, std::clamp(openness, 0.0, 1.0)};
}

double LipSyncTimeline::timeOfChar(qsizetype index) const {
    if (keys_.empty()) return 0;
    const qsizetype last = qsizetype(keys_.size()) - 1;
    return keys_[std::size_t(std::clamp<qsizetype>(index, 0, last))].start;
}

}  // namespace zivo::buddy
