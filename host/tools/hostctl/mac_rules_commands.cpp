// Desktop control's pure decisions, one sub-command each.
#include "app/tools/probe/probe_command.h"
#include "host/services/desktop_control/rules/app_names.h"
#include "host/services/desktop_control/rules/brightness_plan.h"
#include "host/services/desktop_control/rules/clamp.h"
#include "host/services/desktop_control/rules/folders.h"
#include "host/services/desktop_control/rules/mac_action_strings.h"
#include "host/services/desktop_control/rules/shortcuts.h"
#include "host/services/desktop_control/rules/status_sentences.h"
#include "host/services/desktop_control/rules/type_chunks.h"
#include "host/services/desktop_control/rules/volume_script.h"
#include "host/services/desktop_control/rules/web_address.h"
#include "host/services/desktop_control/xdg_entries.h"
#include "host/tools/hostctl/hostctl_inputs.h"
#include "testing/channels/encodable_json.h"

#include <QDir>

namespace zivo::hostctl {
namespace {

using namespace host::desktop_control;
using json::fromQString;
using probe::fail;
using probe::printJson;
using probe::ProbeArgs;

// The search page's host unless a setting says otherwise.
const QString kSearchHost = QStringLiteral("www.google.com");

// Nullopt covers no argument as well as two or more, so a text with spaces must arrive as one
// argument. An empty argument still counts as a text.
std::optional<QString> onlyText(const ProbeArgs& args) {
    if (args.positional.size() != 1) return std::nullopt;
    return args.positional.first();
}

// Null keeps "no text" apart from an empty text, which prints as "".
Json textOrNull(const std::optional<QString>& text) {
    return text ? fromQString(*text) : Json(nullptr);
}

// Starting from Json::array() makes an empty list print as [], where a default Json would print as
// null.
Json texts(const QStringList& list) {
    Json out = Json::array();
    for (const QString& text : list) out.push_back(fromQString(text));
    return out;
}

// A JSON object, or none for anything else.
std::optional<Json> objectArgument(const ProbeArgs& args) {
    const auto text = onlyText(args);
    // A wrong argument count, text that gives no JSON value and JSON of another type all end as
    // nullopt, so callers need only one usage message.
    const auto value = text ? jsonOf(*text) : std::nullopt;
    if (!value || !value->is_object()) return std::nullopt;
    return value;
}

// Only a JSON string counts: {"ssid": 5} gives nullopt, not "5".
std::optional<QString> textMember(const Json& map, const char* name) {
    const Json& value = json::member(map, name);
    if (!value.is_string()) return std::nullopt;
    return json::toQString(value);
}

// Takes any JSON value, a bare null included, because the test is whether jsonOf gave a value and
// not what type it has. The value goes through macActionStrings and comes back as JSON, which
// shows that step by itself; brightness runs the same step before it plans.
int strings(const ProbeArgs& args) {
    const auto text = onlyText(args);
    const auto value = text ? jsonOf(*text) : std::nullopt;
    if (!value) return fail(QStringLiteral("strings takes one JSON value"));
    const engine::EncodableMap map = host::macActionStrings(zivo::testing::fromJson(*value));
    printJson({{"map", zivo::testing::toJson(map)}});
    return 0;
}

// Fails only on a wrong argument count. A query that searchAddress gives no address for is a
// normal answer, printed as a null url with return value 0.
int searchUrl(const ProbeArgs& args) {
    const auto query = onlyText(args);
    if (!query) return fail(QStringLiteral("search-url takes one query"));
    const auto address = searchAddress(*query, kSearchHost);
    // FullyEncoded prints spaces and non-ASCII letters percent-encoded; toString's default form
    // would decode some of them for reading.
    printJson({{"url", address ? fromQString(address->toString(QUrl::FullyEncoded)) : Json(nullptr)}});
    return 0;
}

int webAddress(const ProbeArgs& args) {
    const auto text = onlyText(args);
    if (!text) return fail(QStringLiteral("web-address takes one text"));
    const auto address = webAddressOf(*text);
    // The left side must come first: it keeps isNormalWebAddress from dereferencing an empty
    // address.
    const bool valid = address && isNormalWebAddress(*address);
    // The reply is built from the text as typed, not from the parsed address, and only when the
    // address is valid.
    printJson({{"valid", valid}, {"reply", valid ? fromQString(openedReply(*text)) : Json(nullptr)}});
    return 0;
}

// Needs --home as well as the value, so the caller's own home folder is never picked silently.
int folder(const ProbeArgs& args) {
    const auto value = onlyText(args);
    const auto home = args.option(QStringLiteral("--home"));
    if (!value || !home) return fail(QStringLiteral("folder takes one value and --home DIR"));
    // XDG_DATA_HOME wins over --home when it is set. With --home /tmp/h and the variable unset,
    // the data folder is /tmp/h/.local/share.
    const QString dataHome =
        qEnvironmentVariable("XDG_DATA_HOME", QDir(*home).filePath(QStringLiteral(".local/share")));
    // The same precedence holds here, and this folder decides which user-dirs text is read. A run
    // meant to stay inside a scratch home needs both variables unset or pointed there.
    const QString configHome = qEnvironmentVariable("XDG_CONFIG_HOME", QDir(*home).filePath(QStringLiteral(".config")));
    const auto place = folderPlace(*value, *home, dataHome, userDirsText(configHome));
    // A value that names no folder prints a null path and no name member, which tells it apart
    // from a known folder without a path below.
    if (!place) {
        printJson({{"path", nullptr}});
        return 0;
    }
    // A folder the desktop has none of keeps its name and no path.
    printJson({{"name", fromQString(place->name)}, {"path", textOrNull(place->path)}});
    return 0;
}

// Looks the phrase up with shortcutFor and prints the whole row, so the key code and its X11
// counterpart can be checked against each other in one line.
int shortcut(const ProbeArgs& args) {
    const auto phrase = onlyText(args);
    if (!phrase) return fail(QStringLiteral("shortcut takes one phrase"));
    const auto row = shortcutFor(*phrase);
    // An unknown phrase is an answer, not a usage error: keyCode is null and the other members are
    // left out.
    if (!row) {
        printJson({{"keyCode", nullptr}});
        return 0;
    }
    printJson({{"keyCode", row->keyCode},
               {"modifiers", row->modifiers},
               {"x11", {{"keysym", fromQString(row->x11.keysym)}, {"modifiers", texts(row->x11.modifiers)}}}});
    return 0;
}

int typeChunksCommand(const ProbeArgs& args) {
    const auto text = onlyText(args);
    if (!text) return fail(QStringLiteral("type-chunks takes one text"));
    Json units = Json::array();
    // Prints the length of each chunk instead of its text. QString::size() counts UTF-16 units, so
    // an emoji outside the basic plane adds 2.
    for (const QString& chunk : typeChunks(*text)) units.push_back(chunk.size());
    printJson({{"chunks", units}});
    return 0;
}

int clampCommand(const ProbeArgs& args) {
    const bool absent = args.flag(QStringLiteral("--absent"));
    // Index of LOW. With --absent there is no TEXT, so LOW and HIGH sit at 0 and 1 and two
    // arguments are expected; otherwise they sit at 1 and 2 and three are expected.
    const qsizetype bounds = absent ? 0 : 1;
    if (args.positional.size() != bounds + 2) return fail(QStringLiteral("clamp takes [--absent] TEXT LOW HIGH"));
    const auto low = numberOf(args.positional[bounds]);
    const auto high = numberOf(args.positional[bounds + 1]);
    // Equal bounds pass; only LOW above HIGH is refused. The two null checks must stay first,
    // since the comparison dereferences both.
    if (!low || !high || *low > *high) return fail(QStringLiteral("clamp's LOW and HIGH are numbers, LOW first"));
    // --absent passes no text at all, a case that an empty TEXT argument could not express.
    const std::optional<QString> text = absent ? std::nullopt : std::optional(args.positional[0]);
    const auto value = clamp(text, *low, *high);
    printJson({{"value", value ? Json(*value) : Json(nullptr)}});
    return 0;
}

int volumeScriptCommand(const ProbeArgs& args) {
    if (args.positional.isEmpty() || args.positional.size() > 2) {
        return fail(QStringLiteral("volume-script takes an action and an optional level"));
    }
    // Stays empty when only the action is given, so volumeScript can tell "no level" from level 0.
    std::optional<long long> level;
    if (args.positional.size() == 2) {
        bool ok = false;
        level = args.positional[1].toLongLong(&ok);
        // toLongLong returns 0 on failure, so without this check "abc" or a number too large for
        // 64 bits would pass as level 0. A negative number does parse and goes on to volumeScript.
        if (!ok) return fail(QStringLiteral("volume-script's level is a whole number"));
    }
    printJson({{"script", textOrNull(volumeScript(args.positional[0], level))}});
    return 0;
}

int volumeParse(const ProbeArgs& args) {
    const auto text = onlyText(args);
    if (!text) return fail(QStringLiteral("volume-parse takes one text"));
    const auto reading = parseVolume(*text);
    // Text that holds no reading prints a null level and leaves muted out, instead of reporting a
    // mute state nobody read.
    if (!reading) {
        printJson({{"level", nullptr}});
        return 0;
    }
    printJson({{"level", reading->level}, {"muted", reading->muted}});
    return 0;
}

int brightness(const ProbeArgs& args) {
    const auto action = objectArgument(args);
    if (!action) return fail(QStringLiteral("brightness-plan takes a JSON object"));
    // The plan is made from the map macActionStrings returns, not from the JSON itself, so this
    // covers both steps in sequence.
    const engine::EncodableMap map = host::macActionStrings(zivo::testing::fromJson(*action));
    const auto text = [&map](const char* key) -> std::optional<QString> {
        const engine::EncodableValue* value = map.find(QString::fromLatin1(key));
        // A key that is not in the map and a value that is not a string look the same to
        // brightnessPlan: no text.
        if (!value || !value->asString()) return std::nullopt;
        return *value->asString();
    };
    const auto plan = brightnessPlan(text("direction"), text("steps"), true);
    // The plan holds either a refusal text or a BrightnessPlan. The refusal has to be handled
    // first, because std::get below throws if the text is what is held. A refusal is a valid
    // answer and returns 0.
    if (const auto* refusal = std::get_if<QString>(&plan)) {
        printJson({{"refusal", fromQString(*refusal)}});
        return 0;
    }
    const BrightnessPlan& p = std::get<BrightnessPlan>(plan);
    Json data1 = Json::array();
    for (const BrightnessKeyEvent& event : p.events) data1.push_back(event.data1());
    printJson({{"steps", p.steps}, {"data1", data1}});
    return 0;
}

// JSON null stands for no reading at all and reaches batteryText as nullopt. An empty object is
// different: it becomes a PowerSource with nothing known, and batteryReading decides what that
// yields.
int batteryTextCommand(const ProbeArgs& args) {
    const auto text = onlyText(args);
    const auto value = text ? jsonOf(*text) : std::nullopt;
    if (!value || !(value->is_object() || value->is_null())) {
        return fail(QStringLiteral("battery-text takes a JSON object or null"));
    }
    std::optional<BatteryReading> reading;
    if (value->is_object()) {
        const auto integer = [&](const char* name) -> std::optional<long long> {
            const Json& member = json::member(*value, name);
            // Only numbers written as integers count: 80 is taken, while 80.0 is a floating-point
            // value in JSON and reads as unknown.
            if (!member.is_number_integer()) return std::nullopt;
            return member.get<long long>();
        };
        const auto flag = [&](const char* name) -> std::optional<bool> {
            const Json& member = json::member(*value, name);
            if (!member.is_boolean()) return std::nullopt;
            return member.get<bool>();
        };
        // The initialiser goes by position, so it must follow PowerSource's member order. A
        // missing plugged becomes false, whereas charging and full stay unknown when they are not
        // booleans.
        reading = batteryReading(PowerSource{integer("current"), integer("max"), flag("plugged").value_or(false),
                                             flag("charging"), flag("full"), integer("timeToEmpty")});
    }
    printJson({{"text", textOrNull(batteryText(reading, args.flag(QStringLiteral("--short"))))}});
    return 0;
}

int sizeCommand(const ProbeArgs& args) {
    const auto text = onlyText(args);
    bool ok = false;
    // With no usable argument, ok keeps its initial false, so one check covers a wrong argument
    // count and a text such as "1.5". Negative numbers parse and are passed on.
    const qint64 bytes = text ? text->toLongLong(&ok) : 0;
    if (!ok) return fail(QStringLiteral("size takes a whole number of bytes"));
    printJson({{"text", fromQString(size(bytes))}});
    return 0;
}

int networkTextCommand(const ProbeArgs& args) {
    const auto state = objectArgument(args);
    if (!state) return fail(QStringLiteral("network-text takes a JSON object"));
    // Only a literal true counts. A missing member, 1 or "true" compares unequal and gives false.
    const auto flag = [&](const char* name) { return json::member(*state, name) == Json(true); };
    // Filled by position: several members are plain booleans, so swapping two of them would still
    // compile and give a wrong sentence. A missing ssid becomes an empty text.
    printJson({{"text", fromQString(networkText({flag("interface"), flag("powered"),
                                                 textMember(*state, "ssid").value_or(QString()), flag("wired"),
                                                 flag("online")}))}});
    return 0;
}

int runningText(const ProbeArgs& args) {
    const auto text = onlyText(args);
    const auto value = text ? jsonOf(*text) : std::nullopt;
    // An empty list is accepted and handed on, so the sentence for no running apps can be printed
    // too.
    if (!value || !value->is_array()) return fail(QStringLiteral("running-text takes a JSON list of names"));
    QStringList names;
    for (const Json& name : *value) {
        // One entry that is not a string refuses the whole list; skipping it would print a
        // sentence about fewer apps than were given.
        if (!name.is_string()) return fail(QStringLiteral("running-text takes a JSON list of names"));
        names.push_back(json::toQString(name));
    }
    printJson({{"text", fromQString(runningAppsText(names))}});
    return 0;
}

int hideKey(const ProbeArgs& args) {
    const auto text = onlyText(args);
    if (!text) return fail(QStringLiteral("hide-key takes one text"));
    // Without a match both members are still printed, as nulls, so the output keeps the same
    // shape.
    const auto match = hideMatchKey(*text);
    printJson({{"key", match ? fromQString(match->key) : Json(nullptr)},
               {"display", match ? fromQString(match->display) : Json(nullptr)}});
    return 0;
}

int appQueryCommand(const ProbeArgs& args) {
    const auto text = onlyText(args);
    if (!text) return fail(QStringLiteral("app-query takes one text"));
    // A text that appQuery finds no query in prints a null q.
    printJson({{"q", textOrNull(appQuery(*text))}});
    return 0;
}

// The constant exists only so that its initialiser runs during static initialisation, which puts
// the commands in place before main calls runProbe. The third argument lists options read with a
// value, such as --home, and the fourth lists bare flags, such as --absent.
const bool macRulesCommandsRegistered = [] {
    probe::registerProbeCommand("strings", &strings);
    probe::registerProbeCommand("search-url", &searchUrl);
    probe::registerProbeCommand("web-address", &webAddress);
    probe::registerProbeCommand("folder", &folder, {"--home"});
    probe::registerProbeCommand("shortcut", &shortcut);
    probe::registerProbeCommand("type-chunks", &typeChunksCommand);
    probe::registerProbeCommand("clamp", &clampCommand, {}, {"--absent"});
    probe::registerProbeCommand("volume-script", &volumeScriptCommand);
    probe::registerProbeCommand("volume-parse", &volumeParse);
    probe::registerProbeCommand("brightness-plan", &brightness);
    probe::registerProbeCommand("battery-text", &batteryTextCommand, {}, {"--short"});
    probe::registerProbeCommand("size", &sizeCommand);
    probe::registerProbeCommand("network-text", &networkTextCommand);
    probe::registerProbeCommand("running-text", &runningText);
    probe::registerProbeCommand("hide-key", &hideKey);
    probe::registerProbeCommand("app-query", &appQueryCommand);
    return true;
}();

}  // namespace
}  // namespace zivo::hostctl
