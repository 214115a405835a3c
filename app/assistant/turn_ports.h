#pragma once

// What the home window's view state needs of other subjects, each behind a
// small interface until its subject lands: the memory and mail rooms'
// controllers, the buddy's presence, the preferences, the buddy's cloud voice
// and the dialogs only the window's widgets can show.

#include "app/assistant/mail_item.h"
#include "app/base/json_value.h"
#include "app/base/local_date_time.h"
#include "app/buddy_stage/voice_snapshot.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <optional>
#include <vector>

namespace zivo::assistant {

// A local memory command, as the memory room's parser reads it.
struct MemoryCommand {
    enum class Kind { tasks, decide, remindItem, pause, resume };
    Kind kind = Kind::tasks;
    QString topic;     // decide: what was decided about
    int position = 0;  // remindItem: 0 for the first point ... 4 for the fifth, -1 for the last

    friend bool operator==(const MemoryCommand&, const MemoryCommand&) = default;
};

// One utterance not addressed to the assistant, as Memory keeps it.
struct HeardSegment {
    QString text;
    std::optional<QString> app;
    std::optional<double> confidence;
    std::optional<LocalDateTime> start;
    std::optional<LocalDateTime> end;
    std::optional<bool> onDevice;
    // What the buddy said in the last 30 s: Memory drops an echo of it.
    QString recentSpeech;
};

// The memory room's controller and its helpers, as the assistant uses them.
// Memory items and answers are the backend's maps.
class MemoryControllerApi {
public:
    virtual ~MemoryControllerApi() = default;

    // The command the text is, or nothing (parseMemoryCommand).
    virtual std::optional<MemoryCommand> parseCommand(const QString& text) const = 0;
    virtual bool loaded() const = 0;
    // Never fails; a failure is kept as the room's problem text.
    virtual QCoro::Task<void> load() = 0;
    // Arms the day's report and the evening summary.
    virtual void start() = 0;
    virtual bool enabled() const = 0;
    // Clears the pause; never fails.
    virtual QCoro::Task<void> resume() = 0;
    // Pauses for an hour; never fails.
    virtual QCoro::Task<void> pauseForAnHour() = 0;
    // Pauses until 06:00 tomorrow; never fails.
    virtual QCoro::Task<void> pauseUntilTomorrow() = 0;
    // Switches Memory off and clears the pause.
    virtual QCoro::Task<void> turnOff() = 0;
    // Enabled and not paused.
    virtual bool capturing() const = 0;
    // Keeps what was heard, unless it is noise or an echo of the buddy.
    virtual QCoro::Task<void> capture(HeardSegment segment) = 0;
    // Today's memory items; fails when the backend does.
    virtual QCoro::Task<Json> todayItems() = 0;
    // The backend's answer to a search for the topic; fails when the backend does.
    virtual QCoro::Task<Json> search(QString topic) = 0;
    // The important points last read out, and keeping a new list of them.
    virtual Json readOut() const = 0;
    virtual void setReadOut(Json items) = 0;
    // The open items ranked by importance, then kind (topMemoryItems).
    virtual Json topItems(const Json& items) const = 0;
    virtual QString spokenSearchAnswer(const QString& topic, const Json& answer) const = 0;
    virtual QString spokenItems(const Json& items) const = 0;
    // The reminder action that makes a reminder of an item (memoryReminderAction).
    virtual Json reminderAction(const Json& item, LocalDateTime now) const = 0;
};

// The mail room's controller as the assistant uses it.
class MailControllerApi {
public:
    virtual ~MailControllerApi() = default;

    // The desktop mail program is on, or an account of another kind is connected.
    virtual bool connected() const = 0;
    virtual bool desktopMailEnabled() const = 0;
    // The mail under discussion and the held draft's id; nothing when neither.
    virtual std::optional<Json> context() const = 0;
    // The held draft reply (a map with `id`), or nothing.
    virtual std::optional<Json> draft() const = 0;
    // When mail was last fetched; nothing before the first fetch.
    virtual std::optional<Instant> lastFetch() const = 0;
    // Why the last step of the desktop mail program failed; nothing when it worked.
    virtual std::optional<QString> desktopMailError() const = 0;

    // Reads the mail state and arms the mail check; never fails.
    virtual QCoro::Task<void> load() = 0;
    // Fetches mail; never fails (a failure is kept as the room's problem).
    virtual QCoro::Task<void> check(bool announce) = 0;
    // New important mail: held in quiet hours, dropped when mail alerts are
    // off, else handed to the window's delivery.
    virtual void deliver(std::vector<MailItem> items) = 0;
    // Tells the backend whether mail like this one is important.
    virtual QCoro::Task<void> teach(QString key, bool important) = 0;
    // Posts an action to the backend's mail path and answers its object.
    virtual QCoro::Task<Json> act(Json action) = 0;
    // Runs an answer's native step or link; false when that failed.
    virtual QCoro::Task<bool> runNative(Json answer) = 0;
    // Sends the held draft and answers the sentence to say.
    virtual QCoro::Task<QString> send() = 0;
};

// The buddy's voice presence: told how a spoken answer went, and kept in step
// with the voice loop.
class BuddyPresenceSink {
public:
    virtual ~BuddyPresenceSink() = default;
    virtual void answeredSilently(const QString& reply) = 0;
    virtual void failed() = 0;
    // Whether the buddy's voice is muted and whether he reacts to voice.
    virtual void configure(bool silenced, bool reactsToVoice) = 0;
    virtual void update(const buddy_stage::VoiceSnapshot& snapshot) = 0;
    // The microphone's level, 0..1.
    virtual void setInputLevel(double level) = 0;
    // The voice session runs in this app (the buddy settings offer their
    // switch for reacting to voice only then).
    virtual void setVoiceAvailable() = 0;
    // The window closed: back to idle, the mouth stopped.
    virtual void settle() = 0;
};

// The app's stored preferences: read synchronously, written in the background.
class Preferences {
public:
    virtual ~Preferences() = default;
    virtual std::optional<bool> boolValue(const QString& key) const = 0;
    virtual QCoro::Task<void> setBool(QString key, bool value) = 0;
    virtual std::optional<QString> textValue(const QString& key) const = 0;
    virtual QCoro::Task<void> setText(QString key, QString value) = 0;
};

// The buddy's cloud voice: its identifier and its gender ("male", "female").
class CloudVoiceChoice {
public:
    virtual ~CloudVoiceChoice() = default;
    virtual QString voiceChoice() const = 0;
    virtual QString gender() const = 0;
};

// What only the window's widgets can show; the view fills it once shown.
class HomeDialogs {
public:
    virtual ~HomeDialogs() = default;
    // A modal question; true only for the confirm button.
    virtual QCoro::Task<bool> confirm(QString title, QString cancelLabel, QString confirmLabel) = 0;
    // A passing notice (a snack bar); false when the window has no place for one.
    virtual bool showNotice(const QString& text) = 0;
};

}  // namespace zivo::assistant
