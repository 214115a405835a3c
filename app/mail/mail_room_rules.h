#pragma once

// What the mail room decides without drawing anything: how long ago mail was
// checked, which accounts can be filtered, which mails a filter shows, the
// readings of the room's fields and settings, and the line about the desktop
// mail program's access.

#include "app/base/json_value.h"
#include "app/base/local_date_time.h"

#include <QString>

#include <optional>

namespace zivo::mail {

// "not yet" without a time; else by whole minutes: "just now" under one
// (also for a time ahead of now), "5 min ago" up to 59, then "2 h ago".
QString sinceText(std::optional<Instant> then, Instant now);

// The accounts the room can filter by, in the list's order: every account
// whose kind is not "apple", and the desktop mail program's account while
// that source is on.
Json mailSources(const Json& accounts, bool desktopMailEnabled);

// The filter as it stands after the sources changed: none once no source
// has its id any more.
std::optional<QString> keptFilter(const std::optional<QString>& filter, const Json& sources);

// The mails a filter shows: all without one, else those of that account.
Json shownMails(const Json& mails, const std::optional<QString>& filter);

// The port field's number: the trimmed text read as a whole number, 993 when
// it does not read.
int portOf(const QString& field);

// A setting made whole by dropping its fraction; `fallback` when it is not a
// number.
int wholeSetting(const Json& settings, const char* key, int fallback);

// "AI sorted N of CAP emails today. Off: rules only." from a mail state.
QString aiSortedLine(const Json& state);

// The choices of the settings' "AI limit a day:" and "Check every:" rows.
inline constexpr int kAiCaps[] = {50, 150, 500};
inline constexpr int kPollChoices[] = {2, 3, 4, 5};

// What the room says about Zivo's access to the desktop mail program for
// the permission state the host reported, and the button beside it.
enum class MailAccessButton { none, allow, openSettings };
struct MailAccess {
    QString line;
    MailAccessButton button = MailAccessButton::none;
};
MailAccess mailAccessOf(const QString& state);

// The tooltip of an account's dot and chip: its address (for an account not
// listed, the part of the id after its last ":"), led by its label and " · "
// when the label is not the address.
QString accountTip(const Json& accounts, const QString& id);

}  // namespace zivo::mail
