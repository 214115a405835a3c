/*
 * Turns command-line options into a MascotFrame. readFrame starts from a default frame and hands
 * each field with a parser to readOption, which writes the field only when the option is present
 * and its text reads. Parsers answer with an optional, where nothing means the text is bad, and
 * the first bad value ends the reading. withFrameOptions builds the matching list of accepted
 * option names for commands that add some of their own.
 */
#include "app/tools/mascot_probe/frame_options.h"

#include "app/buddy/model/outfit.h"

namespace zivo::probe {
namespace {

using namespace buddy;

// Reads one option when given; false (with the reason) when its value is bad.
template <typename T, typename Parse>
bool readOption(const ProbeArgs& args, const char* name, T& field, Parse parse, QString* error) {
    const auto text = args.option(QString::fromLatin1(name));
    // A missing option counts as success and leaves the field as the caller set it, which is how
    // defaults survive.
    if (!text) return true;
    const auto value = parse(*text);
    if (!value) {
        *error = QStringLiteral("%1 does not read: %2").arg(QString::fromLatin1(name), *text);
        return false;
    }
    // Reached only after a successful parse, so a bad value never overwrites the field.
    field = *value;
    return true;
}

std::optional<MascotState> parseState(const QString& text) {
    return mascotStateFromName(text.trimmed());
}

std::optional<MascotCharacter> parseCharacter(const QString& text) {
    const QString name = text.trimmed();
    if (name == QLatin1String("boy")) return MascotCharacter::boy;
    if (name == QLatin1String("girl")) return MascotCharacter::girl;
    return std::nullopt;
}

std::optional<MascotLayout> parseLayout(const QString& text) {
    const QString name = text.trimmed();
    if (name == QLatin1String("character")) return MascotLayout::character;
    if (name == QLatin1String("scene")) return MascotLayout::scene;
    return std::nullopt;
}

// HAT,TOP,ACCESSORY by exact names: a typo is refused, not quietly the default.
std::optional<Outfit> parseOutfit(const QString& text) {
    // Empty parts are kept by split, so "a,b" gives two parts and "a,b,c," gives four; both are
    // refused. The count must be checked before the parts are indexed.
    const QStringList parts = text.split(QLatin1Char(','));
    if (parts.size() != 3) return std::nullopt;
    const auto hat = mascotHatFromName(parts[0].trimmed());
    const auto top = mascotTopFromName(parts[1].trimmed());
    const auto accessory = mascotAccessoryFromName(parts[2].trimmed());
    if (!hat || !top || !accessory) return std::nullopt;
    return Outfit(*hat, *top, *accessory);
}

// VISEME,OPENNESS
std::optional<MouthShape> parseMouth(const QString& text) {
    const QStringList parts = text.split(QLatin1Char(','));
    if (parts.size() != 2) return std::nullopt;
    const auto viseme = visemeFromName(parts[0].trimmed());
    const auto openness = parseNumber(parts[1]);
    if (!viseme || !openness) return std::nullopt;
    return MouthShape{*viseme, *openness};
}

// Only these two lower-case words read; "1", "yes" and "True" are all bad values.
std::optional<bool> parseBool(const QString& text) {
    const QString value = text.trimmed();
    if (value == QLatin1String("true")) return true;
    if (value == QLatin1String("false")) return false;
    return std::nullopt;
}

}  // namespace

std::optional<MascotFrame> readFrame(const ProbeArgs& args, QString* error) {
    MascotFrame frame;
    const auto number = [](const QString& text) { return parseNumber(text); };
    // In the nested optionals below, the outer one tells whether the text read and the inner one
    // is the value assigned to the field. A failed parse must therefore return nullopt for the
    // outer one, never an empty inner one, which readOption would take as a good value.
    const auto optionalNumber = [](const QString& text) -> std::optional<std::optional<double>> {
        const auto value = parseNumber(text);
        if (!value) return std::nullopt;
        return std::optional<double>(*value);
    };
    const auto optionalState = [](const QString& text) -> std::optional<std::optional<MascotState>> {
        const auto value = parseState(text);
        if (!value) return std::nullopt;
        return std::optional<MascotState>(*value);
    };
    const auto optionalMouth = [](const QString& text) -> std::optional<std::optional<MouthShape>> {
        const auto value = parseMouth(text);
        if (!value) return std::nullopt;
        return std::optional<MouthShape>(*value);
    };
    // Any text is accepted and kept untrimmed, so this parser cannot fail. An empty sign text is
    // still a present value, unlike leaving the option out.
    const auto text = [](const QString& value) -> std::optional<std::optional<QString>> {
        return std::optional<QString>(value);
    };
    const auto emotion = [](const QString& value) { return mascotEmotionFromName(value.trimmed()); };
    // The && chain stops at the first bad value, so the error names the first bad option in this
    // order, not in the order typed: with both --clock and --state bad, --state is reported. A new
    // option needs a line here and an entry in kFrameOptions.
    const bool ok = readOption(args, "--state", frame.state, parseState, error) &&
                    readOption(args, "--state-time", frame.stateTime, number, error) &&
                    readOption(args, "--clock", frame.clock, number, error) &&
                    readOption(args, "--character", frame.character, parseCharacter, error) &&
                    readOption(args, "--outfit", frame.outfit, parseOutfit, error) &&
                    readOption(args, "--facing", frame.facing, number, error) &&
                    readOption(args, "--layout", frame.layout, parseLayout, error) &&
                    readOption(args, "--sign-text", frame.signText, text, error) &&
                    readOption(args, "--previous", frame.previous, optionalState, error) &&
                    readOption(args, "--previous-time", frame.previousTime, number, error) &&
                    readOption(args, "--blend", frame.blend, number, error) &&
                    readOption(args, "--run-phase", frame.runPhase, optionalNumber, error) &&
                    readOption(args, "--draw-slapped-note", frame.drawSlappedNote, parseBool, error) &&
                    readOption(args, "--emotion", frame.emotion, emotion, error) &&
                    readOption(args, "--emotion-time", frame.emotionTime, optionalNumber, error) &&
                    readOption(args, "--mouth", frame.mouth, optionalMouth, error) &&
                    readOption(args, "--swing", frame.swing, number, error) &&
                    readOption(args, "--squash", frame.squash, number, error);
    // The fields read before the failure are dropped with the frame, so a caller gets a whole
    // frame or nothing.
    if (!ok) return std::nullopt;
    return frame;
}

std::vector<const char*> withFrameOptions(std::initializer_list<const char*> own) {
    // Only the pointers are copied, so the strings in own must outlive the returned list; string
    // literals do.
    std::vector<const char*> options(kFrameOptions);
    options.insert(options.end(), own);
    return options;
}

}  // namespace zivo::probe
