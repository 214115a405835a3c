#include "app/assistant/live_conversation.h"

#include "app/assistant/voice_phrases.h"

#include <QRegularExpression>

#include <array>

namespace zivo::assistant {

QString livePhaseName(LivePhase phase) {
    switch (phase) {
        case LivePhase::idle:
            return QStringLiteral("LivePhase.idle");
        case LivePhase::thinking:
            return QStringLiteral("LivePhase.thinking");
        case LivePhase::speaking:
            return QStringLiteral("LivePhase.speaking");
        case LivePhase::followUp:
            return QStringLiteral("LivePhase.followUp");
        case LivePhase::interrupted:
            return QStringLiteral("LivePhase.interrupted");
    }
    return {};
}

LiveConversation::LiveConversation(bool enabled, const Clock& clock, platform::TimerSource& timers, QObject* parent)
    : QObject(parent), clock_(clock), timers_(timers), enabled_(enabled) {}

bool LiveConversation::open() const {
    return until_ && *until_ > clock_.nowInstant();
}

void LiveConversation::heard() {
    timer_.reset();
    until_.reset();
    phase_ = LivePhase::thinking;
    notify();
}

void LiveConversation::speaking(bool started, const QString& answer) {
    if (started) {
        // A window that was open keeps its end but no longer closes by itself.
        timer_.reset();
        phase_ = LivePhase::speaking;
        notify();
        return;
    }
    if (phase_ != LivePhase::speaking) return;
    if (ending_) {
        ending_ = false;
        close();
    } else if (enabled_ || answer.trimmed().endsWith(u'?')) {
        openFor(kAfterAnswer, LivePhase::followUp);
    } else {
        close();
    }
}

void LiveConversation::bargeIn(bool stopOnly) {
    ending_ = false;
    openFor(kAfterBargeIn, stopOnly ? LivePhase::followUp : LivePhase::interrupted);
}

void LiveConversation::end() {
    ending_ = true;
    timer_.reset();
    until_.reset();
    notify();
}

void LiveConversation::reset() {
    ending_ = false;
    close();
}

void LiveConversation::setEnabled(bool on) {
    if (on == enabled_) return;
    enabled_ = on;
    if (!on && phase_ == LivePhase::followUp) close();
    notify();
}

void LiveConversation::dispose() {
    disposed_ = true;
    timer_.reset();
}

void LiveConversation::openFor(std::chrono::seconds length, LivePhase phase) {
    timer_.reset();
    until_ = clock_.nowInstant() + length;
    phase_ = phase;
    // A timer closes only the window it opened.
    timer_ = timers_.start(length, [this, phase] {
        if (phase_ == phase) close();
    });
    notify();
}

void LiveConversation::close() {
    timer_.reset();
    until_.reset();
    phase_ = LivePhase::idle;
    notify();
}

void LiveConversation::notify() {
    if (!disposed_) emit changed();
}

bool isConversationEnd(const QString& text) {
    static const std::array<QString, 19> ends = {QStringLiteral("stop"),
                                                 QStringLiteral("thanks"),
                                                 QStringLiteral("thank you"),
                                                 QStringLiteral("thanks a lot"),
                                                 QStringLiteral("thank you very much"),
                                                 QStringLiteral("thanks that s all"),
                                                 QStringLiteral("thanks that's all"),
                                                 QStringLiteral("that's all"),
                                                 QStringLiteral("that s all"),
                                                 QStringLiteral("bye"),
                                                 QStringLiteral("goodbye"),
                                                 QStringLiteral("good bye"),
                                                 QStringLiteral("bye bye"),
                                                 QStringLiteral("that's it"),
                                                 QStringLiteral("that s it"),
                                                 QStringLiteral("nothing"),
                                                 QStringLiteral("nothing else"),
                                                 QStringLiteral("no thanks"),
                                                 QStringLiteral("never mind")};
    static const QRegularExpression opener(QStringLiteral("^(?:ok(?:ay)? |no |great |cool |perfect )"));
    static const QRegularExpression name(QStringLiteral(" (?:zivo|seevo|zivvo)$"));
    QString phrase = spokenPhrase(text);
    phrase.remove(opener);
    phrase.remove(name);
    return std::find(ends.begin(), ends.end(), phrase) != ends.end();
}

QString conversationEndReply(const QString& text) {
    const QString lower = text.toLower();
    if (lower.contains(QStringLiteral("thank"))) return QStringLiteral("You’re welcome!");
    if (lower.contains(QStringLiteral("bye"))) return QStringLiteral("Bye!");
    return QStringLiteral("Okay.");
}

QString liveTail(const QString& text, int limit) {
    const QString line = text.simplified();
    if (line.size() <= limit) return line;
    QString tail = line.right(std::max(0, limit - 1));
    // A word cut in half at the start goes.
    const qsizetype space = tail.indexOf(u' ');
    if (space >= 1 && space <= 15) tail = tail.mid(space + 1);
    return QStringLiteral("…") + tail;
}

}  // namespace zivo::assistant
