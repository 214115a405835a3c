/*
 * Runs the screens probe with a list of arguments and checks the JSON it prints, first for the
 * wardrobe-lock and wearing sub-commands, then for the wardrobe and buddy screens. The screen
 * tests pass a fixed --now and mostly a fixture with the stored settings, then a chain of --do
 * actions that act on one screen in turn. `probe` does the run, `steps` turns its output into one
 * object per action, and `objectNamed` and `texts` pick out what a test looks at. Index n in a
 * step list is therefore the state after action n + 1.
 */
#include "app/tools/screens_probe/tests/screens_probe_run.h"
#include "testing/app/probe_run.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

namespace {

using zivo::testing::objectNamed;

using zivo::testing::ProbeRun;

// The rest of the environment is passed on, but the time zone is pinned to UTC so that dates near
// midnight do not depend on the machine. A run gets 60 seconds.
ProbeRun probe(const QStringList& args) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("TZ"), QStringLiteral("UTC"));
    return zivo::testing::runProbe(QStringLiteral(SCREENS_PROBE_PATH), args, std::chrono::seconds(60), env);
}

// Every line the probe printed, one per action.
QList<QJsonObject> steps(const ProbeRun& run) {
    QList<QJsonObject> out;
    // A line that is not a JSON object still adds an empty object, so the size checks in the tests
    // count printed lines, not well-formed ones.
    for (const QString& line : run.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts))
        out.append(QJsonDocument::fromJson(line.toUtf8()).object());
    return out;
}

// A step without texts gives an empty list, so a check that some text is absent would pass on it
// as well.
QStringList texts(const QJsonObject& step) {
    QStringList out;
    for (const QJsonValue& t : step.value("texts").toArray()) out << t.toString();
    return out;
}

// One run of wardrobe-lock and the answer expected. `name` is a single piece such as witch, or a
// whole look written as look:halloween.
struct LockRow {
    const char* now;
    const char* birthday;  // "" for none
    const char* name;
    bool unlocked;
    const char* lock;  // "" for none
};

// Checks the days on both sides of the points where a season opens and closes, for single pieces
// and for whole looks.
TEST(ScreensProbeWardrobeLock, BoundaryDaysOfEverySeason) {
    // The rows expect Halloween open from 15 October to 1 November, Christmas from 1 to 26
    // December and summer from 21 June to 31 August, last days included. A birthday opens its
    // pieces from the day before to the day after: for 10 May, the 9th and 11th are open and the
    // 8th and 12th locked. Two rows cover the awkward dates: a 31 December birthday still counts
    // on 1 January of the next year, and a 29 February one counts on 28 February 2027, which has
    // no 29th.
    const LockRow rows[] = {
        {"2026-10-14T12:00", "", "witch", false, "Unlocks at Halloween"},
        {"2026-10-15T00:00", "", "look:halloween", true, ""},
        {"2026-11-01T23:59", "", "pumpkin", true, ""},
        {"2026-11-02T00:00", "", "look:halloween", false, "Unlocks at Halloween"},
        {"2026-11-30T12:00", "", "santa", false, "Unlocks at Christmas"},
        {"2026-12-01T12:00", "", "look:christmas", true, ""},
        {"2026-12-26T12:00", "", "christmasJumper", true, ""},
        {"2026-12-27T12:00", "", "santa", false, "Unlocks at Christmas"},
        {"2026-06-20T12:00", "", "look:summer", false, "Unlocks in summer"},
        {"2026-06-21T12:00", "", "sunHat", true, ""},
        {"2026-08-31T12:00", "", "summerTee", true, ""},
        {"2026-09-01T12:00", "", "sunHat", false, "Unlocks in summer"},
        {"2026-05-08T12:00", "1990-05-10", "crown", false, "Unlocks on your birthday"},
        {"2026-05-09T12:00", "1990-05-10", "look:birthday", true, ""},
        {"2026-05-11T12:00", "1990-05-10", "crown", true, ""},
        {"2026-05-12T12:00", "1990-05-10", "look:birthday", false, "Unlocks on your birthday"},
        {"2027-01-01T08:00", "1990-12-31", "crown", true, ""},
        {"2026-05-10T12:00", "", "crown", false, "Add your birthday on My Buddy to unlock"},
        {"2027-02-28T12:00", "2000-02-29", "crown", true, ""},
    };
    for (const LockRow& row : rows) {
        QStringList args{"wardrobe-lock", "--now", row.now};
        // A row without a birthday leaves the option out altogether, which is what brings up the
        // hint to add one.
        if (*row.birthday) args << "--birthday" << row.birthday;
        args << row.name;
        const ProbeRun run = probe(args);
        const QString where = args.join(' ');
        // A failed run stops the whole test here, while a wrong answer in the checks below is
        // noted and the remaining rows still run. The joined arguments tell which row it was.
        ASSERT_EQ(run.exitCode, 0) << where.toStdString() << run.out.toStdString();
        EXPECT_EQ(run.json().value("unlocked").toBool(), row.unlocked) << where.toStdString();
        EXPECT_EQ(run.json().value("lock").toString(), QString::fromUtf8(row.lock)) << where.toStdString();
    }
    const ProbeRun chip = probe({"wardrobe-lock", "--now", "2026-10-14T12:00", "witch"});
    EXPECT_EQ(chip.json().value("chip").toString(), QStringLiteral("Witch hat · Unlocks at Halloween"));
    // A whole look has no chip text. isNull is false for a key that is not there, so the probe
    // must print the key with a null value.
    EXPECT_TRUE(probe({"wardrobe-lock", "--now", "2026-10-14T12:00", "look:halloween"}).json().value("chip").isNull());
}

// The bad inputs are a look that does not exist, given to both sub-commands, and a birthday on 30
// February. Each has to end with exit code 1 and an error in the printed JSON.
TEST(ScreensProbeWardrobeLock, RefusesWhatItCannotRead) {
    for (const QStringList& args :
         {QStringList{"wardrobe-lock", "--now", "2026-10-14T12:00", "look:disco"},
          QStringList{"wardrobe-lock", "--now", "2026-10-14T12:00", "--birthday", "1990-02-30", "crown"},
          QStringList{"wearing", "disco"}}) {
        const ProbeRun run = probe(args);
        EXPECT_EQ(run.exitCode, 1) << args.join(' ').toStdString();
        EXPECT_TRUE(run.json().contains("error")) << run.out.toStdString();
    }
    // The same sub-command with a known look, which shows that the refusal above comes from the
    // name and not from the sub-command.
    EXPECT_EQ(probe({"wearing", "raincoat"}).json().value("text").toString(),
              QStringLiteral("Wearing: No hat, Raincoat, Umbrella"));
}

// Stored settings without an outfit, so the tests that use them start from the screen's own
// default clothes.
const char* kGirl = R"({"settings": {"character": "girl", "name": "Pip"}})";

// Puts on a complete look, changes one piece of it and saves, with one printed state after each of
// the three clicks.
TEST(ScreensProbeWardrobe, ALookThenOneNewHatMakesTheOutfitCustom) {
    const ProbeRun run = probe({"screen", "wardrobe", "--now", "2026-03-10T10:00", "--fixture", kGirl, "--do",
                                "click=preset-chef", "--do", "click=hats/item-party", "--do", "click=save-outfit"});
    ASSERT_EQ(run.exitCode, 0) << run.out.toStdString();
    const QList<QJsonObject> s = steps(run);
    ASSERT_EQ(s.size(), 3);
    EXPECT_TRUE(objectNamed(s[0], "preset-chef").value("checked").toBool());
    // The look loses its mark as soon as one piece differs from it, though its other pieces are
    // still worn.
    EXPECT_FALSE(objectNamed(s[1], "preset-chef").value("checked").toBool());
    EXPECT_TRUE(objectNamed(s[1], "item-party").value("checked").toBool());
    // Nothing is stored until the outfit is worn.
    EXPECT_EQ(s[1].value("updates").toInt(), 0);
    // The saved outfit mixes both choices: the hat from the second click and the jacket left over
    // from the look. Its preset is therefore custom and no longer the look's name.
    const QJsonObject outfit = s[2].value("settings").toObject().value("outfit").toObject();
    EXPECT_EQ(outfit.value("hat").toString(), "party");
    EXPECT_EQ(outfit.value("top").toString(), "chefJacket");
    EXPECT_EQ(outfit.value("preset").toString(), "custom");
    // The name in the message comes from the fixture's settings.
    EXPECT_EQ(s[2].value("messages").toArray(), QJsonArray({"Looking sharp, Pip!"}));
    EXPECT_TRUE(s[2].value("closed").toBool());
}

// On 10 March both the witch hat and the summer top are out of season, while the wand has no
// season. Opening the screen must swap the first two and leave the third, and saving must store
// what is shown, not what was stored before.
TEST(ScreensProbeWardrobe, AStoredLockedPieceOpensReplacedAndWearingStoresTheReplacement) {
    const char* fixture = R"({"settings": {"character": "girl", "name": "Pip",
        "outfit": {"hat": "witch", "top": "summerTee", "accessory": "wand", "preset": "custom"}}})";
    const ProbeRun run = probe({"screen", "wardrobe", "--embedded", "--now", "2026-03-10T10:00", "--fixture", fixture,
                                "--do", "click=hats/item-witch", "--do", "click=save-outfit"});
    ASSERT_EQ(run.exitCode, 0) << run.out.toStdString();
    const QList<QJsonObject> s = steps(run);
    // Two actions give two states: the click on the locked hat, then the save.
    ASSERT_EQ(s.size(), 2);
    // The locked chip takes no click; "No hat" and the T-shirt stand in.
    EXPECT_TRUE(objectNamed(s[0], "item-none").value("checked").toBool());
    EXPECT_FALSE(objectNamed(s[0], "item-witch").value("enabled").toBool());
    EXPECT_TRUE(texts(s[0]).contains("Witch hat · Unlocks at Halloween"));
    const QJsonObject outfit = s[1].value("settings").toObject().value("outfit").toObject();
    EXPECT_EQ(outfit.value("hat").toString(), "none");
    EXPECT_EQ(outfit.value("top").toString(), "tshirt");
    // The piece that was not locked comes through the replacement unchanged.
    EXPECT_EQ(outfit.value("accessory").toString(), "wand");
    EXPECT_EQ(s[1].value("messages").toArray(), QJsonArray({"Looking sharp, Pip!"}));
    // Inside the rooms there is no page to close.
    EXPECT_FALSE(s[1].value("closed").toBool());
}

// Covers three moments around the end of the Christmas season: its last day, the midnight that
// ends it while the screen is open, and the day after.
TEST(ScreensProbeWardrobe, WearThisWaitsWhileAChosenPieceIsLocked) {
    // In season the Christmas look can be chosen; a day later the same
    // outfit, stored, opens without its locked pieces.
    const ProbeRun december = probe(
        {"screen", "wardrobe", "--now", "2026-12-26T10:00", "--fixture", kGirl, "--do", "click=preset-christmas"});
    ASSERT_EQ(december.exitCode, 0) << december.out.toStdString();
    // 26 December is the last open day, so the complete look can be chosen and saved.
    EXPECT_TRUE(objectNamed(steps(december)[0], "save-outfit").value("enabled").toBool());
    // Chosen just before the season ends: once it has ended the next change
    // finds the chosen pieces locked and "Wear this" waits.
    const ProbeRun midnight =
        probe({"screen", "wardrobe", "--now", "2026-12-26T23:59", "--fixture", kGirl, "--do", "click=preset-christmas",
               "--do", "advance=120", "--do", "click=accessories/item-none", "--do", "click=save-outfit"});
    // The clock starts at 23:59 and moves on 120 seconds, to 00:01 on 27 December, with the
    // Christmas look already chosen.
    ASSERT_EQ(midnight.exitCode, 0) << midnight.out.toStdString();
    const QList<QJsonObject> late = steps(midnight);
    // The four states are the look chosen, the clock moved, the accessory taken off and the
    // attempt to save.
    ASSERT_EQ(late.size(), 4);
    // Taking off the accessory makes the screen look at the outfit again; the other Christmas
    // pieces are now locked, so the button goes off.
    EXPECT_FALSE(objectNamed(late[2], "save-outfit").value("enabled").toBool());
    // The click on the disabled button has stored nothing.
    EXPECT_EQ(late[3].value("updates").toInt(), 0);
    const ProbeRun locked = probe(
        {"screen", "wardrobe", "--now", "2026-12-27T10:00", "--fixture", kGirl, "--do", "click=preset-christmas"});
    // value(0) gives an empty object if nothing was printed. The enabled check would pass on that,
    // but the text check after it would fail.
    const QJsonObject step = steps(locked).value(0);
    EXPECT_FALSE(objectNamed(step, "preset-christmas").value("enabled").toBool());
    EXPECT_TRUE(texts(step).contains("Unlocks at Christmas"));
    EXPECT_EQ(step.value("updates").toInt(), 0);
}

// The boy is offered no choice of tops, yet a look chosen for him still carries its own top into
// the stored outfit.
TEST(ScreensProbeWardrobe, TheBoyKeepsHisHoodieButALookStillSetsItsTop) {
    const ProbeRun run =
        probe({"screen", "wardrobe", "--now", "2026-03-10T10:00", "--fixture", R"({"settings": {"character": "boy"}})",
               "--do", "click=preset-pyjamas", "--do", "click=save-outfit"});
    ASSERT_EQ(run.exitCode, 0) << run.out.toStdString();
    const QList<QJsonObject> s = steps(run);
    EXPECT_TRUE(objectNamed(s[0], "tops-fixed").value("visible").toBool());
    // An empty object means the screen has no widget of that name at all, which is stronger than a
    // hidden one.
    EXPECT_TRUE(objectNamed(s[0], "item-tshirt").isEmpty());
    // The second state follows the save, so this is the stored outfit and not just the one on
    // show.
    EXPECT_EQ(s[1].value("settings").toObject().value("outfit").toObject().value("top").toString(), "pyjamas");
}

// Opens the screen as a page of its own and embedded, wide and narrow, and checks that the main
// parts are visible in all four cases.
TEST(ScreensProbeWardrobe, EveryLayoutShowsThePreviewTheListAndTheButton) {
    struct Layout {
        QStringList args;
        // Whether the separate line of pieces is expected; of the four layouts only the embedded
        // one at width 400 has it.
        bool piecesLine;
    };
    for (const Layout& l :
         {Layout{{"--width", "1000"}, false}, Layout{{"--width", "500"}, false},
          Layout{{"--embedded", "--width", "700"}, false}, Layout{{"--embedded", "--width", "400"}, true}}) {
        const ProbeRun run = probe(QStringList{"screen", "wardrobe", "--now", "2026-03-10T10:00"} + l.args);
        ASSERT_EQ(run.exitCode, 0) << run.out.toStdString();
        // Without a --do the screen prints a single state, so the output is read as one object.
        const QJsonObject step = run.json();
        for (const char* name : {"wardrobe-preview", "wardrobe-list", "save-outfit"})
            EXPECT_TRUE(objectNamed(step, name).value("visible").toBool()) << name << l.args.join(' ').toStdString();
        // toBool is false for a hidden widget and also for one that does not exist, so both count
        // as not shown.
        EXPECT_EQ(objectNamed(step, "wardrobe-pieces").value("visible").toBool(), l.piecesLine)
            << l.args.join(' ').toStdString();
        // The page's own title is expected exactly when the screen is not embedded.
        EXPECT_EQ(texts(step).contains("Wardrobe"), !l.args.contains("--embedded"));
    }
}

// One male and one female voice, so a test can tell which of them the screen suggests for a
// character.
const char* kCloudVoices = R"([
    {"name": "George", "identifier": "buddy_george", "cloud": true, "gender": "male", "locale": "en-GB",
     "detail": "British · Warm, captivating storyteller"},
    {"name": "Alice", "identifier": "buddy_alice", "cloud": true, "gender": "female", "locale": "en-GB",
     "detail": "British · Clear, engaging educator"}])";

// `settings` and `voices` go in as raw JSON text, so the caller must pass valid JSON. Both are
// filled in by one arg call, so a %2 inside the settings would not be taken for the place of the
// voices.
QString fixture(const QString& settings, const char* voices = kCloudVoices) {
    return QStringLiteral(R"({"settings": %1, "voices": %2})").arg(settings, QString::fromUtf8(voices));
}

// The six cards must keep one reading order in both layouts: at 1000 wide they are split three and
// three, at 800 they stand in one column.
TEST(ScreensProbeBuddy, TwoColumnsFrom900WideOneBelow) {
    const QJsonArray titles{"Your buddy",    "Runner",    "Voice & sounds", "When a reminder goes off",
                            "Your birthday", "Animations"};
    const ProbeRun wide = probe({"screen", "buddy", "--width", "1000", "--now", "2026-03-10T10:00"});
    ASSERT_EQ(wide.exitCode, 0) << wide.out.toStdString();
    const QJsonArray columns = wide.json().value("columns").toArray();
    ASSERT_EQ(columns.size(), 2);
    // Joining the left column and then the right one must give the same order as the single
    // column.
    QJsonArray both = columns[0].toArray();
    for (const QJsonValue& title : columns[1].toArray()) both.append(title);
    EXPECT_EQ(both, titles);
    EXPECT_EQ(columns[0].toArray().size(), 3);
    const ProbeRun narrow = probe({"screen", "buddy", "--width", "800", "--now", "2026-03-10T10:00"});
    EXPECT_EQ(narrow.json().value("columns").toArray(), QJsonArray({titles}));
}

// Enters three names, confirming each with Return: blanks only, the stored name with spaces around
// it, and a new name with spaces around it. Only the last is a real change.
TEST(ScreensProbeBuddy, TheNameIsWrittenOnlyWhenItChanges) {
    const ProbeRun run =
        probe({"screen", "buddy", "--now", "2026-03-10T10:00", "--fixture", fixture(R"({"name": "Pip"})"), "--do",
               "set=buddy-name=   ", "--do", "key=Return", "--do", "set=buddy-name= Pip ", "--do", "key=Return", "--do",
               "set=buddy-name=  Bo ", "--do", "key=Return"});
    ASSERT_EQ(run.exitCode, 0) << run.out.toStdString();
    const QList<QJsonObject> s = steps(run);
    ASSERT_EQ(s.size(), 6);
    // State 3 follows the second Return. Neither the blanks nor " Pip " caused a write, since the
    // one is empty and the other equals the stored name once trimmed.
    EXPECT_EQ(s[3].value("updates").toInt(), 0);
    EXPECT_EQ(s[3].value("settings").toObject().value("name").toString(), "Pip");
    // The count covers the whole run, so 1 here means that the third Return made the only write,
    // and the name was stored without its spaces.
    EXPECT_EQ(s[5].value("updates").toInt(), 1);
    EXPECT_EQ(s[5].value("settings").toObject().value("name").toString(), "Bo");
}

// The stored 200 seconds lie beyond the slider's end at 120. Showing the screen must not write the
// nearest value back; only moving the slider may change it.
TEST(ScreensProbeBuddy, AStoredMischiefBeyondTheSliderShowsItsEndAndStays) {
    const ProbeRun run =
        probe({"screen", "buddy", "--now", "2026-03-10T10:00", "--fixture",
               fixture(R"({"mischiefEverySeconds": 200, "showRunner": true})"), "--do", "set=mischief=3"});
    ASSERT_EQ(run.exitCode, 0) << run.out.toStdString();
    const ProbeRun before = probe(
        {"screen", "buddy", "--now", "2026-03-10T10:00", "--fixture", fixture(R"({"mischiefEverySeconds": 200})")});
    EXPECT_TRUE(texts(before.json()).contains("Mischief every 120 seconds"));
    // The text says 120 while the setting still says 200, and no update was counted.
    EXPECT_EQ(before.json().value("settings").toObject().value("mischiefEverySeconds").toInt(), 200);
    EXPECT_EQ(before.json().value("updates").toInt(), 0);
    const QJsonObject moved = steps(run).value(0);
    // Moving the slider to position 3 stores 20 seconds, and the text follows.
    EXPECT_EQ(moved.value("settings").toObject().value("mischiefEverySeconds").toInt(), 20);
    EXPECT_TRUE(texts(moved).contains("Mischief every 20 seconds"));
}

// No fixture is given, so the runner starts out switched on and one click turns it off.
TEST(ScreensProbeBuddy, TheRunnerSwitchedOffDisablesBothSliders) {
    const ProbeRun run = probe({"screen", "buddy", "--now", "2026-03-10T10:00", "--do", "click=show-runner"});
    ASSERT_EQ(run.exitCode, 0) << run.out.toStdString();
    const QJsonObject step = run.json();
    EXPECT_FALSE(step.value("settings").toObject().value("showRunner").toBool());
    for (const char* name : {"run-speed", "mischief"}) {
        // Both sliders stay in place and are only disabled, so visibility and enabled state are
        // checked apart.
        EXPECT_TRUE(objectNamed(step, name).value("visible").toBool()) << name;
        EXPECT_FALSE(objectNamed(step, name).value("enabled").toBool()) << name;
    }
}

// Opens the picker with Alice stored, then goes back to the suggested voice. The screen must
// forget the stored choice and let the new voice be heard once.
TEST(ScreensProbeBuddy, UseSuggestedVoiceClearsTheChoiceAndPreviewsOnce) {
    const ProbeRun run =
        probe({"screen", "buddy", "--now", "2026-03-10T10:00", "--fixture", fixture(R"({"voiceId": "buddy_alice"})"),
               "--do", "click=voice-picker", "--do", "click=voice-use-suggested"});
    ASSERT_EQ(run.exitCode, 0) << run.out.toStdString();
    const QList<QJsonObject> s = steps(run);
    ASSERT_EQ(s.size(), 2);
    EXPECT_TRUE(texts(s[0]).contains("Alice · British · Clear, engaging educator"));
    EXPECT_TRUE(objectNamed(s[0], "voice-buddy_alice").value("checked").toBool());
    // Opening the picker alone leaves the stored voice as it was.
    EXPECT_EQ(s[0].value("settings").toObject().value("voiceId").toString(), "buddy_alice");
    // The choice is cleared to a null that is present in the settings; the suggested voice's
    // identifier is not stored in its place.
    EXPECT_TRUE(s[1].value("settings").toObject().value("voiceId").isNull());
    const QJsonArray calls = s[1].value("speaker").toArray();
    // Exactly two calls in this order: the cleared voice is applied first, so that the preview
    // after it speaks with the new one. A second preview would make the count 3.
    ASSERT_EQ(calls.size(), 2);
    EXPECT_TRUE(calls[0].toObject().value("apply").toObject().value("voiceId").isNull());
    EXPECT_TRUE(calls[1].toObject().value("preview").toBool());
    EXPECT_TRUE(texts(s[1]).contains("George (suggested) · ElevenLabs"));
}

// The note must last about four seconds on the probe's own clock: 3.9 seconds after the click it
// is still there, and 0.2 later, at 4.1, it is gone.
TEST(ScreensProbeBuddy, SwitchingToTheGirlShowsTheVoiceNoteForFourSeconds) {
    const ProbeRun run = probe({"screen", "buddy", "--now", "2026-03-10T10:00", "--fixture",
                                fixture(R"({"character": "boy", "name": "Pip"})"), "--do", "click=character-girl",
                                "--do", "advance=3.9", "--do", "advance=0.2"});
    ASSERT_EQ(run.exitCode, 0) << run.out.toStdString();
    const QList<QJsonObject> s = steps(run);
    ASSERT_EQ(s.size(), 3);
    EXPECT_EQ(s[0].value("settings").toObject().value("character").toString(), "girl");
    EXPECT_EQ(objectNamed(s[0], "voice-note").value("visible").toBool(), true);
    // The note names the voice that matches the new character, here the female one from the
    // fixture, and the buddy's name.
    EXPECT_TRUE(texts(s[0]).contains("🔊 Switched to Alice to match Pip"));
    EXPECT_TRUE(objectNamed(s[1], "voice-note").value("visible").toBool());
    EXPECT_FALSE(objectNamed(s[2], "voice-note").value("visible").toBool());
}

// Feeds the screen a 500-letter name, outfit pieces it does not know, a 29 February birthday and
// no voices. It must fall back to plain texts and still exit with 0.
TEST(ScreensProbeBuddy, BadStoredValuesShowThePartTextsWithoutACrash) {
    const QString longName(500, QLatin1Char('a'));
    const QString settings = QStringLiteral(R"({"name": "%1", "birthday": "2000-02-29",
        "outfit": {"hat": "tophat", "top": "kilt", "accessory": "cane", "preset": "gala"}})")
                                 .arg(longName);
    const ProbeRun run = probe({"screen", "buddy", "--now", "2026-03-10T10:00", "--fixture", fixture(settings, "[]"),
                                "--do", "click=voice-picker"});
    ASSERT_EQ(run.exitCode, 0) << run.out.toStdString();
    const QStringList shown = texts(run.json());
    // All three unknown pieces read as the default clothes.
    EXPECT_TRUE(shown.contains("Wearing: No hat, T-shirt, Nothing"));
    EXPECT_TRUE(shown.contains("29 Feb"));
    EXPECT_TRUE(shown.contains("Automatic (kid-style)"));
    EXPECT_TRUE(shown.contains("No other voices found"));
    // The long name is found as one whole text, so it has not been cut short in what the widget
    // holds.
    EXPECT_TRUE(shown.contains(longName));
    // A voice list that cannot be loaded reads the same.
    const ProbeRun failing = probe({"screen", "buddy", "--now", "2026-03-10T10:00", "--fixture", fixture("{}", "null"),
                                    "--do", "click=voice-picker"});
    // Here the voices are null instead of an empty list, and the picker must still open with the
    // same text.
    ASSERT_EQ(failing.exitCode, 0) << failing.out.toStdString();
    EXPECT_TRUE(texts(failing.json()).contains("No other voices found"));
}

// Checks both ends of the guard against future birthdays: a stored one from 2030 and an attempt to
// pick tomorrow, with 10 March 2026 as today.
TEST(ScreensProbeBuddy, TheBirthdayPickerOpensInsideItsDays) {
    // A stored birthday after today (an edited document) opens on today.
    const ProbeRun run =
        probe({"screen", "buddy", "--now", "2026-03-10T10:00", "--fixture", fixture(R"({"birthday": "2030-01-05"})"),
               "--do", "click=birthday", "--do", "set=date-picker=2026-03-11", "--do", "click=picker-ok"});
    ASSERT_EQ(run.exitCode, 0) << run.out.toStdString();
    const QList<QJsonObject> s = steps(run);
    // The three states are the picker opened, the later day tried and the choice confirmed.
    ASSERT_EQ(s.size(), 3);
    // The card's title and the picker's help text.
    EXPECT_EQ(texts(s[0]).count("Your birthday"), 2);
    // The calendar refuses a day after today; the picker keeps today.
    EXPECT_EQ(s[2].value("settings").toObject().value("birthday").toString(), "2026-03-10");
}

}  // namespace
