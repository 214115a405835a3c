/*
 * Copies, stores, prints and hashes an outfit. JSON is the common route in: a stored settings
 * outfit is first turned into JSON and then read by the same lenient reader.
 */
#include "app/buddy/model/outfit.h"

#include "app/settings/buddy_outfit.h"

#include <QHashFunctions>

namespace zivo::buddy {

Outfit Outfit::copyWith(std::optional<MascotHat> hat, std::optional<MascotTop> top,
                        std::optional<MascotAccessory> accessory) const {
    // An omitted argument keeps the current part; to take a hat off, pass MascotHat::none.
    return {hat.value_or(hat_), top.value_or(top_), accessory.value_or(accessory_)};
}

Json Outfit::toJson() const {
    Json out = Json::object();
    out["hat"] = json::fromQString(mascotHatName(hat_));
    out["top"] = json::fromQString(mascotTopName(top_));
    out["accessory"] = json::fromQString(mascotAccessoryName(accessory_));
    return out;
}

Outfit Outfit::fromJson(const Json& value) {
    if (!value.is_object()) return {};
    const auto part = [&value](const char* key) {
        const auto it = value.find(key);
        // A missing key becomes JSON null, which is not text and so ends as the part's default.
        return it == value.end() ? Json() : *it;
    };
    return {mascotHatFromId(part("hat")), mascotTopFromId(part("top")), mascotAccessoryFromId(part("accessory"))};
}

Outfit Outfit::fromBuddyOutfit(const BuddyOutfit& stored) {
    return fromJson(stored.toJson());
}

QString Outfit::toString() const {
    return QStringLiteral("Outfit(%1, %2, %3)")
        .arg(mascotHatName(hat_), mascotTopName(top_), mascotAccessoryName(accessory_));
}

size_t qHash(const Outfit& outfit, size_t seed) noexcept {
    // Mixes the same three parts that equality compares, so equal outfits hash alike.
    return qHashMulti(seed, int(outfit.hat()), int(outfit.top()), int(outfit.accessory()));
}

}  // namespace zivo::buddy
