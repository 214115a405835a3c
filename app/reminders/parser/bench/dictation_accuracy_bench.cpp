// How well dictation hears what Zivo's users say: a fixed set of reminders and
// commands, spoken by several synthetic voices (flite's kal, slt, rms and awb,
// and espeak-ng's, resampled to 16 kHz by sox), fed through the recogniser as
// the microphone feeds it, once with the general language model and once with
// Zivo's own. Per voice and model it prints the word error rate, how many
// reminders the parser then reads with the right due time, how many also with
// the right title (British and American spellings alike; see README.md) and
// how many with the title letter for letter, and the real-time factor (processor seconds per second of audio; pin the
// process to one core with taskset for a fair figure). The titles are ones the model's training text does not hold, so
// the figures say what a user gets; the bench checks that before it starts.
//
// usage: dictation_accuracy_bench [--voices kal,slt,rms,awb,espeak] [--models general,zivo] [--limit N]
#include "app/base/local_date_time.h"
#include "app/base/local_zone.h"
#include "app/reminders/parser/reminder_parser.h"
#include "platform/recognition/buffer_capture.h"
#include "platform/recognition/pcm_converter.h"
#include "platform/recognition/pocketsphinx_recognizer.h"
#include "platform/recognition/spoken_numbers.h"
#include "platform/recognition/wav_file.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <cstdio>
#include <ctime>
#include <map>

namespace {

using namespace zivo;

// Reminders (with a due time the parser reads from the words as spoken) and
// commands (scored on their words only).
const char* const kReminders[] = {
    "remind me to collect the dry cleaning at six",
    "remind me to defrost the freezer at seven thirty p.m.",
    "remind me to phone the plumber tomorrow at nine a.m.",
    "remind me to return the library books on friday",
    "remind me to buy birthday candles at half past four",
    "remind me to renew the car insurance on july first",
    "remind me to water the tomatoes at quarter to eight",
    "remind me to send grandma a postcard tomorrow",
    "remind me to book a haircut at noon",
    "remind me to check the tyre pressure at five o'clock",
    "remind me to pick up the prescription at ten fifteen",
    "remind me to sweep the patio in twenty minutes",
    "remind me to iron my shirts tonight",
    "remind me to charge the camera at eight p.m.",
    "remind me to wrap the presents on december twenty fourth",
    "remind me to clean the windows on saturday at ten a.m.",
    "remind me to bake bread tomorrow at seven",
    "remind me to visit the museum next monday",
    "remind me to order new glasses at three thirty",
    "remind me to fix the bike at half past five",
    "remind me to call the vet in an hour",
    "remind me to post the parcel at eleven a.m.",
    "remind me to paint the fence on sunday",
    "remind me to feed the fish every morning at eight",
    "remind me to take my vitamins every day at nine",
    "remind me to pay the electricity bill on the fifteenth",
    "remind me to cancel the gym membership tomorrow at noon",
    "remind me to practise the guitar at six thirty p.m.",
    "remind me to tidy the garage on saturday",
    "remind me to email the landlord at four",
    "please remind me to buy stamps at quarter past nine",
    "remind me to move the car in half an hour",
    "remind me to read the contract tonight",
    "remind me to print the tickets at seven a.m.",
    "remind me to fill up the car tomorrow morning",
    "remind me to recycle the bottles on thursday",
    "remind me to replace the light bulb at two",
    "remind me to mow the lawn on sunday at eleven",
    "remind me to pack my suitcase on the twentieth",
    "remind me to clean the oven at ten",
    "remind me to call grandpa on tuesday at five",
    "remind me to buy a new kettle at one thirty",
    "remind me to empty the dishwasher in ten minutes",
    "remind me to wash the car at three p.m.",
    "remind me to change the bed sheets tomorrow",
    "remind me to prepare the slides at nine thirty",
    "remind me to write a thank you card at eight",
    "remind me to pick up the dry cleaning at half past six",
};
const char* const kCommands[] = {
    "what time is it",      "open the calculator",   "read my latest note",        "what's my battery",
    "set volume to thirty", "any important emails",  "search google for pancakes", "open a new tab",
    "list my notes",        "turn on the desk lamp", "make a note to buy flour",   "what can you do",
};

struct Voice {
    QString name;
    QString program;
    QStringList arguments;  // before the text
};

const std::vector<Voice>& allVoices() {
    static const std::vector<Voice> voices{
        {"kal", "flite", {"-voice", "kal"}},      {"slt", "flite", {"-voice", "slt"}},
        {"rms", "flite", {"-voice", "rms"}},      {"awb", "flite", {"-voice", "awb"}},
        {"espeak", "espeak-ng", {"-v", "en-us"}},
    };
    return voices;
}

// One voice's recording of one sentence at 16 kHz mono.
std::vector<std::int16_t> record(const Voice& voice, const QString& text, const QTemporaryDir& dir) {
    const QString raw = dir.filePath("raw.wav"), out = dir.filePath("16k.wav");
    QStringList arguments = voice.arguments;
    if (voice.program == "flite")
        arguments << "-t" << text << "-o" << raw;
    else
        arguments << "-w" << raw << text;
    if (QProcess::execute(voice.program, arguments) != 0)
        throw std::runtime_error("cannot run " + voice.program.toStdString());
    if (QProcess::execute("sox", {raw, "-r", "16000", "-c", "1", "-b", "16", out}) != 0)
        throw std::runtime_error("cannot run sox");
    const platform::PcmAudio audio = platform::readWavFile(out);
    platform::PcmConverter converter(audio.sampleRate, audio.channels);
    return converter.convert(audio.samples.data(), audio.samples.size() / size_t(audio.channels));
}

// A microphone that plays the recording it is handed before each run.
class NextRecording final : public platform::AudioCapture {
public:
    std::vector<std::int16_t> next;
    bool available() const override { return true; }
    void start(Chunk onChunk, Ended onEnded) override {
        current_ = std::make_unique<platform::BufferCapture>(next);
        current_->start(std::move(onChunk), std::move(onEnded));
    }
    void stop() override {
        if (current_) current_->stop();
    }

private:
    std::unique_ptr<platform::BufferCapture> current_;
};

// Words for scoring: lower case, no punctuation, "p.m." as "pm".
QStringList scoringWords(const QString& text) {
    QString plain = text.toLower();
    plain.remove(QLatin1Char('.'));
    plain.replace(QRegularExpression(QStringLiteral("[^a-z0-9:' ]")), QStringLiteral(" "));
    return plain.split(QLatin1Char(' '), Qt::SkipEmptyParts);
}

int editDistance(const QStringList& a, const QStringList& b) {
    std::vector<int> row(size_t(b.size()) + 1);
    for (int j = 0; j <= b.size(); ++j) row[size_t(j)] = j;
    for (int i = 1; i <= a.size(); ++i) {
        int diagonal = row[0];
        row[0] = i;
        for (int j = 1; j <= b.size(); ++j) {
            const int up = row[size_t(j)];
            row[size_t(j)] = std::min({up + 1, row[size_t(j) - 1] + 1, diagonal + (a[i - 1] == b[j - 1] ? 0 : 1)});
            diagonal = up;
        }
    }
    return row[size_t(b.size())];
}

struct Tally {
    int errors = 0, referenceWords = 0, reminders = 0, rightDue = 0, rightReminders = 0, exactReminders = 0;
    double cpuSeconds = 0, audioSeconds = 0;
};

void printRow(const char* model, const QString& voice, const Tally& tally) {
    const auto share = [&](int count) { return QStringLiteral("%1/%2").arg(count).arg(tally.reminders); };
    std::printf("%-10s %-7s %7.1f %9s %9s %9s %8.3f\n", model, qPrintable(voice),
                100.0 * tally.errors / std::max(1, tally.referenceWords), qPrintable(share(tally.rightDue)),
                qPrintable(share(tally.rightReminders)), qPrintable(share(tally.exactReminders)),
                tally.cpuSeconds / std::max(1e-9, tally.audioSeconds));
}

class Bench {
public:
    explicit Bench(platform::LanguageModel model) {
        auto capture = std::make_unique<NextRecording>();
        capture_ = capture.get();
        recognizer_ = std::make_unique<platform::PocketSphinxRecognizer>(std::move(capture), model);
        recognizer_->initialize({}, [this](const QString& status) {
            if (status == QLatin1String(platform::kStatusDone)) loop_.quit();
        });
    }

    // The recogniser's final words for a recording; adds its processor time.
    QString hear(const std::vector<std::int16_t>& samples, double& cpuSeconds) {
        capture_->next = samples;
        QString words;
        const std::clock_t started = std::clock();
        recognizer_->listen({.partialResults = true}, [&words](const platform::RecognitionResult& result) {
            if (result.isFinal) words = result.words;
        });
        loop_.exec();
        cpuSeconds += double(std::clock() - started) / CLOCKS_PER_SEC;
        return words;
    }

private:
    NextRecording* capture_ = nullptr;
    std::unique_ptr<platform::PocketSphinxRecognizer> recognizer_;
    QEventLoop loop_;
};

// The recogniser's dictionary is American English: it writes "tire" for a
// spoken "tyre". Where two spellings are one word said the same way, a title
// in either is what the user said.
QString americanSpelling(const QString& word) {
    static const std::map<QString, QString> british{
        {"tyre", "tire"},         {"tyres", "tires"},        {"practise", "practice"}, {"colour", "color"},
        {"colours", "colors"},    {"favourite", "favorite"}, {"centre", "center"},     {"theatre", "theater"},
        {"grey", "gray"},         {"cheque", "check"},       {"programme", "program"}, {"organise", "organize"},
        {"jewellery", "jewelry"}, {"pyjamas", "pajamas"},    {"cosy", "cozy"},         {"mould", "mold"},
    };
    const auto found = british.find(word);
    return found == british.end() ? word : found->second;
}

struct Verdict {
    bool due = false;         // the due time the sentence says
    bool title = false;       // and the title, spelled either way
    bool exactTitle = false;  // and the title letter for letter
};

Verdict judge(const reminders::ParsedReminder& heard, const reminders::ParsedReminder& meant) {
    Verdict verdict;
    verdict.due = heard.when() && meant.when() && *heard.when() == *meant.when();
    QStringList heardWords = scoringWords(heard.title()), meantWords = scoringWords(meant.title());
    verdict.exactTitle = verdict.due && heardWords == meantWords;
    for (QString& word : heardWords) word = americanSpelling(word);
    for (QString& word : meantWords) word = americanSpelling(word);
    verdict.title = verdict.due && heardWords == meantWords;
    return verdict;
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QStringList voiceNames{"kal", "slt", "rms", "awb", "espeak"};
    QStringList modelNames{"general", "zivo"};
    int limit = -1;
    const QStringList args = app.arguments();
    for (int i = 1; i + 1 < args.size(); i += 2) {
        if (args[i] == "--voices") voiceNames = args[i + 1].split(',');
        if (args[i] == "--models") modelNames = args[i + 1].split(',');
        if (args[i] == "--limit") limit = args[i + 1].toInt();
    }

    // Titles the training text holds would flatter the figures.
    QFile corpus(QStringLiteral(ZIVO_DICTATION_MODEL_DIR "/zivo-dictation.txt"));
    if (!corpus.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "no training text at %s\n", qPrintable(corpus.fileName()));
        return 1;
    }
    const QString training = QString::fromUtf8(corpus.readAll());
    const LocalDateTime now = *LocalDateTime::parse(QStringLiteral("2026-06-17T09:00:00.000"), LocalZone::utc());
    std::vector<QString> sentences;
    for (const char* text : kReminders) {
        const QString written = platform::spokenNumbersToDigits(QString::fromUtf8(text));
        const auto meant = reminders::parseReminder(written, now, LocalZone::utc());
        if (!meant.when()) {
            std::fprintf(stderr, "the parser reads no due time in \"%s\"\n", qPrintable(written));
            return 1;
        }
        // As whole words: "move the cards" does not hold the title "move the car".
        const QRegularExpression asWords(
            QStringLiteral("\\b%1\\b").arg(QRegularExpression::escape(meant.title().toLower())));
        if (training.contains(asWords)) {
            std::fprintf(stderr, "the training text holds the title \"%s\"\n", qPrintable(meant.title()));
            return 1;
        }
        sentences.push_back(QString::fromUtf8(text));
    }
    const std::size_t reminderCount = sentences.size();
    for (const char* text : kCommands) sentences.push_back(QString::fromUtf8(text));
    if (limit > 0 && std::size_t(limit) < sentences.size()) sentences.resize(std::size_t(limit));

    std::vector<Voice> voices;
    for (const Voice& voice : allVoices()) {
        if (voiceNames.contains(voice.name)) voices.push_back(voice);
    }
    QTemporaryDir dir;
    std::map<QString, std::vector<std::vector<std::int16_t>>> recordings;
    for (const Voice& voice : voices) {
        for (const QString& text : sentences) recordings[voice.name].push_back(record(voice, text, dir));
    }
    std::printf("%zu sentences (%zu reminders), %zu voices; now %s UTC\n", sentences.size(),
                std::min(reminderCount, sentences.size()), voices.size(), qPrintable(now.toString()));
    std::printf("%-10s %-7s %7s %9s %9s %9s %8s\n", "model", "voice", "WER %", "due", "reminder", "exact", "RTF");

    for (const auto model : {platform::LanguageModel::general, platform::LanguageModel::dictation}) {
        const char* modelName = model == platform::LanguageModel::general ? "general" : "zivo";
        if (!modelNames.contains(QLatin1String(modelName))) continue;
        Bench bench(model);
        Tally total;
        for (const Voice& voice : voices) {
            Tally tally;
            for (std::size_t i = 0; i < sentences.size(); ++i) {
                const auto& samples = recordings[voice.name][i];
                const QString heard = bench.hear(samples, tally.cpuSeconds);
                tally.audioSeconds += double(samples.size()) / platform::kRecognizerSampleRate;
                const QString written = platform::spokenNumbersToDigits(sentences[i]);
                const QStringList reference = scoringWords(written);
                tally.errors += editDistance(reference, scoringWords(heard));
                tally.referenceWords += int(reference.size());
                QString mark;
                if (i < reminderCount) {
                    ++tally.reminders;
                    const Verdict verdict = judge(reminders::parseReminder(heard, now, LocalZone::utc()),
                                                  reminders::parseReminder(written, now, LocalZone::utc()));
                    tally.rightDue += verdict.due;
                    tally.rightReminders += verdict.title;
                    tally.exactReminders += verdict.exactTitle;
                    mark = !verdict.due ? "due?" : !verdict.title ? "title?" : verdict.exactTitle ? "" : "spelt";
                }
                if (qEnvironmentVariableIsSet("DICTATION_BENCH_VERBOSE"))
                    std::printf("  %-6s %s | %s\n", qPrintable(mark), qPrintable(written), qPrintable(heard));
            }
            printRow(modelName, voice.name, tally);
            total.errors += tally.errors;
            total.referenceWords += tally.referenceWords;
            total.reminders += tally.reminders;
            total.rightDue += tally.rightDue;
            total.rightReminders += tally.rightReminders;
            total.exactReminders += tally.exactReminders;
            total.cpuSeconds += tally.cpuSeconds;
            total.audioSeconds += tally.audioSeconds;
        }
        printRow(modelName, QStringLiteral("all"), total);
        std::fflush(stdout);
    }
    return 0;
}
