#include "app/settings/buddy_settings.h"

#include "app/base/enum_names.h"
#include "app/base/local_date_time.h"

#include <QHashFunctions>
#include <QRegularExpression>

#include <algorithm>
#include <array>

namespace zivo {

namespace {

constexpr std::array<const char*, 2> kCharacterNames{"boy", "girl"};
constexpr std::array<const char*, 4> kVibrationNames{"gentle", "buzz", "heartbeat", "alarm"};

void clampReals(BuddySettings::Fields& f) {
    f.runSpeed = std::clamp(f.runSpeed, BuddySettings::kMinRunSpeed, BuddySettings::kMaxRunSpeed);
    f.voicePitch = std::clamp(f.voicePitch, BuddySettings::kMinVoicePitch, BuddySettings::kMaxVoicePitch);
    f.voiceRate = std::clamp(f.voiceRate, BuddySettings::kMinVoiceRate, BuddySettings::kMaxVoiceRate);
    f.volume = std::clamp(f.volume, BuddySettings::kMinVolume, BuddySettings::kMaxVolume);
}

Json optionalText(const std::optional<QString>& text) {
    return text ? json::fromQString(*text) : Json(nullptr);
}

const Json* field(const Json& map, const char* key) {
    const auto it = map.find(key);
    return it == map.end() ? nullptr : &*it;
}

std::optional<std::chrono::year_month_day> readBirthday(const Json* value) {
    if (!value || !value->is_string()) return std::nullopt;
    static const QRegularExpression pattern(QStringLiteral(R"(^(\d{4})-(\d{2})-(\d{2}))"));
    const auto match = pattern.match(json::toQString(*value));
    if (!match.hasMatch()) return std::nullopt;
    // Out-of-range numbers roll over as in calendar arithmetic (month 13 is
    // January of the next year).
    return LocalDateTime::fromFields(match.capturedView(1).toInt(), match.capturedView(2).toInt(),
                                     match.capturedView(3).toInt())
        .date();
}

}  // namespace

QString buddyCharacterName(BuddyCharacter value) {
    return QString::fromLatin1(kCharacterNames[size_t(value)]);
}

std::optional<BuddyCharacter> buddyCharacterFromName(const QString& name) {
    return enumFromName<BuddyCharacter>(kCharacterNames, name);
}

QString vibrationPatternName(VibrationPatternKind value) {
    return QString::fromLatin1(kVibrationNames[size_t(value)]);
}

std::optional<VibrationPatternKind> vibrationPatternFromName(const QString& name) {
    return enumFromName<VibrationPatternKind>(kVibrationNames, name);
}

QString toString(BuddyCharacter value) {
    return QStringLiteral("BuddyCharacter.") + buddyCharacterName(value);
}

QString toString(VibrationPatternKind value) {
    return QStringLiteral("VibrationPatternKind.") + vibrationPatternName(value);
}

QString birthdayText(std::chrono::year_month_day date) {
    const int year = int(date.year());
    const QString yearText = year < 0 ? QStringLiteral("-%1").arg(-year, 4, 10, QLatin1Char('0'))
                                      : QStringLiteral("%1").arg(year, 4, 10, QLatin1Char('0'));
    return yearText + QStringLiteral("-%1-%2")
                          .arg(unsigned(date.month()), 2, 10, QLatin1Char('0'))
                          .arg(unsigned(date.day()), 2, 10, QLatin1Char('0'));
}

BuddySettings::BuddySettings() = default;

BuddySettings::BuddySettings(Fields fields) : f_(std::move(fields)) {
    clampReals(f_);
}

QMap<QString, QString> BuddySettings::voiceIds() const {
    QMap<QString, QString> ids = f_.voiceIds;
    const QString current = buddyCharacterName(f_.character);
    if (f_.voiceId)
        ids.insert(current, *f_.voiceId);
    else
        ids.remove(current);
    return ids;
}

BuddySettings BuddySettings::copyWith(const Changes& c) const {
    Fields next = f_;
    next.character = c.character.value_or(f_.character);
    next.voiceIds = voiceIds();
    if (c.clearVoiceId)
        next.voiceId.reset();
    else if (c.voiceId)
        next.voiceId = c.voiceId;
    else if (next.character == f_.character)
        next.voiceId = f_.voiceId;
    else if (const auto it = next.voiceIds.constFind(buddyCharacterName(next.character)); it != next.voiceIds.cend())
        next.voiceId = *it;
    else
        next.voiceId.reset();
    next.runSpeed = c.runSpeed.value_or(f_.runSpeed);
    next.volume = c.volume.value_or(f_.volume);
    if (c.clearBirthday)
        next.birthday.reset();
    else if (c.birthday)
        next.birthday = c.birthday;
    next.name = c.name.value_or(f_.name);
    next.showRunner = c.showRunner.value_or(f_.showRunner);
    next.mischiefEverySeconds = c.mischiefEverySeconds.value_or(f_.mischiefEverySeconds);
    next.voiceOn = c.voiceOn.value_or(f_.voiceOn);
    next.soundsOn = c.soundsOn.value_or(f_.soundsOn);
    next.popUpOverApps = c.popUpOverApps.value_or(f_.popUpOverApps);
    next.quietHoursEnabled = c.quietHoursEnabled.value_or(f_.quietHoursEnabled);
    next.quietStart = c.quietStart.value_or(f_.quietStart);
    next.quietEnd = c.quietEnd.value_or(f_.quietEnd);
    next.vibrationPattern = c.vibrationPattern.value_or(f_.vibrationPattern);
    next.outfit = c.outfit.value_or(f_.outfit);
    next.hasSeenIntro = c.hasSeenIntro.value_or(f_.hasSeenIntro);
    next.reactsToVoice = c.reactsToVoice.value_or(f_.reactsToVoice);
    return BuddySettings{std::move(next)};
}

Json BuddySettings::toJson() const {
    Json ids = Json::object();
    const QMap<QString, QString> voices = voiceIds();
    for (auto it = voices.cbegin(); it != voices.cend(); ++it) {
        const QByteArray key = it.key().toUtf8();
        ids[std::string(key.constData(), size_t(key.size()))] = json::fromQString(it.value());
    }
    Json out = Json::object();
    out["character"] = kCharacterNames[size_t(f_.character)];
    out["name"] = json::fromQString(f_.name);
    out["showRunner"] = f_.showRunner;
    out["runSpeed"] = f_.runSpeed;
    out["mischiefEverySeconds"] = f_.mischiefEverySeconds;
    out["voiceOn"] = f_.voiceOn;
    out["soundsOn"] = f_.soundsOn;
    out["voiceId"] = optionalText(f_.voiceId);
    out["voiceIds"] = std::move(ids);
    out["voicePitch"] = f_.voicePitch;
    out["voiceRate"] = f_.voiceRate;
    out["volume"] = f_.volume;
    out["popUpOverApps"] = f_.popUpOverApps;
    out["quietHoursEnabled"] = f_.quietHoursEnabled;
    out["quietStart"] = f_.quietStart.toJson();
    out["quietEnd"] = f_.quietEnd.toJson();
    out["vibrationPattern"] = kVibrationNames[size_t(f_.vibrationPattern)];
    out["outfit"] = f_.outfit.toJson();
    out["hasSeenIntro"] = f_.hasSeenIntro;
    out["userName"] = optionalText(f_.userName);
    out["birthday"] = f_.birthday ? json::fromQString(birthdayText(*f_.birthday)) : Json(nullptr);
    out["reactsToVoice"] = f_.reactsToVoice;
    return out;
}

std::optional<BuddySettings> BuddySettings::fromJson(const Json& value, QString* error) {
    Fields f;
    if (!value.is_object()) return BuddySettings{f};

    if (const Json* v = field(value, "character"); v && v->is_string())
        f.character = buddyCharacterFromName(json::toQString(*v)).value_or(f.character);
    if (const Json* v = field(value, "vibrationPattern"); v && v->is_string())
        f.vibrationPattern = vibrationPatternFromName(json::toQString(*v)).value_or(f.vibrationPattern);
    if (const Json* v = field(value, "name"); v && v->is_string() && !v->get_ref<const std::string&>().empty())
        f.name = json::toQString(*v);

    for (auto [key, target] :
         {std::pair{"showRunner", &f.showRunner}, std::pair{"voiceOn", &f.voiceOn}, std::pair{"soundsOn", &f.soundsOn},
          std::pair{"popUpOverApps", &f.popUpOverApps}, std::pair{"quietHoursEnabled", &f.quietHoursEnabled},
          std::pair{"hasSeenIntro", &f.hasSeenIntro}, std::pair{"reactsToVoice", &f.reactsToVoice}}) {
        if (const Json* v = field(value, key); v && v->is_boolean()) *target = v->get<bool>();
    }
    for (auto [key, target] : {std::pair{"runSpeed", &f.runSpeed}, std::pair{"voicePitch", &f.voicePitch},
                               std::pair{"voiceRate", &f.voiceRate}, std::pair{"volume", &f.volume}}) {
        if (const Json* v = field(value, key); v && v->is_number()) *target = v->get<double>();
    }
    if (const Json* v = field(value, "mischiefEverySeconds"))
        f.mischiefEverySeconds = json::truncatedInt(*v).value_or(f.mischiefEverySeconds);
    if (const Json* v = field(value, "voiceId"); v && v->is_string()) f.voiceId = json::toQString(*v);
    if (const Json* v = field(value, "voiceIds"); v && v->is_object()) {
        for (const auto& [key, item] : v->items()) {
            if (item.is_string()) f.voiceIds.insert(QString::fromStdString(key), json::toQString(item));
        }
    }
    f.quietStart =
        ClockTime::parse(field(value, "quietStart") ? *field(value, "quietStart") : Json(), ClockTime{22, 0});
    f.quietEnd = ClockTime::parse(field(value, "quietEnd") ? *field(value, "quietEnd") : Json(), ClockTime{7, 0});

    const Json* outfit = field(value, "outfit");
    const auto decodedOutfit = BuddyOutfit::fromJson(outfit ? *outfit : Json(), error);
    if (!decodedOutfit) return std::nullopt;
    f.outfit = *decodedOutfit;

    if (const Json* v = field(value, "userName"); v && !v->is_null()) {
        if (!v->is_string()) {
            if (error) *error = QStringLiteral("userName is not text");
            return std::nullopt;
        }
        f.userName = json::toQString(*v);
    }
    f.birthday = readBirthday(field(value, "birthday"));
    return BuddySettings{std::move(f)};
}

bool operator==(const BuddySettings& a, const BuddySettings& b) {
    // voiceIds comes out of the accessor in key order, so the ordered forms
    // compare equal exactly when the maps do.
    return a.toJson() == b.toJson();
}

size_t qHash(const BuddySettings& value, size_t seed) noexcept {
    size_t hash = seed;
    for (const auto& item : value.toJson())
        hash = qHashMulti(hash, QByteArray::fromStdString(item.dump(-1, ' ', false, Json::error_handler_t::replace)));
    return hash;
}

}  // namespace zivo
