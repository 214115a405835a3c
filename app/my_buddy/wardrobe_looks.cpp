/*
 * Builds the list of looks the wardrobe offers and words the locks on looks and single pieces. The
 * list joins a plain first look, the named presets and one look for each season, and only the last
 * group carries a season. That field decides whether lockForLook can lock a look at all, while
 * lockFor asks the wardrobe for the season of a piece. Both end in seasonLockText, so a piece and
 * a look of the same season say the same.
 */
#include "app/my_buddy/wardrobe_looks.h"

#include <array>

namespace zivo::my_buddy {

using buddy::MascotSeason;
using buddy::Wardrobe;

namespace {

struct Title {
    const char* key;
    const char* title;
};

constexpr std::array<Title, 8> kTitles{{
    {"classic", "Classic"},
    {"superhero", "Superhero"},
    {"pyjamas", "Pyjamas"},
    {"raincoat", "Rainy day"},
    {"school", "School"},
    {"chef", "Chef"},
    {"football", "Football"},
    {"party", "Party"},
}};

}  // namespace

// Built on the first call and kept for the rest of the run, so the reference stays valid. The
// order of the appends is the order shown.
const QList<WardrobeLook>& wardrobeLooks() {
    static const QList<WardrobeLook> looks = [] {
        QList<WardrobeLook> list{{QStringLiteral("classic"), lookTitle(QStringLiteral("classic")), {}, std::nullopt}};
        for (const auto& named : Wardrobe::presets()) {
            const QString key = QLatin1String(named.name);
            list.append({key, lookTitle(key), named.look, std::nullopt});
        }
        for (const MascotSeason season : buddy::kAllMascotSeasons) {
            const QString key = buddy::mascotSeasonName(season);
            list.append({key, lookTitle(key), Wardrobe::seasonalLook(season), season});
        }
        return list;
    }();
    return looks;
}

std::optional<WardrobeLook> wardrobeLook(const QString& key) {
    for (const WardrobeLook& look : wardrobeLooks())
        if (look.key == key) return look;
    return std::nullopt;
}

// A key missing from kTitles gets its first letter raised: "halloween" gives "Halloween". The
// empty key comes back unchanged.
QString lookTitle(const QString& key) {
    for (const Title& t : kTitles)
        if (key == QLatin1String(t.key)) return QLatin1String(t.title);
    return key.isEmpty() ? key : key.left(1).toUpper() + key.mid(1);
}

QString seasonLockText(MascotSeason season, const buddy::Birthday& birthday) {
    switch (season) {
        case MascotSeason::halloween:
            return QStringLiteral("Unlocks at Halloween");
        case MascotSeason::christmas:
            return QStringLiteral("Unlocks at Christmas");
        case MascotSeason::summer:
            return QStringLiteral("Unlocks in summer");
        // The birthday is optional; without one there is no day to wait for, so the text asks for
        // it instead.
        case MascotSeason::birthday:
            return birthday ? QStringLiteral("Unlocks on your birthday")
                            : QStringLiteral("Add your birthday on My Buddy to unlock");
    }
    return QStringLiteral("Locked");
}

// The unlock test comes first, so a piece whose season is on gets no lock text even though it has
// a season.
std::optional<QString> lockFor(const QString& piece, const LocalDateTime& now, const buddy::Birthday& birthday) {
    if (Wardrobe::isUnlocked(piece, now, birthday)) return std::nullopt;
    if (const auto season = Wardrobe::seasonOfItem(piece)) return seasonLockText(*season, birthday);
    return QStringLiteral("Locked");
}

std::optional<QString> lockForLook(const WardrobeLook& look, const LocalDateTime& now,
                                   const buddy::Birthday& birthday) {
    if (!look.season || Wardrobe::isUnlocked(look.key, now, birthday)) return std::nullopt;
    return seasonLockText(*look.season, birthday);
}

QString chipText(const QString& label, const std::optional<QString>& lock) {
    return lock ? label + QStringLiteral(" · ") + *lock : label;
}

}  // namespace zivo::my_buddy
