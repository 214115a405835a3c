#pragma once

#include "app/base/clock_time.h"
#include "app/base/json_value.h"
#include "app/settings/buddy_outfit.h"

#include <QMap>
#include <QString>

#include <chrono>
#include <cstddef>
#include <optional>

namespace zivo {

enum class BuddyCharacter { boy, girl };
enum class VibrationPatternKind { gentle, buzz, heartbeat, alarm };

QString buddyCharacterName(BuddyCharacter value);
std::optional<BuddyCharacter> buddyCharacterFromName(const QString& name);
QString vibrationPatternName(VibrationPatternKind value);
std::optional<VibrationPatternKind> vibrationPatternFromName(const QString& name);
// "BuddyCharacter.boy", "VibrationPatternKind.heartbeat"
QString toString(BuddyCharacter value);
QString toString(VibrationPatternKind value);

// The user's buddy and reminder-delivery settings. Immutable; a change is a copy.
class BuddySettings {
public:
    static constexpr double kMinRunSpeed = 0.5, kMaxRunSpeed = 2.0;
    static constexpr double kMinVoicePitch = 0.5, kMaxVoicePitch = 2.0;
    static constexpr double kMinVoiceRate = 0.0, kMaxVoiceRate = 1.0;
    static constexpr double kMinVolume = 0.0, kMaxVolume = 1.0;

    // Every field with its default; the constructor clamps the reals. A new
    // field also needs a row in the table in buddy_settings.cpp (a compile-time
    // check insists), which gives it its key and its place in the document.
    struct Fields {
        BuddyCharacter character = BuddyCharacter::boy;
        QString name = QStringLiteral("Zivo");
        bool showRunner = true;
        double runSpeed = 1.0;
        int mischiefEverySeconds = 45;
        bool voiceOn = true;
        bool soundsOn = true;
        std::optional<QString> voiceId{};
        QMap<QString, QString> voiceIds{};
        double voicePitch = 1.4;
        double voiceRate = 0.55;
        double volume = 1.0;
        bool popUpOverApps = false;
        bool quietHoursEnabled = false;
        ClockTime quietStart{22, 0};
        ClockTime quietEnd{7, 0};
        VibrationPatternKind vibrationPattern = VibrationPatternKind::heartbeat;
        BuddyOutfit outfit{};
        bool hasSeenIntro = false;
        bool reactsToVoice = true;
        std::optional<QString> userName{};
        std::optional<std::chrono::year_month_day> birthday{};
    };

    BuddySettings();
    explicit BuddySettings(Fields fields);

    BuddyCharacter character() const { return f_.character; }
    const QString& name() const { return f_.name; }
    bool showRunner() const { return f_.showRunner; }
    double runSpeed() const { return f_.runSpeed; }
    int mischiefEverySeconds() const { return f_.mischiefEverySeconds; }
    bool voiceOn() const { return f_.voiceOn; }
    bool soundsOn() const { return f_.soundsOn; }
    const std::optional<QString>& voiceId() const { return f_.voiceId; }
    // The remembered voice per character name, with the current character's
    // entry replaced by voiceId (or removed when there is none).
    QMap<QString, QString> voiceIds() const;
    double voicePitch() const { return f_.voicePitch; }
    double voiceRate() const { return f_.voiceRate; }
    double volume() const { return f_.volume; }
    bool popUpOverApps() const { return f_.popUpOverApps; }
    bool quietHoursEnabled() const { return f_.quietHoursEnabled; }
    ClockTime quietStart() const { return f_.quietStart; }
    ClockTime quietEnd() const { return f_.quietEnd; }
    VibrationPatternKind vibrationPattern() const { return f_.vibrationPattern; }
    const BuddyOutfit& outfit() const { return f_.outfit; }
    bool hasSeenIntro() const { return f_.hasSeenIntro; }
    bool reactsToVoice() const { return f_.reactsToVoice; }
    const std::optional<QString>& userName() const { return f_.userName; }
    std::optional<std::chrono::year_month_day> birthday() const { return f_.birthday; }

    // voicePitch, voiceRate and userName cannot be changed by a copy: they
    // change only through the document.
    struct Changes {
        std::optional<BuddyCharacter> character{};
        std::optional<QString> name{};
        std::optional<bool> showRunner{};
        std::optional<double> runSpeed{};
        std::optional<int> mischiefEverySeconds{};
        std::optional<bool> voiceOn{};
        std::optional<bool> soundsOn{};
        std::optional<QString> voiceId{};
        bool clearVoiceId = false;
        std::optional<double> volume{};
        std::optional<bool> popUpOverApps{};
        std::optional<bool> quietHoursEnabled{};
        std::optional<ClockTime> quietStart{};
        std::optional<ClockTime> quietEnd{};
        std::optional<VibrationPatternKind> vibrationPattern{};
        std::optional<BuddyOutfit> outfit{};
        std::optional<bool> hasSeenIntro{};
        std::optional<bool> reactsToVoice{};
        std::optional<std::chrono::year_month_day> birthday{};
        bool clearBirthday = false;
    };
    // A new character brings back the voice remembered for it.
    BuddySettings copyWith(const Changes& changes) const;

    Json toJson() const;
    // Not a map gives the defaults; bad values take their defaults, except a
    // userName or outfit text of the wrong type, which fails.
    static std::optional<BuddySettings> fromJson(const Json& value, QString* error = nullptr);

    // Equal when the JSON forms are equal.
    friend bool operator==(const BuddySettings& a, const BuddySettings& b);

private:
    Fields f_;
};

// "1990-04-07"
QString birthdayText(std::chrono::year_month_day date);

size_t qHash(const BuddySettings& value, size_t seed = 0) noexcept;

}  // namespace zivo
