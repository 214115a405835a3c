// The mail bridge's pure rules one call at a time: quoting, the three
// scripts and the reading of a fetch output.
#include "app/tools/probe/probe_command.h"
#include "host/services/mail/rules/zivo_mail_script.h"
#include "host/tools/hostctl/hostctl_inputs.h"

#include <cmath>
#include <iostream>
#include <iterator>
#include <string>

namespace zivo::hostctl {
namespace {

using json::fromQString;
using json::toQString;
using probe::fail;
using probe::printJson;
using probe::ProbeArgs;
namespace script = host::mail::script;

int mailQuote(const ProbeArgs& args) {
    if (args.positional.size() != 1) return fail(QStringLiteral("mail-quote takes one TEXT"));
    // Shows the quoting alone, without a script around it.
    printJson({{"quoted", fromQString(script::quote(args.positional[0]))}});
    return 0;
}

int mailScript(const ProbeArgs& args) {
    const QStringList& p = args.positional;
    // value(0) gives an empty text when there are no arguments, where p[0] would be out of range.
    // The call then matches no branch and reaches the usage message at the end.
    const QString kind = p.value(0);
    // The argument count is part of each branch's condition, so a known kind with the wrong count
    // also ends at the common usage message.
    if (kind == QLatin1String("fetch") && p.size() == 4) {
        const auto known = jsonOf(p[1]);
        const auto limit = numberOf(p[2]);
        const auto details = numberOf(p[3]);
        if (!known || !known->is_array() || !limit || !details) {
            return fail(QStringLiteral("mail-script fetch takes KNOWN-JSON LIMIT DETAILS"));
        }
        QStringList ids;
        for (const Json& id : *known) {
            if (!id.is_string()) return fail(QStringLiteral("mail-script fetch's known ids are texts"));
            ids.push_back(toQString(id));
        }
        // Limits the number before the cast, because converting a double outside int's range is
        // undefined. 1e12 becomes 1000000000, and 2.9 is cut to 2.
        const auto whole = [](double n) { return static_cast<int>(std::clamp(n, -1e9, 1e9)); };
        printJson({{"script", fromQString(script::fetch(ids, whole(*limit), whole(*details)))}});
        return 0;
    }
    if (kind == QLatin1String("mark-read") && p.size() == 2) {
        printJson({{"script", fromQString(script::markRead(p[1]))}});
        return 0;
    }
    // The last argument must be exactly true or false, so a typing slip is refused instead of
    // being read as false.
    if (kind == QLatin1String("reply") && p.size() == 4 &&
        (p[3] == QLatin1String("true") || p[3] == QLatin1String("false"))) {
        printJson({{"script", fromQString(script::reply(p[1], p[2], p[3] == QLatin1String("true")))}});
        return 0;
    }
    return fail(
        QStringLiteral("mail-script takes fetch KNOWN-JSON LIMIT DETAILS, mark-read ID or reply ID BODY true|false"));
}

int mailParse(const ProbeArgs& args) {
    const auto nowText = args.option(QStringLiteral("--now"));
    const auto now = nowText ? numberOf(*nowText) : std::nullopt;
    // Checked before standard input is read, so a wrong call fails at once instead of waiting for
    // input. The bound keeps the milliseconds below within 64 bits.
    if (!now || std::abs(*now) > 1e11 || !args.positional.isEmpty())
        return fail(QStringLiteral("mail-parse takes --now EPOCH and the output on standard input"));
    // The extra parentheses around the first iterator keep this from being parsed as a function
    // declaration. Stream-buffer iterators also keep whitespace and line breaks, which >> would
    // skip.
    const std::string input((std::istreambuf_iterator<char>(std::cin)), std::istreambuf_iterator<char>());
    // The input bytes are taken as UTF-8. The given time, converted to milliseconds, replaces the
    // clock, so the same input and --now can be parsed again under the same conditions.
    const auto parsed = script::parse(QString::fromStdString(input),
                                      QDateTime::fromMSecsSinceEpoch(static_cast<qint64>(*now * 1000), Qt::UTC));
    // The list of addresses belongs to the whole output; each message below also carries a me text
    // of its own.
    Json me = Json::array();
    for (const QString& address : parsed.me) me.push_back(fromQString(address));
    Json messages = Json::array();
    for (const auto& m : parsed.messages) {
        Json to = Json::array();
        for (const QString& address : m.to) to.push_back(fromQString(address));
        // Every field is printed, empty ones included, so each message has the same members.
        messages.push_back({{"id", fromQString(m.id)},
                            {"read", m.read},
                            {"date", m.date},
                            {"subject", fromQString(m.subject)},
                            {"sender", fromQString(m.sender)},
                            {"to", to},
                            {"account", fromQString(m.account)},
                            {"headers", fromQString(m.headers)},
                            {"snippet", fromQString(m.snippet)},
                            {"me", fromQString(m.me)}});
    }
    printJson({{"me", me}, {"messages", messages}});
    return 0;
}

// Runs before main, as the constant's initialiser. Only mail-parse reads an option, so only it
// names one.
const bool mailRulesCommandsRegistered = [] {
    probe::registerProbeCommand("mail-quote", &mailQuote);
    probe::registerProbeCommand("mail-script", &mailScript);
    probe::registerProbeCommand("mail-parse", &mailParse, {"--now"});
    return true;
}();

}  // namespace
}  // namespace zivo::hostctl
