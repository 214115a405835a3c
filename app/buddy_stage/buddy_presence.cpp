/*
 * Turns voice snapshots into the mood on display and drives the shared mouth while a reply is
 * spoken. An update stores the snapshot's mood, starts or stops lip sync and opens or clears a
 * timed moment; recompute then picks the shown mood from the moment, the lingering done and the
 * plain mood, in that order. Code that changes one of those three must call recompute before
 * emitting changed, since bubble and progress read its result. Other voices use the same mouth, so
 * it is stopped only while this presence's own timeline is on it.
 */
#include "app/buddy_stage/buddy_presence.h"

#include "app/buddy_stage/active_buddy.h"

#include <algorithm>

namespace zivo::buddy_stage {

namespace {

bool sameTimeline(const buddy::LipSyncTimeline& a, const buddy::LipSyncTimeline& b) {
    return a.keys() == b.keys();
}

}  // namespace

BuddyPresence& BuddyPresence::instance() {
    static platform::QtTimerSource timers;
    static BuddyPresence* presence = new BuddyPresence({.timers = timers,
                                                        .clock = std::make_unique<buddy::SystemMouthStopwatch>(),
                                                        .mouth = buddy::BuddyMouth::instance(),
                                                        .busy = [] { return ActiveBuddy::instance().busy(); }});
    return *presence;
}

BuddyPresence::BuddyPresence(Services services, QObject* parent) : QObject(parent), services_(std::move(services)) {}

BuddyPresence::~BuddyPresence() {
    stopLipSync();
    momentTimer_.reset();
    lingerTimer_.reset();
}

double BuddyPresence::clockSeconds() {
    return double(services_.clock->elapsed().count()) / 1'000'000.0;
}

void BuddyPresence::setLevel(double level) {
    if (level == level_) return;
    level_ = level;
    emit levelChanged();
}

// Ownership of the mouth is judged by equal keys, so once another voice's timeline replaces this
// one the answer is false, even though lipTimeline_ is still set.
bool BuddyPresence::lipSyncing() const {
    const auto& playing = services_.mouth.timeline();
    return lipTimeline_ && playing && sameTimeline(*playing, *lipTimeline_);
}

void BuddyPresence::update(const VoiceSnapshot& snapshot) {
    const VoiceSnapshot old = snapshot_;
    snapshot_ = snapshot;
    const PresenceMood mood = presenceFor(snapshot);
    // A blank reply leaves the previous text in place, so the done moment below still has words to
    // show.
    if (mood == PresenceMood::talking && !snapshot.reply.trimmed().isEmpty()) lastReply_ = snapshot.reply;
    const bool wasTalking = mood_ == PresenceMood::talking;
    mood_ = mood;
    if (mood == PresenceMood::talking) {
        // A failure shown while the reply starts stays until its time is up.
        if (momentMood_ != PresenceMood::confused) clearMoment();
        startLipSync(snapshot.reply, !wasTalking);
    } else if (wasTalking) {
        stopLipSync();
        // The done moment follows only a turn without a failure; hearing or thinking means the
        // next turn has begun and takes the display at once.
        if (mood != PresenceMood::hearing && mood != PresenceMood::thinking && !failedTurn_)
            startMoment(PresenceMood::done, kDoneMoment, lastReply_);
    }
    if (mood == PresenceMood::hearing || mood == PresenceMood::thinking) {
        clearMoment();
        failedTurn_ = false;
    }
    if (mood != PresenceMood::idle) endLingering();
    recompute();
    if (snapshot != old) emit changed();
}

// Muting or switching reactions off stops the mouth at once. Switching back starts nothing here:
// the next talking update joins the reply where it has got to.
void BuddyPresence::configure(bool muted, bool reactsToVoice) {
    bool differs = false;
    if (reactsToVoice != reactsToVoice_) {
        reactsToVoice_ = reactsToVoice;
        differs = true;
        if (!reactsToVoice) stopLipSync();
    }
    if (muted != muted_) {
        muted_ = muted;
        differs = true;
        if (muted) stopLipSync();
    }
    if (differs) emit changed();
}

void BuddyPresence::failed() {
    // The mark outlives the 2.2 s moment, so talking that ends later shows no done; hearing,
    // thinking or settle clears it.
    failedTurn_ = true;
    startMoment(PresenceMood::confused, kConfusedMoment);
    recompute();
    emit changed();
}

void BuddyPresence::answeredSilently(const QString& answer) {
    if (answer.trimmed().isEmpty()) return;
    lastReply_ = answer;
    startMoment(PresenceMood::done, kSilentAnswerMoment, answer);
    recompute();
    emit changed();
}

void BuddyPresence::settle() {
    stopLipSync();
    clearMoment();
    failedTurn_ = false;
    snapshot_ = {};
    mood_ = PresenceMood::idle;
    recompute();
    setLevel(0);
    emit changed();
}

std::optional<PresenceBubbleContent> BuddyPresence::bubble() {
    const PresenceMood mood = reactsToVoice_ ? shownMood_ : PresenceMood::idle;
    if (mood == PresenceMood::idle) return std::nullopt;
    // momentText_ outlasts its moment, so the lingering done keeps the same words.
    const QString& text = mood == PresenceMood::done && !momentText_.isEmpty() ? momentText_ : lastReply_;
    return PresenceBubbleContent::forMood(mood, text, snapshot_.request, progress());
}

double BuddyPresence::progress() {
    if (lastReply_.isEmpty()) return 0;
    if (lipSyncing() && lipTimeline_->total() > 0)
        return std::clamp(services_.mouth.position() / lipTimeline_->total(), 0.0, 1.0);
    if (shownMood_ != PresenceMood::talking) return 1;
    // Another voice speaks (or none): the reply advances by time.
    const double spoken = (clockSeconds() - talkStart_) * kCharsPerSecond;
    return std::clamp(spoken / double(lastReply_.size()), 0.0, 1.0);
}

void BuddyPresence::startMoment(PresenceMood mood, std::chrono::milliseconds duration, const QString& text) {
    momentTimer_.reset();
    endLingering();
    momentMood_ = mood;
    momentText_ = text;
    momentTimer_ = services_.timers.start(duration, [this, mood, duration] { momentEnded(mood, duration); });
}

void BuddyPresence::momentEnded(PresenceMood mood, std::chrono::milliseconds duration) {
    momentTimer_.reset();
    momentMood_.reset();
    // After the 1200 ms moment 800 ms remain to linger; a 4000 ms silent answer gives -2000 ms and
    // so no linger.
    const auto linger = kDoneShows - duration;
    if (mood == PresenceMood::done && mood_ == PresenceMood::idle && linger.count() > 0) {
        lingering_ = true;
        lingerTimer_ = services_.timers.start(linger, [this] {
            lingerTimer_.reset();
            lingering_ = false;
            recompute();
            emit changed();
        });
    }
    recompute();
    emit changed();
}

void BuddyPresence::clearMoment() {
    momentTimer_.reset();
    momentMood_.reset();
    endLingering();
}

void BuddyPresence::endLingering() {
    lingerTimer_.reset();
    lingering_ = false;
}

void BuddyPresence::recompute() {
    if (momentMood_) {
        shownMood_ = *momentMood_;
    } else if (lingering_ && mood_ == PresenceMood::idle) {
        shownMood_ = PresenceMood::done;
    } else {
        shownMood_ = mood_;
    }
}

void BuddyPresence::startLipSync(const QString& reply, bool fresh) {
    // Set before the checks below, so progress can advance by time even when the mouth stays
    // still.
    if (fresh) talkStart_ = clockSeconds();
    if (!reactsToVoice_ || muted_ || services_.busy() || reply.trimmed().isEmpty()) return;
    if (!fresh && reply == lipText_) return;
    // Another voice owns the mouth.
    if (services_.mouth.timeline() && !lipSyncing()) return;
    // A reply that grows while spoken is timed again from its start and
    // joined where it has got to.
    lipTimeline_ = buddy::LipSyncTimeline::approximate(reply);
    lipText_ = reply;
    // A reply begun at 10 s that grows at 13 s is started again 3 s in.
    services_.mouth.start(*lipTimeline_, std::max(0.0, clockSeconds() - talkStart_));
}

void BuddyPresence::stopLipSync() {
    // This must come before the reset, because lipSyncing compares the mouth against lipTimeline_.
    if (lipSyncing()) services_.mouth.stop();
    lipTimeline_.reset();
    lipText_.clear();
}

}  // namespace zivo::buddy_stage
