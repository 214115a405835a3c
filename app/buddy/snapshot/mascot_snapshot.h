#pragma once

#include "app/buddy/model/mascot_character.h"
#include "app/buddy/model/mascot_renderer.h"
#include "app/buddy/model/outfit.h"

#include <QByteArray>
#include <QHash>
#include <QString>

#include <chrono>
#include <functional>
#include <optional>

namespace zivo::buddy {

// Still PNG pictures of the buddy in a character and outfit, for the places
// the animated buddy cannot appear: a notification's attachment (a file) and
// the phone overlay (the bytes). Repeated requests are answered from memory.
// Every failure answers none and writes one debug line; the caller then goes
// without a picture. One thread at a time.
class MascotSnapshot {
public:
    using RendererFor = std::function<buddy::MascotRenderer&(buddy::MascotCharacter)>;

    // Pictures kept in memory before the cache is emptied for a new one.
    static constexpr int kPicturesKept = 9;
    static constexpr double kOverlayHeight = 360;
    static constexpr double kFileHeight = 300;
    // How long a first picture of the boy waits for his images to load.
    static constexpr std::chrono::milliseconds kImageWait{10000};

    // Files are written into `folder` (the application's data folder).
    explicit MascotSnapshot(QString folder = applicationDataFolder(), RendererFor rendererFor = defaultRenderers());

    // The buddy standing still, `height` pixels tall and as wide as the
    // character layout's aspect ratio makes it, on a transparent background.
    std::optional<QByteArray> png(buddy::MascotCharacter character, const buddy::Outfit& outfit,
                                  double height = kOverlayHeight);

    // The absolute path of a PNG of the buddy 300 pixels tall. The file is
    // written under a temporary name and renamed into place, so a reader never
    // sees it half written; it is rewritten whenever it has gone missing.
    std::optional<QString> file(buddy::MascotCharacter character, const buddy::Outfit& outfit);

    // "zivo_buddy_girl_witch_pumpkin_wand.png"
    static QString fileName(buddy::MascotCharacter character, const buddy::Outfit& outfit);

    static QString applicationDataFolder();
    static RendererFor defaultRenderers();

private:
    QString folder_;
    RendererFor rendererFor_;
    QHash<QString, QByteArray> pictures_;
    QHash<QString, QString> files_;
};

}  // namespace zivo::buddy
