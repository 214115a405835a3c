/*
 * Connects the home window's session to the reminder runtime and the buddy's voice. One object, a
 * child of the frame, builds the session, binds its model to the view and listens to the reminder
 * list and the buddy settings. Changes flow from the store through those listeners into the
 * session's models. In the other direction the session and its home model reach the voice through
 * the two interfaces this object implements, which forward to the shared cloud voice and the voice
 * gate.
 */
#include "app/runtime/home_window_start.h"

#include "app/home/views/home_session.h"
#include "app/home/views/organic_binding.h"
#include "app/voice/buddy_voice_gate.h"
#include "app/voice/cloud_voice.h"
#include "app/voice/zivo_cloud_voice.h"

namespace zivo::runtime {

namespace {

int openCount(const QList<reminders::Reminder>& store) {
    return int(std::count_if(store.begin(), store.end(),
                             [](const reminders::Reminder& r) { return !r.completedAt().has_value(); }));
}

// What the home window reads of the reminder runtime and the buddy's voice,
// and the parts that live as long as the window.
class HomeWindowParts final : public QObject, public assistant::CloudVoiceChoice, public assistant::BuddyVoiceLink {
public:
    HomeWindowParts(engine::Engine& engine, window::OrganicMainFrame& frame, ReminderRuntime& runtime)
        : QObject(&frame), runtime_(runtime), preferences_(home::FilePreferences::defaultPath()) {
        session_ = std::make_unique<home::HomeSession>(
            home::HomeSession::Inputs{
                engine.appMessenger(), {runtime_.store(), runtime_.scheduler()}, *this, preferences_, &frame.bridge()},
            frame.workspaceHost());
        home::bindOrganicWindow(frame.view(), session_->model());
        auto& reminders = runtime_.store().reminders().listenable();
        const auto follow = [this](const QList<reminders::Reminder>& store) {
            // The model is changed only when the count differs, so editing the text of an open
            // reminder causes no update here.
            const int open = openCount(store);
            if (open != session_->model().state().openReminders)
                session_->model().change([open](home::WorkspaceState& s) { s.openReminders = open; });
        };
        // Called once by hand so the model starts with the present count instead of waiting for
        // the first change.
        follow(reminders.value());
        listener_ = reminders.addListener(follow);
        session_->homeModel().startVoice(this);
        settingsListener_ = runtime_.store().settings().listenable().addListener([this](const BuddySettings&) {
            session_->homeModel().syncPresence();
            session_->homeModel().voiceSettingsChanged();
        });
    }
    // The listeners go first because their callbacks use session_. The session follows while this
    // object is still whole, since it was handed a reference to it. The runtime must still be
    // alive here, as its store is used to unsubscribe.
    ~HomeWindowParts() override {
        runtime_.store().settings().listenable().removeListener(settingsListener_);
        runtime_.store().reminders().listenable().removeListener(listener_);
        session_.reset();
    }

    QString voiceChoice() const override { return voice::sharedVoice(settings()).voiceId; }
    QString gender() const override { return voice::sharedVoice(settings()).gender; }

    // The shared cloud voice may be absent, so it is looked up on each call and never kept.
    // Without one the buddy counts as silent, speech events are dropped and stop() finishes at
    // once.
    bool speaking() const override {
        const voice::ZivoCloudVoice* cloud = voice::sharedCloudVoice();
        return cloud && cloud->speaking();
    }
    void onBuddySpeech(const Json& arguments) override {
        if (voice::ZivoCloudVoice* cloud = voice::sharedCloudVoice()) cloud->onBuddySpeech(arguments);
    }
    QCoro::Task<void> stop() override {
        if (voice::ZivoCloudVoice* cloud = voice::sharedCloudVoice()) co_await cloud->stop();
    }
    void setMuted(bool muted) override { voice::BuddyVoiceGate::instance().setMuted(muted); }
    void setHoldCallback(std::function<QCoro::Task<void>(bool)> onHold) override {
        voice::BuddyVoiceGate::instance().setHoldCallback(std::move(onHold));
    }
    bool reactsToVoice() const override { return settings().reactsToVoice(); }

private:
    // Read afresh from the store each time, so the voice answers above follow a settings change
    // without a copy to update.
    const BuddySettings& settings() const { return runtime_.store().settings().value(); }

    ReminderRuntime& runtime_;
    home::FilePreferences preferences_;
    std::unique_ptr<home::HomeSession> session_;
    int listener_ = 0;
    int settingsListener_ = 0;
};

}  // namespace

void showHomeWindow(engine::Engine& engine, window::OrganicMainFrame& frame, ReminderRuntime& runtime) {
    new HomeWindowParts(engine, frame, runtime);
}

}  // namespace zivo::runtime
