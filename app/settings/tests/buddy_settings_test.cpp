/*
 * Checks how BuddySettings moves between JSON documents, copies and accessors, from defaults and
 * clamping to the voice kept for each character. Document text goes through decode, which reports
 * a failed read and carries on with defaults, while the cases meant to fail call fromJson
 * directly. everyFieldChanged gives the last two tests one set of values that differ from the
 * defaults, and both compare the JSON forms key by key. A new field therefore needs a value there,
 * and a new change needs its own case in the last test's table.
 */
#include "app/settings/buddy_settings.h"

#include <gtest/gtest.h>

namespace zivo {
namespace {

// A failed read is recorded with the text and the error but does not end the test, so the default
// settings returned here may cause further failures after the first. The text must be valid JSON,
// since Json::parse throws otherwise.
BuddySettings decode(const char* text) {
    QString error;
    const auto settings = BuddySettings::fromJson(Json::parse(text), &error);
    EXPECT_TRUE(settings) << text << ": " << error.toStdString();
    return settings.value_or(BuddySettings{});
}

// Comparing the dumped text pins the key order as well as the values. The order is that of kRows,
// not of Fields: reactsToVoice is written last, although Fields declares it before userName.
TEST(BuddySettings, DefaultsWrittenInDocumentOrder) {
    EXPECT_EQ(
        BuddySettings{}.toJson().dump(),
        R"({"character":"boy","name":"Zivo","showRunner":true,"runSpeed":1.0,"mischiefEverySeconds":45,)"
        R"("voiceOn":true,"soundsOn":true,"voiceId":null,"voiceIds":{},"voicePitch":1.4,"voiceRate":0.55,)"
        R"("volume":1.0,"popUpOverApps":false,"quietHoursEnabled":false,"quietStart":"22:00","quietEnd":"07:00",)"
        R"("vibrationPattern":"heartbeat","outfit":{"hat":"none","top":"tshirt","accessory":"none","preset":"classic"},)"
        R"("hasSeenIntro":false,"userName":null,"birthday":null,"reactsToVoice":true})");
    for (const char* notAMap : {"null", "[]", "\"boy\"", "3"}) EXPECT_EQ(decode(notAMap), BuddySettings{}) << notAMap;
}

TEST(BuddySettings, BadValuesTakeDefaultsAndRealsAreClamped) {
    const BuddySettings s =
        decode(R"({"runSpeed":5,"voiceRate":-1,"volume":"loud","voicePitch":0.1,"name":"","character":"robot",)"
               R"("vibrationPattern":"buzz","showRunner":0,"voiceOn":false,"mischiefEverySeconds":-12.9,)"
               R"("voiceId":7,"voiceIds":{"girl":"g1","boy":3},"quietStart":"7:5","quietEnd":" 6:30 ",)"
               R"("outfit":"cowboy","userName":null,"birthday":19900407})");
    // Numbers out of range go to the nearest limit: 5 becomes 2.0, -1 becomes 0.0 and 0.1 becomes
    // 0.5. The volume is text, so it takes its default of 1.0 rather than a limit.
    EXPECT_EQ(s.runSpeed(), 2.0);
    EXPECT_EQ(s.voiceRate(), 0.0);
    EXPECT_EQ(s.volume(), 1.0);
    EXPECT_EQ(s.voicePitch(), 0.5);
    EXPECT_EQ(s.name(), u"Zivo");
    EXPECT_EQ(s.character(), BuddyCharacter::boy);
    EXPECT_EQ(s.vibrationPattern(), VibrationPatternKind::buzz);
    EXPECT_TRUE(s.showRunner());
    EXPECT_FALSE(s.voiceOn());
    // The fraction is cut towards zero, so -12.9 reads as -12. The negative number stays because
    // clampReals covers only the four doubles.
    EXPECT_EQ(s.mischiefEverySeconds(), -12);
    EXPECT_EQ(s.voiceId(), std::nullopt);
    // With character boy and no voiceId, the accessor removes the boy entry whatever the document
    // held for it, which leaves only girl.
    EXPECT_EQ(s.voiceIds(), (QMap<QString, QString>{{QStringLiteral("girl"), QStringLiteral("g1")}}));
    // "7:5" is refused and leaves the default, while " 6:30 " is read despite its spaces and
    // one-digit hour.
    EXPECT_EQ(s.quietStart(), ClockTime(22, 0));
    EXPECT_EQ(s.quietEnd(), ClockTime(6, 30));
    EXPECT_EQ(s.outfit(), BuddyOutfit{});
    EXPECT_EQ(s.userName(), std::nullopt);
    EXPECT_EQ(s.birthday(), std::nullopt);
    // Only an empty name falls back to the default; a single space is kept as it is, untrimmed.
    EXPECT_EQ(decode(R"({"name":" "})").name(), u" ");
}

TEST(BuddySettings, UserNameOrOutfitOfWrongTypeFails) {
    // The wrong type has to sit inside the outfit map to fail the read. An outfit that is not a
    // map at all, like "cowboy" in the test above, gives the default outfit.
    for (const char* text : {R"({"userName":5})", R"({"userName":["Ann"]})", R"({"outfit":{"hat":3}})",
                             R"({"outfit":{"preset":false}})"}) {
        QString error;
        EXPECT_FALSE(BuddySettings::fromJson(Json::parse(text), &error)) << text;
        EXPECT_FALSE(error.isEmpty());
    }
    // A null item and a missing one both keep their defaults, so top stays tshirt and accessory
    // stays none.
    const BuddySettings s = decode(R"({"userName":"Ann","outfit":{"hat":"cap","top":null}})");
    EXPECT_EQ(s.userName(), u"Ann");
    EXPECT_EQ(s.outfit(), BuddyOutfit(QStringLiteral("cap"), QStringLiteral("tshirt"), QStringLiteral("none"),
                                      QStringLiteral("classic")));
}

// The pattern is anchored at the start only, so a time after the date is ignored but a leading
// space gives no birthday. Numbers out of range carry over: February 1990 has 28 days, so the 30th
// becomes March 2, and month 0 of year 99 is December of year 98, written with four digits as
// 0098.
TEST(BuddySettings, BirthdayReadsTheLeadingDateAndRollsOver) {
    using namespace std::chrono;
    struct Case {
        const char* json;
        std::optional<year_month_day> expected;
        // Null here means that the document must hold a JSON null for the birthday.
        const char* written;
    } cases[] = {
        {R"({"birthday":"1990-04-07"})", year{1990} / 4 / 7, "1990-04-07"},
        {R"({"birthday":"1990-04-07T10:00:00Z"})", year{1990} / 4 / 7, "1990-04-07"},
        {R"({"birthday":"1990-13-01"})", year{1991} / 1 / 1, "1991-01-01"},
        {R"({"birthday":"1990-02-30"})", year{1990} / 3 / 2, "1990-03-02"},
        {R"({"birthday":"0099-00-01"})", year{98} / 12 / 1, "0098-12-01"},
        {R"({"birthday":"90-4-7"})", std::nullopt, nullptr},
        {R"({"birthday":" 1990-04-07"})", std::nullopt, nullptr},
    };
    for (const auto& c : cases) {
        const BuddySettings s = decode(c.json);
        EXPECT_EQ(s.birthday(), c.expected) << c.json;
        if (c.written)
            EXPECT_EQ(s.toJson()["birthday"], c.written) << c.json;
        else
            EXPECT_TRUE(s.toJson()["birthday"].is_null()) << c.json;
    }
}

TEST(BuddySettings, SwitchingCharacterRemembersEachVoice) {
    const BuddySettings boy = BuddySettings{}.copyWith({.voiceId = QStringLiteral("b1")});
    // The copy starts from the merged map {boy: b1} and finds no entry for girl, so the new voice
    // is none rather than the boy's.
    const BuddySettings girl = boy.copyWith({.character = BuddyCharacter::girl});
    EXPECT_EQ(girl.voiceId(), std::nullopt);
    EXPECT_EQ(girl.voiceIds(), (QMap<QString, QString>{{QStringLiteral("boy"), QStringLiteral("b1")}}));

    const BuddySettings girlVoiced = girl.copyWith({.voiceId = QStringLiteral("g1")});
    // Before the switch g1 is held only in voiceId. copyWith takes its map from the accessor,
    // which adds it as girl: g1, and the lookup for boy then finds b1.
    const BuddySettings backToBoy = girlVoiced.copyWith({.character = BuddyCharacter::boy});
    EXPECT_EQ(backToBoy.voiceId(), u"b1");
    EXPECT_EQ(backToBoy.copyWith({.character = BuddyCharacter::girl}).voiceId(), u"g1");
    EXPECT_EQ(backToBoy.toJson()["voiceIds"].dump(), R"({"boy":"b1","girl":"g1"})");

    // Clearing the voice forgets it for the current character.
    const BuddySettings cleared = backToBoy.copyWith({.voiceId = QStringLiteral("x"), .clearVoiceId = true});
    // The clear flag is tested before the new voice, so "x" is dropped. With no voiceId left, the
    // accessor also removes boy from the map.
    EXPECT_EQ(cleared.voiceId(), std::nullopt);
    EXPECT_EQ(cleared.voiceIds(), (QMap<QString, QString>{{QStringLiteral("girl"), QStringLiteral("g1")}}));
}

TEST(BuddySettings, CopyClampsAndKeepsWhatOnlyTheDocumentChanges) {
    using namespace std::chrono;
    const BuddySettings base = decode(R"({"voicePitch":1.9,"voiceRate":0.3,"userName":"Ann","birthday":"1990-04-07"})");
    // Each change is checked against a rule of copyWith: 9.0 and -1.0 are clamped by the
    // constructor, and clearBirthday wins over the date given beside it. The pitch, rate and user
    // name must come through from base, since Changes has no members for them.
    const BuddySettings copy = base.copyWith({.runSpeed = 9.0,
                                              .volume = -1.0,
                                              .quietHoursEnabled = true,
                                              .quietStart = ClockTime(23, 0),
                                              .birthday = year{2000} / 1 / 2,
                                              .clearBirthday = true});
    EXPECT_EQ(copy.runSpeed(), 2.0);
    EXPECT_EQ(copy.volume(), 0.0);
    EXPECT_EQ(copy.voicePitch(), 1.9);
    EXPECT_EQ(copy.voiceRate(), 0.3);
    EXPECT_EQ(copy.userName(), u"Ann");
    EXPECT_EQ(copy.birthday(), std::nullopt);
    EXPECT_TRUE(copy.quietHoursEnabled());
    EXPECT_EQ(copy.quietStart(), ClockTime(23, 0));
    EXPECT_EQ(copy.quietEnd(), ClockTime(7, 0));
    EXPECT_EQ(base.copyWith({.birthday = year{2000} / 1 / 2}).birthday(), year{2000} / 1 / 2);
    EXPECT_EQ(base.copyWith({}), base);
}

// QMap keeps its keys sorted, so both documents write the same voiceIds. Equality and qHash both
// work from toJson, and equal settings must hash alike for use in hashed containers.
TEST(BuddySettings, EqualityIgnoresTheOrderOfRememberedVoices) {
    const BuddySettings a = decode(R"({"voiceIds":{"girl":"g","boy":"b"},"voiceId":"b"})");
    const BuddySettings b = decode(R"({"voiceIds":{"boy":"b","girl":"g"},"voiceId":"b"})");
    EXPECT_EQ(a, b);
    EXPECT_EQ(qHash(a), qHash(b));
    EXPECT_NE(a, decode(R"({"voiceIds":{"boy":"b","girl":"h"},"voiceId":"b"})"));
    EXPECT_NE(a, a.copyWith({.outfit = BuddyOutfit(QStringLiteral("cap"), QStringLiteral("tshirt"),
                                                   QStringLiteral("none"), QStringLiteral("classic"))}));
    // A stored voice for the current character that voiceId no longer names
    // is not part of the settings.
    EXPECT_EQ(decode(R"({"voiceIds":{"boy":"old"}})"), BuddySettings{});
}

TEST(BuddySettings, RoundTripsThroughJson) {
    const BuddySettings s =
        decode(R"({"character":"girl","name":"Pip","runSpeed":1.25,"voiceId":"g","voiceIds":{"boy":"b"},)"
               R"("quietHoursEnabled":true,"quietStart":"21:30","vibrationPattern":"alarm","hasSeenIntro":true,)"
               R"("userName":"Ann","birthday":"1990-04-07","reactsToVoice":false,"outfit":{"hat":"crown"}})");
    // The second read stores girl: g in its map while s holds it only in voiceId. They are still
    // equal because the comparison uses the written form, where the accessor has merged both.
    EXPECT_EQ(decode(s.toJson().dump().c_str()), s);
    EXPECT_EQ(s.toJson()["runSpeed"].dump(), "1.25");
    EXPECT_EQ(toString(BuddyCharacter::girl), u"BuddyCharacter.girl");
    EXPECT_EQ(toString(VibrationPatternKind::heartbeat), u"VibrationPatternKind.heartbeat");
}

// Every field set away from its default, so that a field written under one
// rule and read under another cannot hide behind its default.
BuddySettings::Fields everyFieldChanged() {
    using namespace std::chrono;
    // Designated initializers must follow the order in which Fields declares its members. The
    // reals lie inside their limits so that clamping leaves them alone, and voiceIds names the
    // other character so that its entry survives the merge.
    return {.character = BuddyCharacter::girl,
            .name = QStringLiteral("Pip"),
            .showRunner = false,
            .runSpeed = 1.75,
            .mischiefEverySeconds = 90,
            .voiceOn = false,
            .soundsOn = false,
            .voiceId = QStringLiteral("g1"),
            .voiceIds = {{QStringLiteral("boy"), QStringLiteral("b1")}},
            .voicePitch = 0.75,
            .voiceRate = 0.25,
            .volume = 0.5,
            .popUpOverApps = true,
            .quietHoursEnabled = true,
            .quietStart = ClockTime(21, 30),
            .quietEnd = ClockTime(6, 15),
            .vibrationPattern = VibrationPatternKind::alarm,
            .outfit = BuddyOutfit(QStringLiteral("crown"), QStringLiteral("cape"), QStringLiteral("wand"),
                                  QStringLiteral("royal")),
            .hasSeenIntro = true,
            .reactsToVoice = false,
            .userName = QStringLiteral("Ann"),
            .birthday = year{1990} / 4 / 7};
}

TEST(BuddySettings, EveryFieldSurvivesTheDocument) {
    const BuddySettings changed{everyFieldChanged()};
    const Json written = changed.toJson();
    const Json defaults = BuddySettings{}.toJson();
    // Guards everyFieldChanged itself: a field left out there keeps its default, is written the
    // same in both documents and fails here under its key.
    for (const auto& [key, value] : defaults.items()) EXPECT_NE(written[key], value) << key;

    EXPECT_EQ(decode(written.dump().c_str()).toJson(), written);
}

// Catches a table row that pairs a key with the wrong member. Each case changes one member of
// default settings and expects that key to take its new value and all the others to keep their
// defaults. Changing the character moves no voice here, because the defaults remember none.
TEST(BuddySettings, EachChangeReachesOnlyItsOwnField) {
    const BuddySettings::Fields f = everyFieldChanged();
    const Json changed = BuddySettings{f}.toJson();
    const Json defaults = BuddySettings{}.toJson();
    // The voice is left out: it also moves voiceIds, as the character test shows.
    const struct {
        const char* key;
        BuddySettings::Changes change;
    } cases[] = {
        {"character", {.character = f.character}},
        {"name", {.name = f.name}},
        {"showRunner", {.showRunner = f.showRunner}},
        {"runSpeed", {.runSpeed = f.runSpeed}},
        {"mischiefEverySeconds", {.mischiefEverySeconds = f.mischiefEverySeconds}},
        {"voiceOn", {.voiceOn = f.voiceOn}},
        {"soundsOn", {.soundsOn = f.soundsOn}},
        {"volume", {.volume = f.volume}},
        {"popUpOverApps", {.popUpOverApps = f.popUpOverApps}},
        {"quietHoursEnabled", {.quietHoursEnabled = f.quietHoursEnabled}},
        {"quietStart", {.quietStart = f.quietStart}},
        {"quietEnd", {.quietEnd = f.quietEnd}},
        {"vibrationPattern", {.vibrationPattern = f.vibrationPattern}},
        {"outfit", {.outfit = f.outfit}},
        {"hasSeenIntro", {.hasSeenIntro = f.hasSeenIntro}},
        {"reactsToVoice", {.reactsToVoice = f.reactsToVoice}},
        {"birthday", {.birthday = f.birthday}},
    };
    for (const auto& c : cases) {
        const Json copy = BuddySettings{}.copyWith(c.change).toJson();
        for (const auto& [key, value] : defaults.items())
            EXPECT_EQ(copy[key], key == c.key ? changed[key] : value) << "changing " << c.key << ", key " << key;
    }
}

}  // namespace
}  // namespace zivo
