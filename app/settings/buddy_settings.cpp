#include "app/settings/buddy_settings.h"

#include "app/base/enum_names.h"
#include "app/base/local_date_time.h"

#include <QHashFunctions>
#include <QRegularExpression>

#include <algorithm>
#include <concepts>
#include <tuple>
#include <type_traits>
#include <utility>

namespace zivo {

namespace {

using Fields = BuddySettings::Fields;
using Changes = BuddySettings::Changes;

constexpr auto kCharacterNames = enumNames<BuddyCharacter>({"boy", "girl"});
constexpr auto kVibrationNames = enumNames<VibrationPatternKind>({"gentle", "buzz", "heartbeat", "alarm"});

// The limits live in the constructor rather than the table so that a copy and
// a document are clamped alike.
void clampReals(Fields& f) {
    f.runSpeed = std::clamp(f.runSpeed, BuddySettings::kMinRunSpeed, BuddySettings::kMaxRunSpeed);
    f.voicePitch = std::clamp(f.voicePitch, BuddySettings::kMinVoicePitch, BuddySettings::kMaxVoicePitch);
    f.voiceRate = std::clamp(f.voiceRate, BuddySettings::kMinVoiceRate, BuddySettings::kMaxVoiceRate);
    f.volume = std::clamp(f.volume, BuddySettings::kMinVolume, BuddySettings::kMaxVolume);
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

// How one field is written and read. Chosen by exact type (no conversions), so
// a field of a new type fails to compile until it has a codec. decode gets the
// key's value (null when absent) and leaves the target, which holds the
// default, alone when the value is unusable; false fails the whole document.
template <typename T>
struct Codec;

template <>
struct Codec<bool> {
    static Json encode(bool value) { return value; }
    static bool decode(const Json* v, bool& target, const char*, QString*) {
        if (v && v->is_boolean()) target = v->get<bool>();
        return true;
    }
};

template <>
struct Codec<double> {
    static Json encode(double value) { return value; }
    static bool decode(const Json* v, double& target, const char*, QString*) {
        if (v && v->is_number()) target = v->get<double>();
        return true;
    }
};

template <>
struct Codec<int> {
    static Json encode(int value) { return value; }
    static bool decode(const Json* v, int& target, const char*, QString*) {
        if (v) target = json::truncatedInt(*v).value_or(target);
        return true;
    }
};

// Empty text would leave the buddy nameless, so it keeps the default.
template <>
struct Codec<QString> {
    static Json encode(const QString& value) { return json::fromQString(value); }
    static bool decode(const Json* v, QString& target, const char*, QString*) {
        if (v && v->is_string() && !v->get_ref<const std::string&>().empty()) target = json::toQString(*v);
        return true;
    }
};

// Anything but text (null included) means none.
template <>
struct Codec<std::optional<QString>> {
    static Json encode(const std::optional<QString>& value) {
        return value ? json::fromQString(*value) : Json(nullptr);
    }
    static bool decode(const Json* v, std::optional<QString>& target, const char*, QString*) {
        if (v && v->is_string()) target = json::toQString(*v);
        return true;
    }
};

// Entries that are not text are dropped one by one rather than the whole map.
template <>
struct Codec<QMap<QString, QString>> {
    static Json encode(const QMap<QString, QString>& value) {
        Json out = Json::object();
        for (auto it = value.cbegin(); it != value.cend(); ++it) {
            const QByteArray key = it.key().toUtf8();
            out[std::string(key.constData(), size_t(key.size()))] = json::fromQString(it.value());
        }
        return out;
    }
    static bool decode(const Json* v, QMap<QString, QString>& target, const char*, QString*) {
        if (!v || !v->is_object()) return true;
        for (const auto& [key, item] : v->items()) {
            if (item.is_string()) target.insert(QString::fromStdString(key), json::toQString(item));
        }
        return true;
    }
};

template <>
struct Codec<ClockTime> {
    static Json encode(ClockTime value) { return value.toJson(); }
    static bool decode(const Json* v, ClockTime& target, const char*, QString*) {
        if (v) target = ClockTime::parse(*v, target);
        return true;
    }
};

template <typename Enum, const auto& names>
struct NamedEnumCodec {
    static Json encode(Enum value) { return json::fromQString(names.name(value)); }
    static bool decode(const Json* v, Enum& target, const char*, QString*) {
        if (v && v->is_string()) target = names.fromName(json::toQString(*v)).value_or(target);
        return true;
    }
};
template <>
struct Codec<BuddyCharacter> : NamedEnumCodec<BuddyCharacter, kCharacterNames> {};
template <>
struct Codec<VibrationPatternKind> : NamedEnumCodec<VibrationPatternKind, kVibrationNames> {};

// Unlike the other fields, an outfit item of the wrong type fails the document
// (BuddyOutfit::fromJson decides, and names the problem).
template <>
struct Codec<BuddyOutfit> {
    static Json encode(const BuddyOutfit& value) { return value.toJson(); }
    static bool decode(const Json* v, BuddyOutfit& target, const char*, QString* error) {
        const auto outfit = BuddyOutfit::fromJson(v ? *v : Json(), error);
        if (!outfit) return false;
        target = *outfit;
        return true;
    }
};

template <>
struct Codec<std::optional<std::chrono::year_month_day>> {
    static Json encode(std::optional<std::chrono::year_month_day> value) {
        return value ? json::fromQString(birthdayText(*value)) : Json(nullptr);
    }
    static bool decode(const Json* v, std::optional<std::chrono::year_month_day>& target, const char*, QString*) {
        if (const auto date = readBirthday(v)) target = date;
        return true;
    }
};

// Optional text where null means none but any other non-text fails the
// document: the user typed it, so silently dropping it would lose their data.
struct StrictOptionalText : Codec<std::optional<QString>> {
    static bool decode(const Json* v, std::optional<QString>& target, const char* key, QString* error) {
        if (!v || v->is_null()) return true;
        if (!v->is_string()) {
            if (error) *error = QString::fromLatin1(key) + QStringLiteral(" is not text");
            return false;
        }
        target = json::toQString(*v);
        return true;
    }
};

// Markers for a row whose field copyWith does not take from a Changes member
// of the same name.
struct DocumentOnly {};  // no copy can change it
struct ByHand {};        // copyWith merges it explicitly

template <typename T, typename Change, typename C>
struct Row {
    using Coder = C;
    const char* key;
    T Fields::*field;
    Change change;
};

template <typename Change, typename T>
concept ChangeOf = std::same_as<Change, std::optional<T> Changes::*> || std::same_as<Change, DocumentOnly> ||
                   std::same_as<Change, ByHand>;

template <typename C = void, typename T, ChangeOf<T> Change>
constexpr auto row(const char* key, T Fields::*field, Change change) {
    return Row<T, Change, std::conditional_t<std::is_void_v<C>, Codec<T>, C>>{key, field, change};
}

// Every field, in the order toJson writes the keys.
constexpr auto kRows = std::tuple{
    row("character", &Fields::character, &Changes::character),
    row("name", &Fields::name, &Changes::name),
    row("showRunner", &Fields::showRunner, &Changes::showRunner),
    row("runSpeed", &Fields::runSpeed, &Changes::runSpeed),
    row("mischiefEverySeconds", &Fields::mischiefEverySeconds, &Changes::mischiefEverySeconds),
    row("voiceOn", &Fields::voiceOn, &Changes::voiceOn),
    row("soundsOn", &Fields::soundsOn, &Changes::soundsOn),
    row("voiceId", &Fields::voiceId, ByHand{}),
    row("voiceIds", &Fields::voiceIds, ByHand{}),
    row("voicePitch", &Fields::voicePitch, DocumentOnly{}),
    row("voiceRate", &Fields::voiceRate, DocumentOnly{}),
    row("volume", &Fields::volume, &Changes::volume),
    row("popUpOverApps", &Fields::popUpOverApps, &Changes::popUpOverApps),
    row("quietHoursEnabled", &Fields::quietHoursEnabled, &Changes::quietHoursEnabled),
    row("quietStart", &Fields::quietStart, &Changes::quietStart),
    row("quietEnd", &Fields::quietEnd, &Changes::quietEnd),
    row("vibrationPattern", &Fields::vibrationPattern, &Changes::vibrationPattern),
    row("outfit", &Fields::outfit, &Changes::outfit),
    row("hasSeenIntro", &Fields::hasSeenIntro, &Changes::hasSeenIntro),
    row<StrictOptionalText>("userName", &Fields::userName, DocumentOnly{}),
    row("birthday", &Fields::birthday, ByHand{}),
    row("reactsToVoice", &Fields::reactsToVoice, &Changes::reactsToVoice),
};

// A field left out of the table would silently vanish from the document and
// from equality, so the member counts are checked against it.
struct AnyMember {
    template <typename T>
    operator T() const;
};

template <typename T, size_t... I>
constexpr bool initializableFrom(std::index_sequence<I...>) {
    return requires {
        T{(void(I), AnyMember{})...};
    };
}

template <typename T, size_t n = 0>
constexpr size_t memberCount() {
    if constexpr (initializableFrom<T>(std::make_index_sequence<n + 1>{}))
        return memberCount<T, n + 1>();
    else
        return n;
}

template <typename Marker>
constexpr size_t rowsMarked() {
    return std::apply([](const auto&... r) { return (size_t(std::is_same_v<decltype(r.change), Marker>) + ...); },
                      kRows);
}

static_assert(memberCount<Fields>() == std::tuple_size_v<decltype(kRows)>, "every field needs a row in kRows");
// voiceId, clearVoiceId, birthday and clearBirthday are merged by hand.
static_assert(memberCount<Changes>() ==
                  std::tuple_size_v<decltype(kRows)> - rowsMarked<DocumentOnly>() - rowsMarked<ByHand>() + 4,
              "every change needs a row in kRows");

template <typename F>
void forEachRow(F&& f) {
    std::apply([&](const auto&... r) { (f(r), ...); }, kRows);
}

}  // namespace

QString buddyCharacterName(BuddyCharacter value) {
    return kCharacterNames.name(value);
}

std::optional<BuddyCharacter> buddyCharacterFromName(const QString& name) {
    return kCharacterNames.fromName(name);
}

QString vibrationPatternName(VibrationPatternKind value) {
    return kVibrationNames.name(value);
}

std::optional<VibrationPatternKind> vibrationPatternFromName(const QString& name) {
    return kVibrationNames.fromName(name);
}

QString toString(BuddyCharacter value) {
    return kCharacterNames.qualified("BuddyCharacter", value);
}

QString toString(VibrationPatternKind value) {
    return kVibrationNames.qualified("VibrationPatternKind", value);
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
    forEachRow([&](const auto& r) {
        if constexpr (std::is_member_object_pointer_v<decltype(r.change)>) {
            if (const auto& change = c.*r.change) next.*r.field = *change;
        }
    });

    // The voice follows the character: the outgoing one's voice is remembered
    // and the incoming one's comes back, unless the change names a voice.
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

    // A change cannot set the birthday to none, hence the separate flag, which wins.
    if (c.clearBirthday)
        next.birthday.reset();
    else if (c.birthday)
        next.birthday = c.birthday;
    return BuddySettings{std::move(next)};
}

Json BuddySettings::toJson() const {
    // The document holds the merged map, so a voice remembered for the current
    // character that voiceId no longer names is not written.
    Fields written = f_;
    written.voiceIds = voiceIds();
    Json out = Json::object();
    forEachRow([&](const auto& r) {
        using Coder = typename std::remove_cvref_t<decltype(r)>::Coder;
        out[r.key] = Coder::encode(written.*r.field);
    });
    return out;
}

std::optional<BuddySettings> BuddySettings::fromJson(const Json& value, QString* error) {
    Fields f;
    if (!value.is_object()) return BuddySettings{f};
    // Rows are read in document order and the first failure stops the read, so
    // an outfit problem is reported before a userName one.
    const bool read = std::apply(
        [&](const auto&... r) {
            return (std::remove_cvref_t<decltype(r)>::Coder::decode(field(value, r.key), f.*r.field, r.key, error) &&
                    ...);
        },
        kRows);
    if (!read) return std::nullopt;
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
