/*
 * Stores an outfit as four text fields and converts it to and from JSON. Reading is lenient about
 * what is absent but strict about type: a value that is neither text nor null rejects the whole
 * outfit.
 */
#include "app/settings/buddy_outfit.h"

#include <QHashFunctions>

namespace zivo {

BuddyOutfit::BuddyOutfit(QString hat, QString top, QString accessory, QString preset)
    : hat_(std::move(hat)), top_(std::move(top)), accessory_(std::move(accessory)), preset_(std::move(preset)) {}

Json BuddyOutfit::toJson() const {
    Json out = Json::object();
    out["hat"] = json::fromQString(hat_);
    out["top"] = json::fromQString(top_);
    out["accessory"] = json::fromQString(accessory_);
    out["preset"] = json::fromQString(preset_);
    return out;
}

std::optional<BuddyOutfit> BuddyOutfit::fromJson(const Json& value, QString* error) {
    BuddyOutfit outfit;
    // Anything but an object, null included, gives the default outfit and no error.
    if (!value.is_object()) return outfit;
    for (auto [key, field] : {std::pair{"hat", &outfit.hat_}, std::pair{"top", &outfit.top_},
                              std::pair{"accessory", &outfit.accessory_}, std::pair{"preset", &outfit.preset_}}) {
        const auto it = value.find(key);
        // A missing or null key leaves the field at its default, so partial objects can still be
        // read.
        if (it == value.end() || it->is_null()) continue;
        if (!it->is_string()) {
            // The caller may pass no error pointer; nullopt alone signals the failure.
            if (error) *error = QStringLiteral("outfit %1 is not text").arg(QLatin1String(key));
            return std::nullopt;
        }
        *field = json::toQString(*it);
    }
    return outfit;
}

size_t qHash(const BuddyOutfit& value, size_t seed) noexcept {
    return qHashMulti(seed, value.hat(), value.top(), value.accessory(), value.preset());
}

}  // namespace zivo
