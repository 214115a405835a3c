#pragma once

#include "app/base/json_value.h"

#include <QString>

#include <cstddef>
#include <optional>

namespace zivo {

// What the buddy wears: identifiers of wardrobe items.
class BuddyOutfit {
public:
    BuddyOutfit() = default;
    BuddyOutfit(QString hat, QString top, QString accessory, QString preset);

    const QString& hat() const { return hat_; }
    const QString& top() const { return top_; }
    const QString& accessory() const { return accessory_; }
    const QString& preset() const { return preset_; }

    Json toJson() const;
    // Not a map gives the defaults; a key holding neither text nor null fails.
    static std::optional<BuddyOutfit> fromJson(const Json& value, QString* error = nullptr);

    friend bool operator==(const BuddyOutfit&, const BuddyOutfit&) = default;

private:
    QString hat_ = QStringLiteral("none");
    QString top_ = QStringLiteral("tshirt");
    QString accessory_ = QStringLiteral("none");
    QString preset_ = QStringLiteral("classic");
};

size_t qHash(const BuddyOutfit& value, size_t seed = 0) noexcept;

}  // namespace zivo
