// screens-probe screen buddy|wardrobe: the My Buddy and wardrobe screens on
// the real settings store (in memory), a speaker that only records, fake
// timers on the probe's clock, driven as a user would.

#include "app/buddy_stage/active_buddy.h"
#include "app/my_buddy/views/my_buddy_rooms.h"
#include "app/my_buddy/views/my_buddy_screen.h"
#include "app/my_buddy/views/wardrobe_screen.h"
#include "app/reminders/testing/in_memory_reminders.h"
#include "app/tools/screens_probe/screen_registry.h"
#include "app/tools/screens_probe/screen_session.h"
#include "app/tools/screens_probe/screens_arguments.h"
#include "app/ui/message_area.h"
#include "app/ui/section_card.h"
#include "testing/qt/fake_timer_source.h"
#include "testing/qt/test_fonts.h"
#include "testing/ticker/manual_frame_ticker.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QSlider>
#include <QVBoxLayout>

#include <algorithm>
#include <memory>
#include <stdexcept>

namespace zivo::screens_probe {
namespace {

using namespace zivo::my_buddy;
using voice::TtsVoice;

// Tells every call; the voices are the fixture's (none: the list fails).
class RecordingSpeaker final : public voice::Speaker {
public:
    // An empty list and no list differ: with the first, listVoices succeeds and finds nothing;
    // with the second, it throws.
    explicit RecordingSpeaker(std::optional<QList<TtsVoice>> voices) : voices_(std::move(voices)) {}

    // Records the character and the voice id alone, so a change to another setting shows up as a
    // repeated, equal entry. A missing voice id is written as null.
    void apply(const BuddySettings& settings) override {
        Json call = Json::object();
        call["apply"] =
            Json::object({{"character", buddyCharacterName(settings.character()).toStdString()},
                          {"voiceId", settings.voiceId() ? Json(settings.voiceId()->toStdString()) : Json(nullptr)}});
        calls.push_back(std::move(call));
    }
    // QCoro tasks start running when called, so the call is recorded even if the caller does not
    // wait for it.
    QCoro::Task<void> say(QString text, bool force) override {
        calls.push_back(Json::object({{"say", text.toStdString()}, {"force", force}}));
        co_return;
    }
    QCoro::Task<void> preview() override {
        calls.push_back(Json::object({{"preview", true}}));
        co_return;
    }
    QCoro::Task<void> previewVoice(TtsVoice voice) override {
        calls.push_back(Json::object({{"previewVoice", voice.name.toStdString()}}));
        co_return;
    }
    QCoro::Task<QList<TtsVoice>> listVoices() override {
        // Thrown inside a coroutine, so the error is kept in the task and reaches the caller where
        // it awaits the result.
        if (!voices_) throw std::runtime_error("The voices could not be loaded.");
        co_return *voices_;
    }

    // Kept in call order and not cleared between steps, so each printed line holds every call
    // since the start.
    Json calls = Json::array();

private:
    std::optional<QList<TtsVoice>> voices_;
};

// A button reads as its spoken name; a row's own labels and a preset's
// card already tell their text.
std::optional<QStringList> buttonTexts(QWidget& widget) {
    // Has three answers: nothing for a widget that is not a button, an empty list for a button
    // whose text is told elsewhere, and otherwise one text, the accessible name before the visible
    // one.
    const auto* button = qobject_cast<QAbstractButton*>(&widget);
    if (!button) return std::nullopt;
    if (widget.property("row").toBool() || widget.objectName().startsWith(QLatin1String("preset-")))
        return QStringList();
    return QStringList{button->accessibleName().isEmpty() ? button->text() : button->accessibleName()};
}

// NAME, or SECTION/NAME: the widget named NAME inside the one named SECTION;
// a visible one first.
template <class T>
T* inSection(QWidget& root, const QString& path) {
    QWidget* scope = &root;
    QString name = path;
    // "voice/play" looks for "play" inside "voice". A slash in first place does not split, so it
    // stays part of the name.
    if (const qsizetype slash = path.indexOf(QLatin1Char('/')); slash > 0) {
        scope = root.findChild<QWidget*>(path.left(slash));
        if (!scope) return nullptr;
        name = path.mid(slash + 1);
    }
    for (T* widget : scope->findChildren<T*>(name))
        if (userVisible(widget, &root)) return widget;
    // Falls back to a hidden match, so the caller can tell a widget that is absent from one that
    // is merely not visible.
    return scope->findChild<T*>(name);
}

// An empty optional is a valid answer here, since JSON null asks for a voice list that fails to
// load. The caller must therefore look at `error`, not at the result, to see whether reading
// failed.
std::optional<QList<TtsVoice>> voicesFrom(const Json& list, QString* error) {
    if (list.is_null()) return std::nullopt;
    if (!list.is_array()) {
        *error = QStringLiteral("--fixture voices: not a list");
        return QList<TtsVoice>();
    }
    QList<TtsVoice> voices;
    for (const Json& item : list) {
        if (!item.is_object() || !item.contains("name") || !item["name"].is_string()) {
            *error = QStringLiteral("--fixture voices: every voice needs a name");
            return voices;
        }
        // A key that is absent or holds something other than a string reads as nothing.
        const auto text = [&](const char* key) -> std::optional<QString> {
            return item.contains(key) && item[key].is_string() ? std::optional(json::toQString(item[key]))
                                                               : std::nullopt;
        };
        TtsVoice v;
        // The check at the top of the loop has made sure that the name is a string, so this always
        // holds a value.
        v.name = *text("name");
        v.locale = text("locale").value_or(QString());
        v.identifier = text("identifier");
        v.detail = text("detail");
        v.gender = text("gender");
        v.cloud = item.value("cloud", false) == true;
        voices.append(v);
    }
    return voices;
}

// Checks the options and the fixture, builds the chosen screen, then plays the --do steps in
// order. One JSON line is printed after each step, or a single one when there are no steps. A step
// that fails ends the run, while the lines of the steps before it stand.
int runBuddyScreen(const QString& which, const ProbeArgs& args) {
    if (args.option(QStringLiteral("--base")))
        return fail(QStringLiteral("the ") + which + QStringLiteral(" screen asks no backend: no --base"));
    if (args.option(QStringLiteral("--edit"))) return fail(QStringLiteral("--edit is for the add screen"));
    const QString platformName = args.option(QStringLiteral("--platform")).value_or(QStringLiteral("pointer"));
    if (platformName != QLatin1String("pointer") && platformName != QLatin1String("touch"))
        return fail(QStringLiteral("--platform is pointer or touch, not ") + platformName);
    QString error;
    const auto now = nowFrom(args, &error);
    if (!now) return fail(error);
    bool okWidth = true, okHeight = true;
    const int width = args.option(QStringLiteral("--width")).value_or(QStringLiteral("720")).toInt(&okWidth);
    const int height = args.option(QStringLiteral("--height")).value_or(QStringLiteral("900")).toInt(&okHeight);
    // Both limits are inclusive. Text that is not a number is caught by the flags, as toInt would
    // otherwise pass it on as 0.
    if (!okWidth || !okHeight || width < 200 || height < 200 || width > 4000 || height > 4000)
        return fail(QStringLiteral("--width and --height are whole points from 200 to 4000"));

    // Qt needs its application object before the first widget is made, so this has to come ahead
    // of the window.
    ensureApplication();
    const LocalZone& zone = LocalZone::system();
    // The store, the screens and the timers all share this one clock, so they agree on the time.
    auto clock = std::make_shared<FixedClock>(*now, zone);
    zivo::testing::InMemoryReminders reminders(clock, zone);
    // Starts as an empty list: without "voices" in the fixture, loading succeeds and finds none.
    // Only "voices": null makes it fail.
    std::optional<QList<TtsVoice>> voices = QList<TtsVoice>();
    if (const auto text = args.option(QStringLiteral("--fixture"))) {
        QString why;
        const auto fixture = jsonArgument(*text, &why);
        // `why` is still empty when the text parsed but is not an object, and the message then
        // says so.
        if (!fixture || !fixture->is_object())
            return fail(QStringLiteral("--fixture: ") + (why.isEmpty() ? QStringLiteral("not a map") : why));
        if (fixture->contains("settings")) {
            const auto settings = BuddySettings::fromJson((*fixture)["settings"], &why);
            if (!settings) return fail(QStringLiteral("--fixture settings: ") + why);
            // Published before the screen is built, so the screen opens with the fixture's
            // settings.
            reminders.store().settings().publish(*settings);
        }
        if (fixture->contains("voices")) {
            voices = voicesFrom((*fixture)["voices"], &why);
            if (!why.isEmpty()) return fail(why);
        }
    }

    const bool dark = args.flag(QStringLiteral("--dark"));
    const reminders::ClockMode mode = clockModeFrom(args);
    zivo::testing::ManualFrameTickerProvider tickers;
    buddy_stage::ActiveBuddy buddy;
    RecordingSpeaker speaker(voices);
    // The timers read the time from `clock` and write it back there, so advancing them also moves
    // the time the screens see.
    platform::FakeTimerSource timers({[&] { return clock->nowInstant().time_since_epoch(); },
                                      [&](std::chrono::microseconds t) { clock->set(Instant{t}); }});
    // Collects what the screens ask to open. The callbacks hold it by reference, so it must
    // outlive them.
    Json opened = Json::array();
    const BuddyScreenServices services{
        .settings = reminders.store().settings(),
        .speaker = speaker,
        .clock = *clock,
        .timers = timers,
        .mascot = {.tickers = tickers, .buddy = buddy, .forceReduceMotion = true},
        .clockMode = [mode] { return mode; },
        .platform = platformName == QLatin1String("touch") ? ScreenPlatform::android : ScreenPlatform::desktop,
        .voicePresent = [] { return true; },
        .canDrawOverlays = []() -> QCoro::Task<bool> { co_return false; },
        .openOverlaySettings = [&opened] { opened.push_back("overlay-settings"); },
        .theme = ui::ZivoTheme::forDark(dark)};

    // Declared after the services, so it is destroyed before them, along with the screen it owns.
    QWidget window;
    window.setPalette(services.theme.pagePalette());
    auto* layout = new QVBoxLayout(&window);
    // Without margins the screen fills the window, so --width and --height are its own size.
    layout->setContentsMargins(0, 0, 0, 0);
    // Exactly one of the two pointers is set below, and later steps test which. A QPointer also
    // turns null if its widget is deleted.
    QPointer<MyBuddyScreen> buddyScreen;
    QPointer<WardrobeScreen> wardrobe;
    const bool embedded = args.flag(QStringLiteral("--embedded"));
    if (which == QLatin1String("buddy")) {
        if (embedded) {
            // The room owns its screen, so only a pointer to that screen is kept. A request for
            // the wardrobe is recorded and opens nothing.
            auto* room = new MyBuddyRoom(services, [&opened] { opened.push_back("wardrobe-room"); });
            buddyScreen = &room->screen();
            layout->addWidget(room);
        } else {
            buddyScreen = new MyBuddyScreen(services);
            layout->addWidget(buddyScreen);
        }
    } else if (embedded) {
        auto* room = new WardrobeRoom(services);
        wardrobe = &room->screen();
        layout->addWidget(room);
    } else {
        wardrobe = new WardrobeScreen(services);
        layout->addWidget(wardrobe);
    }
    // Connected before the window is shown, so messages raised while it opens are caught. The list
    // keeps growing, and each printed line repeats the earlier ones.
    Json messages = Json::array();
    QObject::connect(&ui::MessageArea::of(&window), &ui::MessageArea::shown,
                     [&](const QString& text) { messages.push_back(json::fromQString(text)); });
    bool closed = false;
    // A request to close is only noted; the window stays open for the steps that follow.
    if (wardrobe) QObject::connect(wardrobe, &WardrobeScreen::closeRequested, [&] { closed = true; });
    window.resize(width, height);
    window.show();
    // The wardrobe can also be a page inside the buddy screen. That page may not exist yet, so it
    // is looked up afresh on each call.
    const auto busy = [&] {
        if (buddyScreen && buddyScreen->busy()) return true;
        if (buddyScreen && buddyScreen->wardrobePage() && buddyScreen->wardrobePage()->saving()) return true;
        return wardrobe && wardrobe->saving();
    };
    if (!settle(busy)) return fail(QStringLiteral("the screen was still busy after 10 s"));

    // Returns false only when the picture cannot be saved, and prints nothing in that case.
    const auto print = [&]() -> bool {
        Json out = Json::object();
        const auto file = args.option(QStringLiteral("--out"));
        out["out"] = file ? json::fromQString(*file) : Json(nullptr);
        // Every step writes to the same path, so after several steps the file holds the picture of
        // the last one.
        if (file && !window.grab().save(*file, "PNG")) return false;
        out["width"] = window.width();
        out["height"] = window.height();
        out["messages"] = messages;
        out["texts"] = textsInReadingOrder(window, &buttonTexts);
        out["objects"] = objectsOf(window);
        // `store`, `clipboard` and `requests` have fixed values for these screens.
        out["store"] = nullptr;
        out["settings"] = reminders.store().settings().value().toJson();
        out["clipboard"] = nullptr;
        out["requests"] = Json::array();
        out["updates"] = reminders.documentWrites();
        out["speaker"] = speaker.calls;
        out["opened"] = opened;
        if (buddyScreen) {
            Json columns = Json::array();
            // Groups the cards by their left edge in the window. QMap iterates in ascending order,
            // so the columns come out from left to right: edges at 16, 16 and 380 give two
            // columns, the first with two titles.
            QMap<int, QStringList> byX;
            for (ui::SectionCard* card : buddyScreen->cards())
                byX[card->mapTo(&window, QPoint(0, 0)).x()].append(card->titleLabel()->text());
            for (const QStringList& titles : byX) {
                Json column = Json::array();
                for (const QString& t : titles) column.push_back(json::fromQString(t));
                columns.push_back(std::move(column));
            }
            out["columns"] = std::move(columns);
        }
        if (wardrobe) out["closed"] = closed;
        printJson(out);
        return true;
    };

    // The field last filled by a set step. A click takes the focus away from it, and key=Return is
    // sent to it.
    QWidget* lastField = nullptr;
    const QStringList actions = args.values(QStringLiteral("--do"));
    for (const QString& action : actions) {
        const qsizetype eq = action.indexOf(QLatin1Char('='));
        // Without an '=' the index is -1, and left(-1) returns the whole text. A plain "advance"
        // thus has an empty rest and is refused as not a number.
        const QString verb = action.left(eq);
        const QString rest = eq < 0 ? QString() : action.mid(eq + 1);
        if (verb == QLatin1String("click")) {
            auto* button = inSection<QAbstractButton>(window, rest);
            if (!button) return fail(QStringLiteral("no button named ") + rest);
            // Editing ends when the user taps elsewhere.
            if (lastField && lastField->hasFocus()) lastField->clearFocus();
            // A hidden or disabled button takes no click, as for a user.
            if (userVisible(button, &window) && button->isEnabled()) button->click();
        } else if (verb == QLatin1String("set")) {
            // Splits what follows "set=" at its next '=', so the value may contain more of them:
            // "set=title=a=b" puts "a=b" into "title".
            const qsizetype split = rest.indexOf(QLatin1Char('='));
            if (split < 0) return fail(QStringLiteral("set takes NAME=VALUE: ") + action);
            const QString target = rest.left(split), value = rest.mid(split + 1);
            if (auto* field = inSection<QLineEdit>(window, target)) {
                field->setFocus();
                // Setting the text does not end the editing. QLineEdit emits editingFinished on
                // Return or when it loses the focus, which a later key=Return or click step brings
                // about.
                field->setText(value);
                lastField = field;
            } else if (auto* slider = inSection<QSlider>(window, target)) {
                bool ok = false;
                const int step = value.toInt(&ok);
                // Checked here because QSlider would quietly clamp a step outside its range,
                // hiding a mistake in the command.
                if (!ok || step < slider->minimum() || step > slider->maximum())
                    return fail(
                        QStringLiteral("the slider ") + target +
                        QStringLiteral(" takes a step from %1 to %2").arg(slider->minimum()).arg(slider->maximum()));
                if (slider->isEnabled()) slider->setValue(step);
            } else if (auto* calendar = inSection<QCalendarWidget>(window, target)) {
                // Midnight is added so that the date-time parser can read a plain date:
                // "2026-03-10" becomes "2026-03-10T00:00".
                const auto day = LocalDateTime::parse(value + QStringLiteral("T00:00"));
                if (!day) return fail(QStringLiteral("a date YYYY-MM-DD, not ") + value);
                calendar->setSelectedDate(QDate(day->year(), day->month(), day->day()));
            } else {
                return fail(QStringLiteral("no field, slider or calendar named ") + target);
            }
        } else if (verb == QLatin1String("key") && rest == QLatin1String("Return")) {
            QWidget* target = lastField ? lastField : QApplication::focusWidget();
            if (!target) return fail(QStringLiteral("no field has the focus for key=Return"));
            // sendEvent delivers at once and takes no ownership, so both events can live on the
            // stack. The key goes straight to the widget, whether or not the window is active.
            QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
            QKeyEvent release(QEvent::KeyRelease, Qt::Key_Return, Qt::NoModifier);
            QApplication::sendEvent(target, &press);
            QApplication::sendEvent(target, &release);
        } else if (verb == QLatin1String("advance")) {
            bool ok = false;
            const double seconds = rest.toDouble(&ok);
            if (!ok || seconds < 0 || seconds > 1e7) return fail(QStringLiteral("advance takes seconds: ") + rest);
            // Turns seconds into whole microseconds and drops the rest: "advance=1.5" moves the
            // clock by 1500000. The upper bound of 1e7 seconds gives 1e13, well within 64 bits.
            timers.advance(std::chrono::microseconds(qint64(seconds * 1e6)));
        } else {
            return fail(QStringLiteral("the ") + which +
                        QStringLiteral(" screen offers click=, set=, key=Return and advance=, not ") + action);
        }
        // Saving and loading started by the step must end before printing, or the line would show
        // a state halfway through.
        if (!settle(busy)) return fail(QStringLiteral("the screen was still busy after 10 s"));
        if (!print()) return fail(QStringLiteral("could not write the picture"));
    }
    if (actions.isEmpty() && !print()) return fail(QStringLiteral("could not write the picture"));
    return 0;
}

int runBuddy(const ProbeArgs& args) {
    return runBuddyScreen(QStringLiteral("buddy"), args);
}
int runWardrobe(const ProbeArgs& args) {
    return runBuddyScreen(QStringLiteral("wardrobe"), args);
}

// The initialisers do the registering, each tying a screen name to a plain function that passes
// the same name on.
[[maybe_unused]] const bool buddyRegistered = registerScreen("buddy", &runBuddy);
[[maybe_unused]] const bool wardrobeRegistered = registerScreen("wardrobe", &runWardrobe);

}  // namespace
}  // namespace zivo::screens_probe
