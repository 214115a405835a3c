#include "app/settings/buddy_settings.h"

#include "app/base/enum_names.h"
#include "app/base/local_date_time.h"
#include "app/base/settings_table.h"

#include <QHashFunctions>
#include <QRegularExpression>

#include <algorithm>
#include <tuple>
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

// Unlike the other fields, an outfit item of the wrong type fails the document
// (BuddyOutfit::fromJson decides, and names the problem).
struct OutfitCodec {
    static Json encode(const BuddyOutfit& value) { return value.toJson(); }
    static bool decode(const Json* v, BuddyOutfit& target, const char*, QString* error) {
        const auto outfit = BuddyOutfit::fromJson(v ? *v : Json(), error);
        if (!outfit) return false;
        target = *outfit;
        return true;
    }
};

struct BirthdayCodec {
    static Json encode(std::optional<std::chrono::year_month_day> value) {
        return value ? json::fromQString(birthdayText(*value)) : Json(nullptr);
    }
    static bool decode(const Json* v, std::optional<std::chrono::year_month_day>& target, const char*, QString*) {
        if (const auto date = readBirthday(v)) target = date;
        return true;
    }
};

using Table = SettingsTable<Fields, Changes>;
using CharacterCodec = NamedEnumCodec<BuddyCharacter, kCharacterNames>;
using VibrationCodec = NamedEnumCodec<VibrationPatternKind, kVibrationNames>;

// Every field, in the order toJson writes the keys.
constexpr auto kRows = std::tuple{
    Table::row<CharacterCodec>("character", &Fields::character, &Changes::character),
    Table::row("name", &Fields::name, &Changes::name),
    Table::row("showRunner", &Fields::showRunner, &Changes::showRunner),
    Table::row("runSpeed", &Fields::runSpeed, &Changes::runSpeed),
    Table::row("mischiefEverySeconds", &Fields::mischiefEverySeconds, &Changes::mischiefEverySeconds),
    Table::row("voiceOn", &Fields::voiceOn, &Changes::voiceOn),
    Table::row("soundsOn", &Fields::soundsOn, &Changes::soundsOn),
    Table::row("voiceId", &Fields::voiceId, ByHand{}),
    Table::row("voiceIds", &Fields::voiceIds, ByHand{}),
    Table::row("voicePitch", &Fields::voicePitch, DocumentOnly{}),
    Table::row("voiceRate", &Fields::voiceRate, DocumentOnly{}),
    Table::row("volume", &Fields::volume, &Changes::volume),
    Table::row("popUpOverApps", &Fields::popUpOverApps, &Changes::popUpOverApps),
    Table::row("quietHoursEnabled", &Fields::quietHoursEnabled, &Changes::quietHoursEnabled),
    Table::row("quietStart", &Fields::quietStart, &Changes::quietStart),
    Table::row("quietEnd", &Fields::quietEnd, &Changes::quietEnd),
    Table::row<VibrationCodec>("vibrationPattern", &Fields::vibrationPattern, &Changes::vibrationPattern),
    Table::row<OutfitCodec>("outfit", &Fields::outfit, &Changes::outfit),
    Table::row("hasSeenIntro", &Fields::hasSeenIntro, &Changes::hasSeenIntro),
    Table::row<StrictOptionalText>("userName", &Fields::userName, DocumentOnly{}),
    Table::row<BirthdayCodec>("birthday", &Fields::birthday, ByHand{}),
    Table::row("reactsToVoice", &Fields::reactsToVoice, &Changes::reactsToVoice),
};

static_assert(memberCount<Fields>() == std::tuple_size_v<decltype(kRows)>, "every field needs a row in kRows");
// voiceId, clearVoiceId, birthday and clearBirthday are merged by hand.
static_assert(memberCount<Changes>() == std::tuple_size_v<decltype(kRows)> - Table::rowsMarked<DocumentOnly>(kRows) -
                                            Table::rowsMarked<ByHand>(kRows) + 4,
              "every change needs a row in kRows");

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
    Table::applyChanges(kRows, c, next);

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
    return Table::write(kRows, written);
}

std::optional<BuddySettings> BuddySettings::fromJson(const Json& value, QString* error) {
    Fields f;
    if (!value.is_object()) return BuddySettings{f};
    // An outfit problem is reported before a userName one: rows are read in
    // document order and the first failure stops the read.
    if (!Table::read(kRows, value, f, error)) return std::nullopt;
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
