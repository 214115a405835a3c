/*
 * Shows six settings cards and turns what the user does in them into background work. A change
 * goes through write() or one of the coroutines into the settings store, and the listener on that
 * store calls showSettings() to refresh every card. The coroutines are static and take a QPointer
 * where they need the screen, so they can outlast it; each carries a token from track() that keeps
 * busy() true while it runs. arrange() deals the same cards into one or two columns as the width
 * changes.
 */
#include "app/my_buddy/views/my_buddy_screen.h"

#include "app/base/background_task.h"
#include "app/my_buddy/buddy_screen_wording.h"
#include "app/my_buddy/views/animations_card.h"
#include "app/my_buddy/views/birthday_card.h"
#include "app/my_buddy/views/buddy_card.h"
#include "app/my_buddy/views/delivery_card.h"
#include "app/my_buddy/views/runner_card.h"
#include "app/my_buddy/views/screen_parts.h"
#include "app/my_buddy/views/voice_card.h"
#include "app/my_buddy/views/voice_picker.h"
#include "app/my_buddy/views/wardrobe_screen.h"
#include "app/my_buddy/voice_picker_model.h"
#include "app/reminders/views/reminder_host.h"
#include "app/ui/content_width.h"
#include "app/ui/fonts.h"
#include "app/ui/room_glyphs.h"
#include "app/ui/section_card.h"
#include "app/ui/sheet_widgets.h"
#include "app/voice/voice_suggestions.h"

#include <QHBoxLayout>
#include <QScrollArea>
#include <QVBoxLayout>

namespace zivo::my_buddy {

namespace {

// Width of this screen, not of the window, at which the second column appears: 899 gives one
// column, 900 gives two.
constexpr int kWideFrom = 900;
constexpr auto kVoiceNoteShows = std::chrono::seconds(4);

}  // namespace

MyBuddyScreen::MyBuddyScreen(BuddyScreenServices services, QWidget* parent)
    : QWidget(parent), services_(std::move(services)) {
    setObjectName(QStringLiteral("my-buddy-screen"));
    setPalette(services_.theme.pagePalette());
    setAutoFillBackground(true);
    setStyleSheet(screenStyleSheet(services_.theme));

    // services refers to the member, not to the moved-from constructor parameter, so a card that
    // keeps the links still has a live reference after the constructor returns.
    const BuddyCardLinks links{
        .services = services_,
        .write = [this](BuddySettings::Changes changes, const QString& what) { write(std::move(changes), what); }};
    buddy_ = new BuddyCard(links, {.switchCharacter = [this](BuddyCharacter c) { switchCharacter(c); },
                                   .openWardrobe = [this] { openWardrobe(); },
                                   .hosted = [this] { return hosted(); },
                                   .voiceNote = [this] { return voiceNote_; }});
    runner_ = new RunnerCard(links);
    voice_ = new VoiceCard(links, voices_, [this] { pickVoice(); });
    delivery_ = new DeliveryCard(links, [this](bool on) { setPopUp(on); });
    birthday_ = new BirthdayCard(links);
    animations_ = new AnimationsCard(links);
    // The object name goes on the body, not on the SectionCard around it. The order of the calls
    // below is the order in cards_, which arrange() splits by index.
    const auto card = [&](const QString& name, const QString& title, char16_t icon, QWidget* body,
                          QWidget* trailing = nullptr) {
        body->setObjectName(name);
        auto* themed = new ui::SectionCard(
            title, ui::glyphIcon(ui::materialIconFamily(), icon, services_.theme.scheme.primary, 20), trailing, {body});
        themed->setFill(services_.theme.scheme.surface);
        cards_.append(themed);
    };
    card(QStringLiteral("card-buddy"), QStringLiteral("Your buddy"), ui::glyph::kFace, buddy_);
    card(QStringLiteral("card-runner"), QStringLiteral("Runner"), ui::glyph::kRun, runner_);
    card(QStringLiteral("card-voice"), QStringLiteral("Voice & sounds"), ui::glyph::kRecordVoiceOver, voice_);
    card(QStringLiteral("card-delivery"), QStringLiteral("When a reminder goes off"), ui::glyph::kBellRinging,
         delivery_);
    card(QStringLiteral("card-birthday"), QStringLiteral("Your birthday"), ui::glyph::kCake, birthday_);
    card(QStringLiteral("card-animations"), QStringLiteral("Animations"), ui::glyph::kMovie, animations_,
         animations_->toggleButton());

    auto* scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("my-buddy-scroll"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* body = new QWidget;
    body->setObjectName(QStringLiteral("my-buddy-body"));
    auto* bodyLayout = new QVBoxLayout(body);
    bodyLayout->setContentsMargins(12, 12, 12, 24);
    columnsHost_ = new QWidget;
    columnsHost_->setObjectName(QStringLiteral("my-buddy-columns"));
    // arrange() fetches this layout through columnsHost_->layout() and swaps its content, so it
    // has to be installed before the first call.
    new QHBoxLayout(columnsHost_);
    columnsHost_->layout()->setContentsMargins(0, 0, 0, 0);
    bodyLayout->addWidget(columnsHost_);
    bodyLayout->addStretch(1);
    scroll->setWidget(body);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(scroll);

    // All six cards must exist by now, since showSettings() calls each of them without a null
    // check.
    showSettings(services_.settings.value());
    listener_ =
        services_.settings.listenable().addListener([this](const BuddySettings& value) { showSettings(value); });
    // The home spot is not part of BuddySettings, so moving it would not reach the settings
    // listener. Its own listener refreshes the cards with the current settings instead.
    if (services_.homePlacement)
        homeListener_ = services_.homePlacement->addListener(
            [this](const std::optional<home_spot::HomeSpotLayout>&) { showSettings(services_.settings.value()); });
    runInBackground(loadVoices(this, services_.speaker, track()), QStringLiteral("buddy voices"));
    arrange(true);
}

// Both listeners and the note's timer call back into this object, so they are dropped here while
// services_ is still alive.
MyBuddyScreen::~MyBuddyScreen() {
    services_.settings.listenable().removeListener(listener_);
    if (services_.homePlacement) services_.homePlacement->removeListener(homeListener_);
    voiceNoteTimer_.reset();
}

// Counts one piece of work as pending until the last copy of the returned token goes. The pointer
// inside is null, yet shared_ptr still runs the deleter, so the count drops on a normal end, an
// early co_return or an exception alike. Two writes in flight make pending_ 2, and busy() turns
// false when both tokens are gone. The QPointer makes the deleter do nothing once the screen is
// deleted.
std::shared_ptr<void> MyBuddyScreen::track() {
    ++pending_;
    return std::shared_ptr<void>(nullptr, [screen = QPointer<MyBuddyScreen>(this)](void*) {
        if (screen) --screen->pending_;
    });
}

bool MyBuddyScreen::hosted() const {
    return reminders::ReminderHost::embeddedIn(this);
}

// Also called with unchanged settings, to redraw after a resize, a voice note or a new voice list.
// A card must not treat this refresh as user input; RunnerCard blocks its controls' signals for
// that reason.
void MyBuddyScreen::showSettings(const BuddySettings& settings) {
    buddy_->showSettings(settings);
    runner_->showSettings(settings);
    voice_->showSettings(settings);
    delivery_->showSettings(settings);
    birthday_->showSettings(settings);
    animations_->showSettings(settings);
}

void MyBuddyScreen::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    arrange(false);
    // The preview and the segments follow the card's width inside the rooms.
    showSettings(services_.settings.value());
    // The page lies over the screen outside any layout, so it has to be resized by hand.
    if (wardrobePage_) wardrobePage_->setGeometry(rect());
}

// Rebuilds the columns only when the width crosses kWideFrom; going from 950 to 1000 returns
// early. The constructor forces the first build, because wide_ starts as false and says nothing
// about a layout yet.
void MyBuddyScreen::arrange(bool force) {
    const bool wide = width() >= kWideFrom;
    if (!force && arranged_ && wide == wide_) return;
    arranged_ = true;
    wide_ = wide;
    // The cards move into fresh columns; the old ones go empty.
    QLayout* host = columnsHost_->layout();
    while (QLayoutItem* item = host->takeAt(0)) {
        if (QWidget* old = item->widget()) {
            // The cards are descendants of the old row, so they are moved out first; otherwise
            // deleting the row would delete them too.
            for (ui::SectionCard* c : cards_) c->setParent(columnsHost_);
            old->deleteLater();
        }
        // takeAt() hands over the layout item, and deleting it does not delete the widget it held.
        delete item;
    }
    auto* row = new QWidget;
    auto* across = new QHBoxLayout(row);
    across->setContentsMargins(0, 0, 0, 0);
    across->setSpacing(16);
    // Takes the half-open range [from, to) of cards_. With six cards the wide layout puts 0 to 2
    // on the left and 3 to 5 on the right.
    const auto columnOf = [&](qsizetype from, qsizetype to) {
        auto* column = new QWidget;
        auto* down = new QVBoxLayout(column);
        down->setContentsMargins(0, 0, 0, 0);
        down->setSpacing(14);
        for (qsizetype i = from; i < to; ++i) {
            down->addWidget(cards_[i]);
            // setParent() hides a widget, so each card has to be shown again after its move.
            cards_[i]->show();
        }
        // The stretch takes up spare height, so the shorter column keeps its cards at the top.
        down->addStretch(1);
        across->addWidget(column, 1);
    };
    if (wide) {
        columnOf(0, 3);
        columnOf(3, cards_.size());
    } else {
        columnOf(0, cards_.size());
    }
    host->addWidget(new ui::ContentWidth(row, wide ? 1100 : 680));
}

// The lambda captures nothing and gets everything as parameters: it is a temporary that is gone
// before the coroutine ends, while parameters live in the coroutine's frame. The store is passed
// by reference and must outlive the write. copyWith() starts from the settings the store hands in,
// not from a value read when the control moved.
void MyBuddyScreen::write(BuddySettings::Changes changes, const QString& what) {
    runInBackground(
        [](documents::SettingsStore& store, BuddySettings::Changes c, std::shared_ptr<void>) -> QCoro::Task<void> {
            co_await store.update([&c](const BuddySettings& s) { return s.copyWith(c); });
        }(services_.settings, std::move(changes), track()),
        what);
}

void MyBuddyScreen::switchCharacter(BuddyCharacter character) {
    if (character == services_.settings.value().character()) {
        // Nothing is written, but the refresh puts the cards back to the stored character.
        showSettings(services_.settings.value());
        return;
    }
    clearVoiceNote();
    runInBackground(changeCharacter(this, services_, character, track()), QStringLiteral("character"));
}

// Stores the character, applies the settings to the speaker, then looks for a voice to suggest. It
// works on its own copy of services, so the first two steps finish even if the screen goes away.
// The screen is checked again after the last wait, before the note is shown.
QCoro::Task<void> MyBuddyScreen::changeCharacter(QPointer<MyBuddyScreen> screen, BuddyScreenServices services,
                                                 BuddyCharacter character, std::shared_ptr<void> pending) {
    co_await services.settings.update(
        [character](const BuddySettings& s) { return s.copyWith({.character = character}); });
    services.speaker.apply(services.settings.value());
    // A voice the user has chosen stays, so there is nothing to suggest.
    if (services.settings.value().voiceId()) co_return;
    QList<voice::TtsVoice> voices;
    // Uses the list loadVoices() stored, or asks the speaker if that has not finished. If asking
    // fails, the character stays changed and just the note is left out.
    if (screen && screen->voices_) {
        voices = *screen->voices_;
    } else {
        try {
            voices = co_await services.speaker.listVoices();
        } catch (...) {
            co_return;
        }
    }
    const auto best = voice::suggestVoices(voices, character).best;
    const BuddySettings& now = services.settings.value();
    // The user may have switched back meanwhile.
    if (!screen || !best || now.character() != character) co_return;
    screen->showVoiceNote(voiceNoteText(best->name, now.name()));
    (void)pending;
}

void MyBuddyScreen::showVoiceNote(const QString& text) {
    voiceNote_ = text;
    // The new timer replaces the old one, so a note shown three seconds after another gets its own
    // four seconds instead of being cleared after one. This relies on a destroyed OneShotTimer no
    // longer firing.
    voiceNoteTimer_ = services_.timers.start(kVoiceNoteShows, [this] { clearVoiceNote(); });
    showSettings(services_.settings.value());
}

void MyBuddyScreen::clearVoiceNote() {
    voiceNoteTimer_.reset();
    // Without a note there is nothing to redraw, so the cards are left alone.
    if (voiceNote_.isEmpty()) return;
    voiceNote_.clear();
    showSettings(services_.settings.value());
}

QCoro::Task<void> MyBuddyScreen::loadVoices(QPointer<MyBuddyScreen> screen, voice::Speaker& speaker,
                                            std::shared_ptr<void> pending) {
    QList<voice::TtsVoice> voices;
    try {
        voices = co_await speaker.listVoices();
    } catch (...) {
        // The voice row keeps its fallback texts.
    }
    if (!screen) co_return;
    // After a failure this stores an empty list rather than leaving voices_ unset, so
    // changeCharacter() sees a finished load and does not ask the speaker again.
    screen->voices_ = std::move(voices);
    screen->showSettings(screen->services_.settings.value());
    (void)pending;
}

void MyBuddyScreen::pickVoice() {
    const BuddySettings& settings = services_.settings.value();
    const auto rows = voicePickerRows(voices_.value_or(QList<voice::TtsVoice>()), settings.voiceId(),
                                      settings.character(), settings.name());
    VoicePicker::open(window(), hosted(), rows, services_.theme,
                      {.preview =
                           [speaker = &services_.speaker](const voice::TtsVoice& v) {
                               runInBackground(speaker->previewVoice(v), QStringLiteral("voice preview"));
                           },
                       .closed =
                           [self = QPointer<MyBuddyScreen>(this)](std::optional<QString> choice) {
                               // No value means the picker closed without a choice. An empty
                               // string is a choice: chooseVoice() clears the stored voice for it.
                               if (!self || !choice) return;
                               runInBackground(chooseVoice(self, self->services_, *choice, self->track()),
                                               QStringLiteral("voice"));
                           }});
}

QCoro::Task<void> MyBuddyScreen::chooseVoice(QPointer<MyBuddyScreen>, BuddyScreenServices services, QString choice,
                                             std::shared_ptr<void> pending) {
    co_await services.settings.update([&choice](const BuddySettings& s) {
        return choice.isEmpty() ? s.copyWith({.clearVoiceId = true}) : s.copyWith({.voiceId = choice});
    });
    // The speaker gets the new settings before preview(), so the preview comes after the choice
    // has been applied.
    services.speaker.apply(services.settings.value());
    co_await services.speaker.preview();
    (void)pending;
}

void MyBuddyScreen::setPopUp(bool on) {
    runInBackground(askPopUp(this, services_, on, track()), QStringLiteral("pop up over apps"));
}

// Only turning the option on asks about the permission; a missing canDrawOverlays counts as not
// allowed. The choice is stored in either case, without waiting for what the user does in the
// system settings.
QCoro::Task<void> MyBuddyScreen::askPopUp(QPointer<MyBuddyScreen>, BuddyScreenServices services, bool on,
                                          std::shared_ptr<void> pending) {
    if (on) {
        const bool allowed = services.canDrawOverlays ? co_await services.canDrawOverlays() : false;
        if (!allowed && services.openOverlaySettings) services.openOverlaySettings();
    }
    co_await services.settings.update([on](const BuddySettings& s) { return s.copyWith({.popUpOverApps = on}); });
    (void)pending;
}

void MyBuddyScreen::openWardrobe() {
    if (const auto* host = reminders::ReminderHost::maybeOf(this); host && host->onOpenWardrobe()) {
        host->onOpenWardrobe()();
        return;
    }
    // One page at a time. The QPointer becomes null when the page is deleted, which lets the
    // wardrobe open again.
    if (wardrobePage_) return;
    // Without a wardrobe room the wardrobe opens as a page over this screen.
    auto* page = new WardrobeScreen(services_, this);
    wardrobePage_ = page;
    page->setGeometry(rect());
    connect(page, &WardrobeScreen::closeRequested, page, &QObject::deleteLater);
    page->show();
    page->raise();
}

}  // namespace zivo::my_buddy
