#pragma once

#include <QMap>
#include <QString>
#include <QVariant>

#include <optional>

namespace zivo::voice {

// One voice the buddy can speak with: a system voice, or one of the buddy's
// cloud voices.
struct TtsVoice {
    std::optional<QString> detail{};  // shown after the name in place of the locale
    bool cloud = false;
    QString name;
    QString locale;  // such as en-US or en_GB
    std::optional<QString> gender{};
    std::optional<QString> quality{};
    std::optional<QString> identifier{};  // a cloud voice's id, such as "buddy_george"

    // A system voice from one entry of the engine's voice list: a map whose
    // `name` and `locale` are text. Anything else gives none, and so does an
    // entry whose `gender`, `quality` or `identifier` is present but not text.
    static std::optional<TtsVoice> fromPlatform(const QVariant& value);
    // `name`, `locale`, and `identifier` only when present.
    QMap<QString, QString> toPlatform() const;
    // "TtsVoice(" + name + ", " + locale + ")"
    QString toString() const;

    bool operator==(const TtsVoice&) const = default;
};

}  // namespace zivo::voice
