#pragma once

#include "app/buddy/lipsync/buddy_mouth.h"
#include "app/buddy/lipsync/lip_sync_timeline.h"
#include "app/buddy_stage/presence_bubble_content.h"
#include "app/buddy_stage/presence_mood.h"
#include "app/buddy_stage/voice_snapshot.h"
#include "platform/timers/one_shot_timer.h"

#include <QObject>
#include <QString>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

namespace zivo::buddy_stage {

// The buddy's part in the voice conversation: the home window reports its
// voice state here, and the presence turns it into a mood with short timed
// moments around it (what was said, a failure), moves the shared mouth for
// replies the system voice speaks, and answers the bubble to show. It paints
// nothing: the presence layer over the strip draws it.
class BuddyPresence final : public QObject {
    Q_OBJECT

public:
    // How long the moments show: what was said after talking, a silent
    // answer, a failure; a finished `done` shows this long in all.
    static constexpr std::chrono::milliseconds kDoneMoment{1200};
    static constexpr std::chrono::milliseconds kSilentAnswerMoment{4000};
    static constexpr std::chrono::milliseconds kConfusedMoment{2200};
    static constexpr std::chrono::milliseconds kDoneShows{2000};
    // Characters a second of the default speech rate, for replies spoken
    // without a timeline of this presence.
    static constexpr double kCharsPerSecond = 15;

    struct Services {
        platform::TimerSource& timers;
        // The presence's own clock, started when first read.
        std::unique_ptr<buddy::MouthStopwatch> clock;
        // The shared mouth the system voice's replies move.
        buddy::BuddyMouth& mouth;
        // True while the buddy is neither on the strip nor returning to it.
        std::function<bool()> busy;
    };

    // The app's presence, created on first use and never released.
    static BuddyPresence& instance();

    explicit BuddyPresence(Services services, QObject* parent = nullptr);
    ~BuddyPresence() override;

    // The assistant's voice handling runs in this app (the settings screen
    // offers its switch only then).
    bool voiceAvailable() const { return voiceAvailable_; }
    void setVoiceAvailable(bool value) { voiceAvailable_ = value; }

    // The microphone's input level 0..1, for the listening wave.
    double level() const { return level_; }
    void setLevel(double level);

    bool reactsToVoice() const { return reactsToVoice_; }
    bool muted() const { return muted_; }
    const VoiceSnapshot& snapshot() const { return snapshot_; }
    PresenceMood mood() const { return mood_; }
    // The mood on display: a moment's, the lingering `done`, or the mood.
    PresenceMood shownMood() const { return shownMood_; }
    // This presence's timeline is on the shared mouth.
    bool lipSyncing() const;

    void update(const VoiceSnapshot& snapshot);
    void configure(bool muted, bool reactsToVoice);
    // A spoken request failed.
    void failed();
    // A spoken request was answered while the voice is muted.
    void answeredSilently(const QString& answer);
    // The home window closed.
    void settle();

    // The bubble to show now; none while idle or not reacting to the voice.
    std::optional<PresenceBubbleContent> bubble();
    // How far the current reply has been spoken, 0..1.
    double progress();

signals:
    void changed();
    void levelChanged();

private:
    double clockSeconds();
    void startMoment(PresenceMood mood, std::chrono::milliseconds duration, const QString& text = {});
    void momentEnded(PresenceMood mood, std::chrono::milliseconds duration);
    void clearMoment();
    void endLingering();
    void recompute();
    void startLipSync(const QString& reply, bool fresh);
    void stopLipSync();

    Services services_;
    bool voiceAvailable_ = false;
    double level_ = 0;
    bool reactsToVoice_ = true;
    bool muted_ = false;
    VoiceSnapshot snapshot_;
    PresenceMood mood_ = PresenceMood::idle;
    PresenceMood shownMood_ = PresenceMood::idle;
    std::optional<PresenceMood> momentMood_;
    std::unique_ptr<platform::OneShotTimer> momentTimer_;
    std::unique_ptr<platform::OneShotTimer> lingerTimer_;
    bool lingering_ = false;
    QString lastReply_;
    QString momentText_;
    bool failedTurn_ = false;
    std::optional<buddy::LipSyncTimeline> lipTimeline_;
    QString lipText_;
    double talkStart_ = 0;
};

}  // namespace zivo::buddy_stage
