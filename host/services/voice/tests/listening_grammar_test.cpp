/*
 * Checks how listeningGrammar combines a fixed command model with the desktop entries installed on
 * the machine, and when the cached result is reused. Each test gets a temporary root holding the
 * model, the entries and the cache, and environment variables point the app search there. Tests
 * add or remove entry files, build the grammar again and compare its text, while cache.reused()
 * tells whether the latest build came from the cache.
 */
#include "host/services/voice/listening_grammar.h"

#include "platform/recognition/speech_recognizer.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

using namespace zivo::host;
using zivo::platform::VoiceGrammar;
using zivo::platform::VoiceGrammarCache;

namespace {

// ASSERT_TRUE returns from this helper alone, so a file that cannot be opened marks the test as
// failed but does not stop it.
void write(const QString& path, const QByteArray& text) {
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(text);
}

// A machine of its own: desktop entries under XDG_DATA_HOME, nothing else
// installed, and a model folder with a small fixed grammar and dictionary.
class ListeningGrammarTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(root.isValid());
        // These settings hold for the whole process, so each test sets them again for its own root
        // before it builds a grammar.
        qputenv("HOME", root.filePath("home").toUtf8());
        qputenv("XDG_DATA_HOME", root.filePath("data").toUtf8());
        // Nothing creates this folder, so no system-wide application can slip into the expected
        // lists.
        qputenv("XDG_DATA_DIRS", root.filePath("system").toUtf8());
        write(model("zivo-voice.txt"), "command stop\ncommand volume up\nverb open\nverb quit\nwake hey zivo\n");
        // There is no rule for i or v, which is why "zivo" is later spelt as just Z AA; x stands
        // for two sounds, K S.
        write(model("zivo-letter-rules.txt"), "ee IY\nz Z\no AA\nr R\nb B\nl L\na AE\nx K S\n");
        write(model("zivo-dictation.dict"),
              "stop S T AA P\nvolume V AA L Y UW M\nup AH P\nopen OW P AH N\nquit K W IH T\nhey HH EY\n"
              "mail M EY L\nfiles F AY L Z\n");
    }
    QString model(const char* name) const { return root.filePath(QStringLiteral("model/") + name); }
    void entry(const char* file, const QByteArray& body) {
        // The header and type are added here, so a test passes only the lines that matter to it.
        write(root.filePath(QStringLiteral("data/applications/") + file), "[Desktop Entry]\nType=Application\n" + body);
    }
    VoiceGrammar grammar() { return listeningGrammar(cache); }

    QTemporaryDir root;
    // Built from root's paths, so root must stay declared above it.
    VoiceGrammarCache cache{root.filePath("cache/Zivo/voice-grammar.json"), root.filePath("model")};
};

TEST_F(ListeningGrammarTest, InstalledAppsFollowTheVerbsAndHiddenOnesAreLeftOut) {
    entry("mail.desktop", "Name=Mail\n");
    entry("files.desktop", "Name=Files\n");
    entry("secret.desktop", "Name=Secret Tool\nNoDisplay=true\n");
    entry("gone.desktop", "Name=Gone\nHidden=true\n");
    // The digit is not expected in the grammar, where the app is plain "zorblax".
    entry("zorblax.desktop", "Name=Zorblax 3\n");
    const VoiceGrammar made = grammar();
    EXPECT_FALSE(cache.reused());
    // Apps are expected in alphabetical order, although mail was written before files.
    EXPECT_TRUE(made.jsgf.contains(QStringLiteral("<app> = files | mail | zorblax;")));
    EXPECT_TRUE(made.jsgf.contains(QStringLiteral("<verb> = open | quit;")));
    EXPECT_TRUE(made.jsgf.contains(QStringLiteral("<command> = stop | volume up;")));
    EXPECT_TRUE(
        made.jsgf.contains(QStringLiteral("public <utterance> = <wake> | [<wake>] (<command> | <verb> <app>);")));
    EXPECT_FALSE(made.jsgf.contains(QStringLiteral("secret")));
    EXPECT_FALSE(made.jsgf.contains(QStringLiteral("gone")));
    // Only the words no dictionary knows are spelt out by the letter rules.
    EXPECT_EQ(made.dictionary, (QStringList{QStringLiteral("zivo Z AA"), QStringLiteral("zorblax Z AA R B L AE K S")}));
    EXPECT_EQ(made.wakeForms, QStringList{QStringLiteral("hey zivo")});
}

TEST_F(ListeningGrammarTest, TheCachedGrammarIsReusedUntilAnAppComesOrGoes) {
    entry("mail.desktop", "Name=Mail\n");
    const VoiceGrammar first = grammar();
    EXPECT_FALSE(cache.reused());
    // Nothing changed since the first call, so an equal grammar must come back, this time from the
    // cache.
    EXPECT_EQ(grammar(), first);
    EXPECT_TRUE(cache.reused());

    entry("files.desktop", "Name=Files\n");
    const VoiceGrammar more = grammar();
    EXPECT_FALSE(cache.reused());
    EXPECT_TRUE(more.jsgf.contains(QStringLiteral("<app> = files | mail;")));

    QFile::remove(root.filePath("data/applications/files.desktop"));
    // The app list is the first one again, and so is the grammar, yet it is built anew: the cache
    // does not go back to an earlier list.
    EXPECT_EQ(grammar(), first);
    EXPECT_FALSE(cache.reused());
}

TEST_F(ListeningGrammarTest, WithoutAppsTheGrammarHoldsTheCommandsAlone) {
    const VoiceGrammar made = grammar();
    EXPECT_FALSE(made.jsgf.contains(QStringLiteral("<app>")));
    // The verbs leave the utterance rule together with the apps, since a verb is only accepted
    // with an app after it.
    EXPECT_TRUE(made.jsgf.contains(QStringLiteral("public <utterance> = <wake> | [<wake>] (<command>);")));
}

TEST_F(ListeningGrammarTest, MissingModelFilesAreARecogniserError) {
    // SetUp has just written this file, so its removal is the only difference from a working
    // model.
    QFile::remove(model("zivo-voice.txt"));
    EXPECT_THROW(grammar(), zivo::platform::RecognizerError);
}

}  // namespace
