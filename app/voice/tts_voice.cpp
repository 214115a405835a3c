/*
 * Converts a voice between the platform's variant map and TtsVoice. Reading is strict: the value
 * must be a map, name and locale must be text, and one bad optional field rejects the entire
 * entry. Writing gives back name, locale and, when present, identifier, so gender and quality are
 * lost on a round trip.
 */
#include "app/voice/tts_voice.h"

#include <QVariantMap>

namespace zivo::voice {

namespace {

// Compares the stored type, so a number that could be converted to text still fails.
bool isText(const QVariant& value) {
    return value.typeId() == QMetaType::QString;
}

// Absent gives none; present must be text.
bool optionalText(const QVariantMap& map, const QString& key, std::optional<QString>* out) {
    const auto it = map.constFind(key);
    if (it == map.cend()) return true;
    if (!isText(*it)) return false;
    *out = it->toString();
    return true;
}

}  // namespace

std::optional<TtsVoice> TtsVoice::fromPlatform(const QVariant& value) {
    if (value.typeId() != QMetaType::QVariantMap) return std::nullopt;
    const QVariantMap map = value.toMap();
    const QVariant name = map.value(QStringLiteral("name"));
    const QVariant locale = map.value(QStringLiteral("locale"));
    // A missing key gives an invalid QVariant, whose type is not text, so absence needs no check
    // of its own.
    if (!isText(name) || !isText(locale)) return std::nullopt;
    TtsVoice voice{.name = name.toString(), .locale = locale.toString()};
    if (!optionalText(map, QStringLiteral("gender"), &voice.gender) ||
        !optionalText(map, QStringLiteral("quality"), &voice.quality) ||
        !optionalText(map, QStringLiteral("identifier"), &voice.identifier))
        return std::nullopt;
    return voice;
}

QMap<QString, QString> TtsVoice::toPlatform() const {
    QMap<QString, QString> out{{QStringLiteral("name"), name}, {QStringLiteral("locale"), locale}};
    if (identifier) out.insert(QStringLiteral("identifier"), *identifier);
    return out;
}

QString TtsVoice::toString() const {
    return QStringLiteral("TtsVoice(") + name + QStringLiteral(", ") + locale + ')';
}

}  // namespace zivo::voice
