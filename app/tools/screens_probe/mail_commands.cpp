// The mail controller's rules, one sub-command each.
#include "app/assistant/mail_item.h"
#include "app/base/clock.h"
#include "app/mail/mail_room_rules.h"
#include "app/mail/mail_rules.h"
#include "app/mail/mail_settings.h"
#include "app/mail/svg_path.h"
#include "app/tools/screens_probe/screens_arguments.h"

#include <cmath>

namespace zivo::screens_probe {
namespace {

using namespace zivo::mail;

// Returns nullopt with *error set both for a missing argument and for one that does not parse. The
// callers check the argument count first, so they normally meet only the second case.
std::optional<Json> jsonPositional(const ProbeArgs& args, int index, QString* error) {
    if (args.positional.size() <= index) {
        *error = QStringLiteral("missing JSON argument");
        return std::nullopt;
    }
    return jsonArgument(args.positional[index], error);
}

// mail-settings SETTINGS-JSON
int runMailSettings(const ProbeArgs& args) {
    if (args.positional.size() != 1) return fail(QStringLiteral("usage: screens-probe mail-settings SETTINGS-JSON"));
    QString error;
    const auto settings = jsonPositional(args, 0, &error);
    if (!settings) return fail(error);
    const MailSettings read = MailSettings::from(*settings);
    // Prints the settings as MailSettings read them, not the input, so whatever from() fills in or
    // changes shows up here. Two keys differ from their fields: appleEnabled comes from
    // desktopMailEnabled and appleLaunch from desktopMailLaunch.
    printJson(Json{{"pollMinutes", read.pollMinutes},
                   {"notify", read.notify},
                   {"briefing", read.briefing},
                   {"briefingTime", json::fromQString(clockText(read.briefingTime))},
                   {"appleEnabled", read.desktopMailEnabled},
                   {"appleLaunch", read.desktopMailLaunch}});
    return 0;
}

// mail-delivery MAILS-JSON
int runMailDelivery(const ProbeArgs& args) {
    if (args.positional.size() != 1) return fail(QStringLiteral("usage: screens-probe mail-delivery MAILS-JSON"));
    QString error;
    const auto mails = jsonPositional(args, 0, &error);
    if (!mails) return fail(error);
    // An empty list is refused here, so mailDeliveryText gets at least one mail.
    if (!mails->is_array() || mails->empty()) return fail(QStringLiteral("MAILS-JSON must be a list of mails"));
    std::vector<assistant::MailItem> items;
    Json firstNames = Json::array();
    for (const Json& mail : *mails) {
        items.push_back(assistant::MailItem::fromDescribed(mail));
        // Taken from the item just added, so firstNames has one entry per mail in input order.
        firstNames.push_back(json::fromQString(items.back().firstName));
    }
    const assistant::MailDeliveryText text = assistant::mailDeliveryText(items);
    // "title" carries the field called label; the other keys match their names.
    printJson(Json{{"text", json::fromQString(text.text)},
                   {"title", json::fromQString(text.label)},
                   {"single", text.single},
                   {"firstNames", std::move(firstNames)}});
    return 0;
}

// mail-checked --now LOCAL [EPOCH]
int runMailChecked(const ProbeArgs& args) {
    if (args.positional.size() > 1)
        return fail(QStringLiteral("usage: screens-probe mail-checked --now LOCAL [EPOCH]"));
    QString error;
    const auto now = nowFrom(args, &error);
    if (!now) return fail(error);
    // A default Json is null, so leaving EPOCH out and passing null mean the same. Any other JSON
    // value goes to checkedText as it is, without the number check that mail-since makes.
    Json last;
    if (!args.positional.isEmpty()) {
        const auto value = jsonArgument(args.positional[0], &error);
        if (!value) return fail(error);
        last = *value;
    }
    // FixedClock serves only to turn the local --now into the instant that checkedText compares
    // with.
    printJson(Json{{"text", json::fromQString(checkedText(last, FixedClock(*now).nowInstant()))}});
    return 0;
}

// mail-since --now LOCAL [EPOCH]
int runMailSince(const ProbeArgs& args) {
    if (args.positional.size() > 1) return fail(QStringLiteral("usage: screens-probe mail-since --now LOCAL [EPOCH]"));
    QString error;
    const auto now = nowFrom(args, &error);
    if (!now) return fail(error);
    // Stays empty both when EPOCH is left out and when it is null; sinceText then gets no earlier
    // time.
    std::optional<Instant> then;
    if (!args.positional.isEmpty()) {
        const auto value = jsonArgument(args.positional[0], &error);
        if (!value) return fail(error);
        if (!value->is_null()) {
            if (!value->is_number()) return fail(QStringLiteral("EPOCH must be a number of seconds"));
            const double seconds = value->get<double>();
            // The limit protects the conversion below: 1e12 seconds is 1e18 microseconds, which
            // fits the 64-bit maximum of about 9.2e18, whereas casting a double beyond that range
            // is undefined. Writing the test as a negated "less than" also turns away NaN, for
            // which every ordered comparison is false.
            if (!(std::abs(seconds) < 1e12)) return fail(QStringLiteral("EPOCH is out of range"));
            // Fractions of a second survive down to the microsecond: 1.5 becomes 1500000. Anything
            // finer is cut off towards zero.
            then = Instant(Microseconds(qint64(seconds * 1e6)));
        }
    }
    printJson(Json{{"text", json::fromQString(sinceText(then, FixedClock(*now).nowInstant()))}});
    return 0;
}

// mail-act [--last-key KEY] REQUEST-JSON
int runMailAct(const ProbeArgs& args) {
    if (args.positional.size() != 1)
        return fail(QStringLiteral("usage: screens-probe mail-act [--last-key KEY] REQUEST-JSON"));
    QString error;
    const auto request = jsonPositional(args, 0, &error);
    if (!request) return fail(error);
    if (!request->is_object()) return fail(QStringLiteral("REQUEST-JSON must be an object"));
    // The last key is passed as an optional, so actBody can tell a missing --last-key from one
    // that was given.
    printJson(Json{{"body", actBody(*request, args.option(QStringLiteral("--last-key")))}});
    return 0;
}

// mail-account ACCOUNTS-JSON ID
int runMailAccount(const ProbeArgs& args) {
    if (args.positional.size() != 2) return fail(QStringLiteral("usage: screens-probe mail-account ACCOUNTS-JSON ID"));
    QString error;
    const auto accounts = jsonPositional(args, 0, &error);
    if (!accounts) return fail(error);
    const QString& id = args.positional[1];
    // All three values are looked up separately from the same list and ID, so the output shows
    // whether they agree on the account. HexArgb puts alpha first: opaque red prints as
    // "#FFFF0000".
    printJson(Json{{"label", json::fromQString(accountLabel(*accounts, id))},
                   {"index", accountIndex(*accounts, id)},
                   {"color", json::fromQString(accountColor(*accounts, id).name(QColor::HexArgb).toUpper())}});
    return 0;
}

// mail-svg PATH-DATA: each element as [kind, x, y] ("M", "L", "C", and "c" for
// a curve's further points).
int runMailSvg(const ProbeArgs& args) {
    if (args.positional.size() != 1) return fail(QStringLiteral("usage: screens-probe mail-svg PATH-DATA"));
    const QPainterPath path = svgPath(args.positional[0]);
    Json elements = Json::array();
    // Qt stores a cubic curve as three elements: the first control point, marked as the curve,
    // then the second control point and the end point as data. A move to 0,0 followed by a curve
    // through 1,2 and 3,4 to 5,6 prints as M 0 0, C 1 2, c 3 4, c 5 6. A path without elements
    // gives an empty list.
    for (int i = 0; i < path.elementCount(); ++i) {
        const QPainterPath::Element e = path.elementAt(i);
        const char* kind = e.type == QPainterPath::MoveToElement    ? "M"
                           : e.type == QPainterPath::LineToElement  ? "L"
                           : e.type == QPainterPath::CurveToElement ? "C"
                                                                    : "c";
        elements.push_back(Json::array({kind, e.x, e.y}));
    }
    printJson(Json{{"elements", std::move(elements)}});
    return 0;
}

// mail-to TO SUBJECT BODY
int runMailTo(const ProbeArgs& args) {
    if (args.positional.size() != 3) return fail(QStringLiteral("usage: screens-probe mail-to TO SUBJECT BODY"));
    // The three texts are handed over exactly as given, so any escaping in the link is the work of
    // mailtoLink.
    printJson(Json{{"url", json::fromQString(mailtoLink(args.positional[0], args.positional[1], args.positional[2]))}});
    return 0;
}

// These run during static initialization and add the commands to the probe. A new command needs
// its own line here, with any option it reads in the list, as --now and --last-key are.
[[maybe_unused]] const bool settingsRegistered = registerProbeCommand("mail-settings", &runMailSettings);
[[maybe_unused]] const bool deliveryRegistered = registerProbeCommand("mail-delivery", &runMailDelivery);
[[maybe_unused]] const bool sinceRegistered = registerProbeCommand("mail-since", &runMailSince, {"--now"});
[[maybe_unused]] const bool checkedRegistered = registerProbeCommand("mail-checked", &runMailChecked, {"--now"});
[[maybe_unused]] const bool actRegistered = registerProbeCommand("mail-act", &runMailAct, {"--last-key"});
[[maybe_unused]] const bool accountRegistered = registerProbeCommand("mail-account", &runMailAccount);
[[maybe_unused]] const bool svgRegistered = registerProbeCommand("mail-svg", &runMailSvg);
[[maybe_unused]] const bool mailtoRegistered = registerProbeCommand("mail-to", &runMailTo);

}  // namespace
}  // namespace zivo::screens_probe
