#pragma once

// What the assistant turn needs of other subjects of the home window, each
// behind a small interface until its subject lands: the memory commands, the
// mail under discussion, the app's own actions, the buddy's presence, the
// preferences, the reminders and the buddy's cloud voice.

#include "app/base/json_value.h"

#include <QCoro/QCoroTask>
#include <QString>
#include <QStringList>

#include <optional>

namespace zivo::assistant {

// The local memory commands answered before the backend is asked.
class MemoryCommands {
public:
    virtual ~MemoryCommands() = default;
    virtual bool isMemoryCommand(const QString& text) const = 0;
    // The spoken answer, or nothing when the text is not a memory command.
    virtual QCoro::Task<std::optional<QString>> memoryAnswer(QString text) = 0;
};

// The mail controller's `context`: the mail under discussion and a held draft.
class MailContextSource {
public:
    virtual ~MailContextSource() = default;
    virtual std::optional<Json> context() const = 0;
};

// The app's own actions (reminders, mail, settings): an outcome map with
// `success` and `message` for every action, never a failure for a refusal.
class AppActions {
public:
    virtual ~AppActions() = default;
    virtual QCoro::Task<Json> perform(Json action) = 0;
};

// The buddy's voice presence, told how a spoken answer went.
class BuddyPresenceSink {
public:
    virtual ~BuddyPresenceSink() = default;
    virtual void answeredSilently(const QString& reply) = 0;
    virtual void failed() = 0;
};

// The app's stored preferences, read synchronously.
class PreferenceReader {
public:
    virtual ~PreferenceReader() = default;
    virtual std::optional<bool> boolValue(const QString& key) const = 0;
};

// The open reminders' titles a request carries.
class ReminderTitles {
public:
    virtual ~ReminderTitles() = default;
    virtual QStringList openTitles() const = 0;
};

// The buddy's cloud voice: its identifier and its gender ("male", "female").
class CloudVoiceChoice {
public:
    virtual ~CloudVoiceChoice() = default;
    virtual QString voiceChoice() const = 0;
    virtual QString gender() const = 0;
};

}  // namespace zivo::assistant
