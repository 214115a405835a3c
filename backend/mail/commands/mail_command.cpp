/*
 * Turns typed or spoken text into one mail command by matching it against phrase patterns.
 * parseCommand tries the readings in a fixed order: a reading command with an account phrase, the
 * same without one, a command about the current message, a reply, and last the sending of a draft;
 * the first that matches wins. Its Command goes through answerOf, which gives every result the
 * same JSON shape. No conversation state is kept here: the message and the draft that "it" stands
 * for come in through MailContext.
 */
#include "backend/mail/commands/mail_command.h"

#include <algorithm>
#include <array>

#include "backend/text/case_mapping.h"
#include "backend/text/json.h"
#include "backend/text/regex.h"
#include "backend/text/string_ops.h"

namespace zivo::mail {
namespace {

using nlohmann::json;
using text::Regex;

// A non-capturing group, because it is spliced into longer patterns: without the brackets its bars
// would split the pattern around it.
constexpr const char* kMail = R"((?:e-?mails?|mails?|inbox))";
constexpr const char* kPhraseWord = R"([\p{L}\p{N}.@+\-]+)";
// The same words as isAccountWord, so that "my new mail" is not read as an
// account called "new" while "my new work mail" still finds "work".
constexpr const char* kNotAnAccount =
    R"((?!(?:todays|all|new|own|the|last|latest|recent|unread|important)(?![\p{L}\p{N}.@+\-])))";

// Joins the pieces with nothing between them, so each piece has to bring its own \s+ and its own
// alternation bars.
std::string pattern(std::initializer_list<std::string_view> parts) {
    std::string joined;
    for (const std::string_view part : parts) joined += part;
    return joined;
}

// A phrase that says which mail ("my new mail"), not whose.
bool isAccountWord(const std::string& phrase) {
    // The phrase is compared as a whole: "new" is turned down, while "new work" passes as an
    // account.
    static constexpr std::array<std::string_view, 11> kWhichMail{
        "today's", "todays", "all", "new", "own", "the", "last", "latest", "recent", "unread", "important"};
    return std::find(kWhichMail.begin(), kWhichMail.end(), text::lower(phrase)) == kWhichMail.end();
}

// While a command is being built, action holds just the extra fields such as key or query;
// answerOf adds op to it and puts reply beside it.
struct Command {
    std::string op;
    std::string reply;
    json action = json::object();
};

// The commands an account phrase may go with: check, read and summary.
std::optional<Command> readingCommand(const std::string& text) {
    // The question words and "any" are optional in the second alternative, but "new" or
    // "important" must occur at least once. So "new mail" is a check, and "mail" by itself is no
    // command.
    static const Regex check(
        pattern({R"((?:check|refresh)(?:\s+(?:my|the))?\s+)", kMail, R"((?:\s+now)?)",
                 R"(|(?:(?:do\s+i\s+have|have\s+i\s+got|is\s+there|are\s+there)\s+)?(?:any\s+)?)",
                 R"((?:(?:new|important)\s+)+)", kMail, R"((?:\s+today)?)", R"(|any\s+)", kMail,
                 R"(|what(?:['’]s|\s+is)\s+in\s+my\s+inbox)",
                 R"(|(?:did\s+i\s+get|have\s+i\s+got|do\s+i\s+have)(?:\s+any)?(?:\s+new)?\s+)", kMail}),
        Regex::Phrase);
    // The sender sits in one of two groups, depending on the alternative. "read my mail from Ann"
    // fills `sender`; "read the message from Ann" fills `from`, since kMail does not know the word
    // "message".
    static const Regex read(
        pattern({R"((?:read|tell\s+me)(?:\s+me)?(?:\s+out)?(?:\s+(?:my|the))?(?:\s+(?:new|latest|important|last))*\s+)",
                 kMail, R"((?:\s+from\s+(?<sender>.+))?)",
                 R"(|read(?:\s+(?:the|my))?(?:\s+(?:latest|last))?\s+(?:e-?mail|mail|message)\s+from\s+(?<from>.+))"}),
        Regex::Phrase);
    static const Regex summary(
        pattern({R"((?:summari[sz]e|sum\s+up|give\s+me\s+a\s+summary\s+of|brief\s+me\s+on))",
                 R"((?:\s+(?:my|the))?(?:\s+(?:today['’]s|todays))?\s+)", kMail, R"((?:\s+for)?(?:\s+today)?)",
                 R"(|(?:my\s+)?(?:mail|email|inbox)\s+(?:summary|briefing)|what\s+came\s+in\s+today)"}),
        Regex::Phrase);

    if (check.fullMatch(text)) return Command{"check", "Checking your mail…"};
    if (const auto m = read.fullMatch(text)) {
        Command command{"read", "Reading your mail…"};
        const std::string sender = text::strip(m->matched("sender") ? m->str("sender") : m->str("from"));
        // Without a sender, as in "read my mail", the query is left out altogether instead of
        // being sent empty.
        if (!sender.empty()) command.action["query"] = sender;
        return command;
    }
    if (summary.fullMatch(text)) return Command{"summary", "Summing up today’s mail…"};
    return std::nullopt;
}

// Commands about the message last talked about.
std::optional<Command> messageCommand(const std::string& text, const std::string& key) {
    static const Regex markRead(R"(mark\s+(?:it|this|that|(?:this|that|the)\s+e-?mail)(?:\s+as)?\s+read)",
                                Regex::Phrase);
    static const Regex open(R"(open\s+(?:it|this|that|(?:the|this|that)\s+e-?mail))", Regex::Phrase);
    // The trailing words are optional: "remind me about that email tomorrow at 9" passes on
    // "tomorrow at 9", to be read as a time later on.
    static const Regex remind(
        R"(remind\s+me\s+(?:about|of)\s+(?:this|that|the)\s+(?:e-?mail|mail|message)(?:\s+(?<words>.*))?)",
        Regex::Phrase);

    if (markRead.fullMatch(text)) return Command{"mark_read", "Marking it as read…", {{"key", key}}};
    if (open.fullMatch(text)) return Command{"open", "Opening it…", {{"key", key}}};
    if (const auto m = remind.fullMatch(text)) {
        return Command{"remind", "Adding that reminder…", {{"key", key}, {"text", text::strip(m->str("words"))}}};
    }
    return std::nullopt;
}

// `to` is lazy and holds no comma, so it stops at the first place where the rest fits. "reply to
// Ann saying call me with news" gives "Ann" and "call me with news", not a split at "with".
std::optional<Command> draftCommand(const std::string& typed, const MailContext& context) {
    static const Regex draft(R"((?:reply|answer|respond)(?:\s+to)?\s+(?<to>[^,]+?)(?:\s*,\s*|\s+))"
                             R"((?:saying|say|that\s+says|and\s+say|with)\s+(?<body>.+))",
                             Regex::Phrase);
    const auto m = draft.fullMatch(typed);
    if (!m) return std::nullopt;
    const std::string to = text::strip(m->str("to"));
    const std::string said = text::lower(to);
    const bool pointsBack = said == "it" || said == "this" || said == "that";
    // "it", "this" and "that" mean nothing without a current message, so the text is then no
    // command. "them", "him" and "her" still make a draft, with neither key nor query in its
    // action.
    if (pointsBack && !context.key) return std::nullopt;

    Command command{"draft", "Writing the reply…"};
    if (pointsBack || said == "them" || said == "him" || said == "her") {
        if (context.key) command.action["key"] = *context.key;
    } else {
        command.action["query"] = to;
    }
    command.action["text"] = text::stripSpacesAnd(m->str("body"), "\"“”");
    return command;
}

bool isSend(const std::string& text) {
    // A bare "yes" does not match: the word "send" has to be said.
    static const Regex send(R"((?:yes[\s,]+)?(?:send(?:\s+it)?(?:\s+now)?|send\s+the\s+reply|yes\s+send(?:\s+it)?))",
                            Regex::Phrase);
    return send.fullMatch(text).has_value();
}

// kind and op are written last, so they replace entries of the same name in the action.
json answerOf(Command command) {
    command.action["kind"] = "mail";
    command.action["op"] = command.op;
    return json{{"reply", command.reply}, {"app_action", command.action}};
}

}  // namespace

MailContext mailContextOf(const json& context) {
    return MailContext{text::stringMember(context, "key"), text::stringMember(context, "draft")};
}

std::optional<AccountSplit> splitAccount(std::string_view text) {
    const std::string said(text);
    // The account's name comes after the word: "check mail in my outlook account school" gives the
    // phrase "school" and the command "check mail".
    static const Regex accountAtEnd(
        pattern({R"((?<rest>.*)\s+(?:from|in|on|for|of)\s+my\s+)",
                 R"((?:(?:gmail|google|outlook|microsoft|mail|email|e-mail)\s+)?account\s+(?<phrase>)", kPhraseWord,
                 R"())"}),
        Regex::Phrase);
    // Takes one or two words before the closing noun: "read mail from my night classes inbox"
    // gives "night classes".
    static const Regex namedInbox(
        pattern({R"((?<rest>.*)\s+(?:from|in|on|for|of)\s+(?:my|the)\s+(?<phrase>)", kPhraseWord, R"((?:\s+)",
                 kPhraseWord, R"()?)\s+(?:account|inbox|mailbox))"}),
        Regex::Phrase);
    // Cuts the name out of the middle: "check my new work mail" gives "work" and "check my new
    // mail". The lookahead keeps backtracking from handing "new" to the phrase in "my new mail".
    static const Regex myNamedMail(
        pattern({R"(\b(?<my>my\s+)(?<which>(?:(?:new|latest|last|important|unread)\s+)*))", kNotAnAccount,
                 R"((?<phrase>)", kPhraseWord, R"()\s+(?<mail>e-?mails?|mails?|inbox|gmail)(?![\p{L}\p{N}]))"}),
        Regex::Phrase);
    // Needed because myNamedMail wants a name before the mail word, and in "my gmail" there is
    // none.
    static const Regex myGmail(R"(\bmy\s+gmail(?![\p{L}\p{N}]))", Regex::Phrase);

    for (const Regex* atEnd : {&accountAtEnd, &namedInbox}) {
        // A phrase such as "new" in "check mail in my new inbox" is no account, so the search goes
        // on with the next pattern.
        if (const auto m = atEnd->fullMatch(said); m && isAccountWord(m->str("phrase"))) {
            return AccountSplit{m->str("phrase"), text::strip(m->str("rest"))};
        }
    }
    if (const auto m = myNamedMail.search(said)) {
        std::string mail = m->str("mail");
        // kMail does not match "gmail", so the remaining command needs the plain word to be
        // recognised.
        if (text::lower(mail) == "gmail") mail = "mail";
        return AccountSplit{m->str("phrase"),
                            said.substr(0, m->begin()) + m->str("my") + m->str("which") + mail + said.substr(m->end())};
    }
    if (const auto m = myGmail.search(said)) {
        return AccountSplit{"gmail", said.substr(0, m->begin()) + "my mail" + said.substr(m->end())};
    }
    return std::nullopt;
}

std::optional<json> parseCommand(std::string_view cleaned, const MailContext& context) {
    // Two forms are kept: the reply is parsed from `typed`, so its body keeps its closing "?", "."
    // or "!", while the other commands match without them.
    const std::string typed = text::strip(cleaned);
    const std::string trimmed = text::stripRightSpacesAnd(typed, "?.!");

    // A split counts only if what remains is a reading command. "reply to Ann saying check my work
    // mail" also splits, but then falls through to draftCommand with its text whole.
    if (const auto split = splitAccount(trimmed)) {
        if (auto command = readingCommand(split->command)) {
            command->action["account"] = split->phrase;
            // Gives "Checking your work mail…"; the summary's reply does not hold "your mail" and
            // stays as it is.
            command->reply = text::replaceAll(command->reply, "your mail", "your " + split->phrase + " mail");
            return answerOf(std::move(*command));
        }
    }
    if (auto command = readingCommand(trimmed)) return answerOf(std::move(*command));
    if (context.key) {
        if (auto command = messageCommand(trimmed, *context.key)) return answerOf(std::move(*command));
    }
    if (auto command = draftCommand(typed, context)) return answerOf(std::move(*command));
    // The spoken phrase is itself the confirmation, hence `confirmed`. Without a waiting draft,
    // "send it" is no mail command.
    if (context.draft && isSend(trimmed)) {
        return answerOf(Command{"send", "Sending your reply…", {{"draft", *context.draft}, {"confirmed", true}}});
    }
    return std::nullopt;
}

}  // namespace zivo::mail
