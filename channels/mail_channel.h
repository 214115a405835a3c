#pragma once

// The `zivo/mail` channel between the host's mail bridge and the app: the
// app's mail controller asks the host to fetch the desktop mail program's
// inbox, act on one of its messages, open links and come back to the front.
// A host without the bridge answers every call with not-implemented.
namespace zivo::channels::mail {

inline constexpr const char* kName = "zivo/mail";

// Methods the app calls on the host.
namespace host_method {
// No arguments; answers {running, installed}.
inline constexpr const char* kStatus = "status";
// {known, limit, launch}; answers {running, messages} with `me` when the
// inbox was read, or with `error` when there is a sentence of why not.
inline constexpr const char* kFetch = "fetch";
// {id}; answers {ok, error}, or {ok} false alone for an id it will not act on.
inline constexpr const char* kMarkRead = "markRead";
// {id}; answers whether the message opened.
inline constexpr const char* kOpen = "open";
// {url} (https, mailto or message); answers whether it opened.
inline constexpr const char* kOpenUrl = "openURL";
// No arguments; brings the assistant back to the front; answers true.
inline constexpr const char* kActivate = "activate";
// No arguments; opens the mail program; answers whether it runs.
inline constexpr const char* kOpenMail = "openMail";
// {id, body, send, confirmed}; answers {ok, sent, error}, or {ok} false alone
// for arguments it will not act on. Sends only when both send and confirmed
// are true, else opens a draft.
inline constexpr const char* kReply = "reply";
}  // namespace host_method

namespace key {
inline constexpr const char* kKnown = "known";
inline constexpr const char* kLimit = "limit";
inline constexpr const char* kLaunch = "launch";
inline constexpr const char* kRunning = "running";
inline constexpr const char* kInstalled = "installed";
inline constexpr const char* kError = "error";
inline constexpr const char* kMessages = "messages";
inline constexpr const char* kId = "id";
inline constexpr const char* kOk = "ok";
inline constexpr const char* kUrl = "url";
inline constexpr const char* kBody = "body";
inline constexpr const char* kSend = "send";
inline constexpr const char* kConfirmed = "confirmed";
inline constexpr const char* kSent = "sent";
// The fetched answer's own addresses; in one of its messages, the first own
// address known when the message was read.
inline constexpr const char* kMe = "me";
// One fetched message's fields besides its id.
inline constexpr const char* kRead = "read";
inline constexpr const char* kDate = "date";
inline constexpr const char* kSubject = "subject";
inline constexpr const char* kSender = "sender";
inline constexpr const char* kTo = "to";
inline constexpr const char* kAccount = "account";
inline constexpr const char* kHeaders = "headers";
inline constexpr const char* kSnippet = "snippet";
}  // namespace key

// How many inbox messages a fetch asks for unless told otherwise.
inline constexpr int kDefaultFetchLimit = 30;

}  // namespace zivo::channels::mail
