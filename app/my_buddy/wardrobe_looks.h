#pragma once

#include "app/base/local_date_time.h"
#include "app/buddy/model/outfit.h"
#include "app/buddy/model/wardrobe.h"

#include <QList>
#include <QString>

#include <optional>

namespace zivo::my_buddy {

// A look the wardrobe offers: "classic", then the wardrobe's named looks,
// then its seasonal ones.
struct WardrobeLook {
    QString key;
    QString title;
    buddy::Outfit outfit;
    std::optional<buddy::MascotSeason> season;
};

// The twelve looks in the order the wardrobe shows them.
const QList<WardrobeLook>& wardrobeLooks();
// The look with that key, or none.
std::optional<WardrobeLook> wardrobeLook(const QString& key);
// A look's title: fixed for the named looks, else the key with its first
// letter in capitals.
QString lookTitle(const QString& key);

// What a locked piece or look of a season says about when it unlocks.
QString seasonLockText(buddy::MascotSeason season, const buddy::Birthday& birthday);
// None while the piece can be worn at `now`; otherwise when it unlocks, or
// "Locked" for a piece no season opens (a name the wardrobe does not know).
std::optional<QString> lockFor(const QString& piece, const LocalDateTime& now, const buddy::Birthday& birthday);
// None for a look without a season or whose season is on at `now`.
std::optional<QString> lockForLook(const WardrobeLook& look, const LocalDateTime& now, const buddy::Birthday& birthday);
// A piece's chip: its label, and " · " + the lock text while it is locked.
QString chipText(const QString& label, const std::optional<QString>& lock);

}  // namespace zivo::my_buddy
