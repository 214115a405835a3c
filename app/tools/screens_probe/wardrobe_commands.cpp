/*
 * Adds two sub-commands to the probe: one tells whether a wardrobe piece or look is unlocked at a
 * given moment, the other prints the line for wearing a look. Each handler checks its arguments,
 * asks the wardrobe functions and prints one JSON object, or returns through fail with a message.
 * Registration at the bottom ties the handlers to their names.
 */
#include "app/my_buddy/buddy_screen_wording.h"
#include "app/my_buddy/wardrobe_looks.h"
#include "app/tools/screens_probe/screens_arguments.h"

namespace zivo::screens_probe {
namespace {

using namespace zivo::my_buddy;

// The label of a piece by its name: a hat, then a top, then an accessory
// (the names "party" and "football" are the hat's and the top's).
std::optional<QString> pieceLabel(const QString& name) {
    if (const auto hat = buddy::mascotHatFromName(name)) return buddy::label(*hat);
    if (const auto top = buddy::mascotTopFromName(name)) return buddy::label(*top);
    if (const auto accessory = buddy::mascotAccessoryFromName(name)) return buddy::label(*accessory);
    return std::nullopt;
}

// wardrobe-lock --now LOCAL [--birthday YYYY-MM-DD] NAME | look:KEY
int runWardrobeLock(const ProbeArgs& args) {
    if (args.positional.size() != 1)
        return fail(
            QStringLiteral("usage: screens-probe wardrobe-lock --now LOCAL [--birthday YYYY-MM-DD] NAME|look:KEY"));
    QString error;
    const auto now = nowFrom(args, &error);
    if (!now) return fail(error);
    // Stays as default-constructed when the option is not given.
    buddy::Birthday birthday;
    if (const auto text = args.option(QStringLiteral("--birthday"))) {
        // Midnight is appended so that the date-time parser can read a plain date; just the date
        // part is kept.
        const auto day = LocalDateTime::parse(*text + QStringLiteral("T00:00"));
        if (!day) return fail(QStringLiteral("--birthday is a date YYYY-MM-DD, not ") + *text);
        birthday = day->date();
    }
    const QString& name = args.positional.first();
    Json out = Json::object();
    if (name.startsWith(QLatin1String("look:"))) {
        const auto look = wardrobeLook(name.mid(5));
        if (!look) return fail(QStringLiteral("no look has the key ") + name.mid(5));
        const auto lock = lockForLook(*look, *now, birthday);
        out["unlocked"] = !lock.has_value();
        out["lock"] = lock ? json::fromQString(*lock) : Json(nullptr);
        // Set to null so that looks and pieces print the same three members.
        out["chip"] = nullptr;
    } else {
        // An unknown piece name is not refused as an unknown look is: it has no label, so its chip
        // is null and the exit code is still 0.
        const auto lock = lockFor(name, *now, birthday);
        const auto label = pieceLabel(name);
        out["unlocked"] = !lock.has_value();
        out["lock"] = lock ? json::fromQString(*lock) : Json(nullptr);
        out["chip"] = label ? json::fromQString(chipText(*label, lock)) : Json(nullptr);
    }
    printJson(out);
    return 0;
}

// wearing LOOK-KEY
int runWearing(const ProbeArgs& args) {
    if (args.positional.size() != 1) return fail(QStringLiteral("usage: screens-probe wearing LOOK-KEY"));
    const auto look = wardrobeLook(args.positional.first());
    if (!look) return fail(QStringLiteral("no look has the key ") + args.positional.first());
    Json out = Json::object();
    out["text"] = json::fromQString(wearingLine(look->outfit));
    printJson(out);
    return 0;
}

// The variable exists for its initializer, which registers the command during static
// initialization, before the handler can be looked up by name.
[[maybe_unused]] const bool lockRegistered =
    registerProbeCommand("wardrobe-lock", &runWardrobeLock, {"--now", "--birthday"});
[[maybe_unused]] const bool wearingRegistered = registerProbeCommand("wearing", &runWearing);

}  // namespace
}  // namespace zivo::screens_probe
