/*
 * Runs the `screen` command: it picks a screen by name, passes the Memory room and registered
 * screens to their own runners, and handles the add and reminders screens itself. Those two run
 * over an in-memory reminder store with a fixed clock, filled from the fixture before any widget
 * is built. Each --do action finds its widget by name, acts on it, waits until the screen has
 * settled and prints one JSON report. The widgets, the store and the clock are shared by all
 * actions, so each starts from what the previous one left. The first problem ends the run with a
 * message.
 */
#include "app/buddy_stage/active_buddy.h"
#include "app/reminders/testing/in_memory_reminders.h"
#include "app/reminders/views/add_reminder_screen.h"
#include "app/reminders/views/highlighted_input.h"
#include "app/reminders/views/reminder_tile.h"
#include "app/reminders/views/reminders_room.h"
#include "app/reminders/views/screen_navigator.h"
#include "app/tools/screens_probe/memory_screen.h"
#include "app/tools/screens_probe/screen_registry.h"
#include "app/tools/screens_probe/screen_session.h"
#include "app/tools/screens_probe/screens_arguments.h"
#include "app/ui/message_area.h"
#include "app/voice/testing/silent_dictation.h"
#include "testing/qt/test_fonts.h"
#include "testing/ticker/manual_frame_ticker.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPointer>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <memory>

namespace zivo::screens_probe {
namespace {

using namespace zivo::reminders;

// The reminder screens' own widgets: a tile paints its texts, which read as
// one row, left to right; the highlighted input shows its plain text; a
// button with a spoken name shows "&" where its text doubles it.
std::optional<QStringList> reminderTexts(QWidget& widget) {
    // Handed to textsInReadingOrder by print(). Returning nothing means the widget is none of
    // these kinds, which differs from a known widget with an empty list of texts.
    if (const auto* tile = qobject_cast<ReminderTile*>(&widget)) return tile->shownTexts();
    if (const auto* input = qobject_cast<HighlightedInput*>(&widget)) return QStringList{input->plainText()};
    // Qt shows "&&" on a button as a single "&", so "Tea && cake" is reported as "Tea & cake", the
    // way a reader sees it.
    if (const auto* button = qobject_cast<QAbstractButton*>(&widget); button && !button->accessibleName().isEmpty())
        return QStringList{button->text().replace(QStringLiteral("&&"), QStringLiteral("&"))};
    return std::nullopt;
}

// "NAME" or "SECTION/NAME": a visible widget of that name, inside the one
// named before it.
template <class T>
T* byPath(QWidget& root, const QString& path) {
    // "today/row/done" looks for "today" in the root, "row" in that and "done", of type T, in
    // that. A plain name skips the loop and is sought in the root itself. split() gives at least
    // one part even for an empty path, so last() is always valid.
    const QStringList parts = path.split(QLatin1Char('/'));
    QWidget* within = &root;
    for (qsizetype i = 0; i + 1 < parts.size(); ++i) {
        within = named<QWidget>(*within, parts[i]);
        if (!within) return nullptr;
    }
    return named<T>(*within, parts.last());
}

// A press and release of the left button, as a click or tap at `at`.
void clickAt(QWidget* widget, QPoint at) {
    // The press lists the left button as held, while the release names it as the cause but lists
    // no button as held, as Qt does for a real click. sendEvent delivers at once, so the widget
    // has handled both when this returns.
    const QPointF local(at);
    const QPointF global = widget->mapToGlobal(local);
    QMouseEvent press(QEvent::MouseButtonPress, local, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QMouseEvent release(QEvent::MouseButtonRelease, local, global, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(widget, &press);
    QApplication::sendEvent(widget, &release);
}

// Chooses ENTRY in the menu a tile's right click opens, or in a menu
// button's menu; nothing (with the reason) when there is no such entry.
std::optional<QString> chooseInMenu(QWidget& root, const QString& choice) {
    // The last slash splits the choice because the name may itself be a path: "today/r1/Delete"
    // means the entry "Delete" of "today/r1". Mind the sense of the result: a text is the problem,
    // and no value means the entry was triggered.
    const qsizetype slash = choice.lastIndexOf(QLatin1Char('/'));
    if (slash < 0) return QStringLiteral("menu= takes NAME/ENTRY, not ") + choice;
    QWidget* widget = byPath<QWidget>(root, choice.left(slash));
    if (!widget) return QStringLiteral("nothing named ") + choice.left(slash);
    const QString entry = choice.mid(slash + 1);
    // Triggering an entry can delete the menu, so it is watched through a QPointer and tested
    // again before it is closed.
    QPointer<QMenu> menu;
    // A tile builds and opens its menu on request, here at its centre. A menu button's menu
    // already exists and is used without being opened.
    if (auto* tile = qobject_cast<ReminderTile*>(widget))
        menu = tile->openContextMenu(tile->mapToGlobal(tile->rect().center()));
    else if (auto* button = qobject_cast<QToolButton*>(widget); button && button->menu())
        menu = button->menu();
    if (!menu) return choice.left(slash) + QStringLiteral(" has no menu");
    QStringList entries;
    for (QAction* action : menu->actions()) {
        // The "&" that marks a shortcut letter is removed, so "&Delete" is chosen as "Delete". The
        // texts are collected so that a failed choice can list what the menu offered.
        const QString text = action->text().remove(QLatin1Char('&'));
        entries.append(text);
        if (text != entry) continue;
        // Returns straight after the trigger, so the loop does not go on over entries the action
        // may have removed.
        action->trigger();
        if (menu) menu->close();
        return std::nullopt;
    }
    if (menu) menu->close();
    return QStringLiteral("no entry ") + entry + QStringLiteral(" in the menu of ") + choice.left(slash) +
           QStringLiteral(": ") + entries.join(QStringLiteral(", "));
}

// Arguments are checked from the screen name inwards, and the application starts only once the
// simple ones have passed. Each failure returns at once; reports already printed by earlier
// actions stay.
int runScreen(const ProbeArgs& args) {
    const QString usage = QStringLiteral(
        "usage: screens-probe screen add|reminders [--fixture FIXTURE-JSON] [--now LOCAL] [--24h] [--width W] "
        "[--height H] [--embedded] [--platform pointer|touch] [--dark] [--edit ID] [--do ACTION]... [--out FILE.png]");
    if (args.positional.size() != 1) return fail(usage);
    // Passed on before the checks below, which hold for the reminder screens only: the Memory
    // room, for one, accepts --base.
    if (args.positional.first() == QLatin1String("memory")) return runMemoryScreen(args);
    if (const auto other = screenRunner(args.positional.first())) return (*other)(args);
    const QString screenName = args.positional.first();
    if (screenName != QLatin1String("add") && screenName != QLatin1String("reminders"))
        return fail(QStringLiteral("this build has the screens add and reminders, not ") + screenName);
    const bool showList = screenName == QLatin1String("reminders");
    if (args.option(QStringLiteral("--base")))
        return fail(QStringLiteral("the reminder screens ask no backend: no --base"));
    if (showList && args.option(QStringLiteral("--edit")))
        return fail(QStringLiteral("--edit opens the add screen's editor; the list opens one with edit=ID"));
    if (const auto platform = args.option(QStringLiteral("--platform"));
        platform && *platform != QLatin1String("pointer") && *platform != QLatin1String("touch"))
        return fail(QStringLiteral("--platform is pointer or touch, not ") + *platform);
    QString error;
    const auto now = nowFrom(args, &error);
    if (!now) return fail(error);
    bool okWidth = true, okHeight = true;
    // The defaults are texts too, so given and missing sizes go through the same conversion. A
    // value such as "720.5" fails toInt and is refused along with sizes outside the range.
    const int width = args.option(QStringLiteral("--width")).value_or(QStringLiteral("720")).toInt(&okWidth);
    const int height = args.option(QStringLiteral("--height")).value_or(QStringLiteral("900")).toInt(&okHeight);
    if (!okWidth || !okHeight || width < 200 || height < 200 || width > 4000 || height > 4000)
        return fail(QStringLiteral("--width and --height are whole points from 200 to 4000"));

    ensureApplication();
    const LocalZone& zone = LocalZone::system();
    // Shared, because the reminder store takes the pointer while the screens get a reference to
    // the same object. An advance= action therefore moves time for both.
    auto clock = std::make_shared<FixedClock>(*now, zone);
    zivo::testing::InMemoryReminders reminders(clock, zone);
    // Returns the text of the first problem, or nothing when the fixture was stored or none was
    // given.
    const auto readFixture = [&]() -> std::optional<QString> {
        const auto text = args.option(QStringLiteral("--fixture"));
        if (!text) return std::nullopt;
        QString why;
        const auto fixture = jsonArgument(*text, &why);
        if (!fixture || !fixture->is_object())
            return QStringLiteral("--fixture: ") + (why.isEmpty() ? QStringLiteral("not a map") : why);
        if (fixture->contains("settings")) {
            const auto settings = BuddySettings::fromJson((*fixture)["settings"], &why);
            if (!settings) return QStringLiteral("--fixture settings: ") + why;
            reminders.store().settings().publish(*settings);
        }
        if (fixture->contains("reminders")) {
            if (!(*fixture)["reminders"].is_array()) return QStringLiteral("--fixture reminders: not a list");
            QList<Reminder> list;
            for (const Json& item : (*fixture)["reminders"]) {
                // All reminders are parsed before the first is stored, so one bad entry fails the
                // fixture without leaving a half-filled list.
                auto reminder = Reminder::fromJson(item, *now, zone, &why);
                if (!reminder) return QStringLiteral("--fixture reminders: ") + why;
                list.append(*reminder);
            }
            bool done = false;
            // The list is a by-value parameter and so lives in the coroutine's frame for as long
            // as the seeding takes. Store and flag are references to locals that outlast the wait
            // below.
            auto seeding = [](zivo::testing::InMemoryReminders& r, QList<Reminder> l, bool& d) -> QCoro::Task<void> {
                co_await r.seed(std::move(l));
                d = true;
            }(reminders, list, done);
            // The wait runs the event loop until the coroutine has set `done`; only then may the
            // list be read.
            if (!settle([&] { return !done; })) return QStringLiteral("--fixture reminders: not stored after 10 s");
        }
        return std::nullopt;
    };
    // Must come before the --edit lookup, which searches the stored reminders.
    if (const auto problem = readFixture()) return fail(*problem);

    std::optional<Reminder> editing;
    if (const auto id = args.option(QStringLiteral("--edit"))) {
        // Keeps a copy of the reminder, so later changes to the list do not alter what the editor
        // was opened with. If two shared an id, the later one would win.
        for (const Reminder& r : reminders.list())
            if (r.id() == *id) editing = r;
        if (!editing) return fail(QStringLiteral("--edit: no reminder in the fixture has the id ") + *id);
    }

    const bool dark = args.flag(QStringLiteral("--dark"));
    const ClockMode mode = clockModeFrom(args);
    zivo::testing::ManualFrameTickerProvider tickers;
    buddy_stage::ActiveBuddy buddy;
    voice::testing::SilentDictation dictation;
    AppNav nav;
    if (!showList) nav.go(ZivoTab::add);
    // The first of the buddy's cheers, every time: messages that can be compared.
    BuddyLines lines([](std::size_t) { return std::size_t{0}; });
    // A missing option compares unequal to "touch", so the pointer platform is the default.
    const ScreenPlatform platform = args.option(QStringLiteral("--platform")) == QStringLiteral("touch")
                                        ? ScreenPlatform::touch
                                        : ScreenPlatform::pointer;
    // Gathers what the screens work with. Several members refer to locals above, so those must
    // outlive the widgets. An editor gets no `nav`, since it is opened on one reminder and not as
    // the add tab.
    AddReminderScreen::Services services{.scheduler = reminders.scheduler(),
                                         .settings = reminders.store().settings().listenable(),
                                         .dictation = dictation,
                                         .nav = editing ? nullptr : &nav,
                                         .clock = *clock,
                                         .mascot = {.tickers = tickers, .buddy = buddy},
                                         .clockMode = [mode] { return mode; },
                                         .animationsDisabled = false,
                                         .theme = ui::ZivoTheme::forDark(dark),
                                         .zone = zone};

    // Declared after the services and store, so the window and the screens inside it are destroyed
    // before what they refer to.
    QWidget window;
    window.setPalette(services.theme.pagePalette());
    auto* layout = new QVBoxLayout(&window);
    layout->setContentsMargins(0, 0, 0, 0);
    const HomeScreen::Services listServices{
        .screens = services, .reminders = reminders.store().reminders(), .lines = lines, .platform = platform};
    // Remains null for the plain list. In the embedded room it points to the room's own add
    // screen, and otherwise to the one made here.
    AddReminderScreen* screen = nullptr;
    if (args.flag(QStringLiteral("--embedded"))) {
        auto* room = new RemindersRoom(listServices);
        screen = &room->screen();
        layout->addWidget(room);
    } else if (showList) {
        layout->addWidget(new ScreenNavigator(new HomeScreen(listServices)));
    } else {
        screen = new AddReminderScreen(services, editing);
        layout->addWidget(screen);
    }
    if (editing && args.flag(QStringLiteral("--embedded")))
        return fail(QStringLiteral("the editor is a page of its own: --edit without --embedded"));
    // An action may cause the screen to be deleted; the guarded pointer then turns null and busy()
    // answers false instead of reading a dead object.
    QPointer<AddReminderScreen> alive(screen);
    Json messages = Json::array();
    QObject::connect(&ui::MessageArea::of(&window), &ui::MessageArea::shown,
                     [&](const QString& text) { messages.push_back(json::fromQString(text)); });
    bool closed = false;
    // Once set, the flag stays set, so every later report also says the screen asked to be closed.
    if (screen) QObject::connect(screen, &AddReminderScreen::closeRequested, [&] { closed = true; });
    window.resize(width, height);
    window.show();
    // Only saving counts as busy. With the plain list there is no add screen to ask, so settle()
    // gets false throughout.
    const auto busy = [&] { return alive && alive->saving(); };
    if (!settle(busy)) return fail(QStringLiteral("the screen was still busy after 10 s"));

    // Returns false only when the picture cannot be written, and prints nothing in that case.
    // Every report saves to the same --out name, so after several actions the file holds the last
    // one's picture.
    const auto print = [&]() -> bool {
        Json out = Json::object();
        const auto file = args.option(QStringLiteral("--out"));
        out["out"] = file ? json::fromQString(*file) : Json(nullptr);
        if (file && !window.grab().save(*file, "PNG")) return false;
        out["width"] = window.width();
        out["height"] = window.height();
        out["messages"] = messages;
        // Passes the reader above for tiles and highlighted input, whose texts are painted and not
        // held in labels.
        out["texts"] = textsInReadingOrder(window, &reminderTexts);
        out["objects"] = objectsOf(window);
        Json store = Json::array();
        for (const Reminder& r : reminders.list()) store.push_back(r.toJson());
        out["store"] = std::move(store);
        out["settings"] = reminders.store().settings().value().toJson();
        // These screens report no clipboard and ask no backend; the keys remain so that reports of
        // all screens can be read alike.
        out["clipboard"] = nullptr;
        out["requests"] = Json::array();
        out["closed"] = closed;
        printJson(out);
        return true;
    };

    // The field last filled by set=, which receives key=Return even if the window system has not
    // given the window focus.
    QWidget* lastField = nullptr;
    QPointer<QWidget> hovered;
    const QStringList actions = args.values(QStringLiteral("--do"));
    for (const QString& action : actions) {
        // The first "=" ends the verb: swipe=row=end gives "swipe" and "row=end", which the verb's
        // own branch splits again. An action without "=", such as undo, is all verb and has an
        // empty rest.
        const qsizetype eq = action.indexOf(QLatin1Char('='));
        const QString verb = action.left(eq);
        const QString rest = eq < 0 ? QString() : action.mid(eq + 1);
        if (verb == QLatin1String("click")) {
            // A name that does not exist is an error, while a control that exists but is hidden or
            // disabled is merely left alone.
            QWidget* target = byPath<QWidget>(window, rest);
            if (!target) return fail(QStringLiteral("nothing named ") + rest);
            // A hidden or disabled control takes no click, as for a user.
            if (userVisible(target, &window) && target->isEnabled()) {
                // Buttons are clicked through their own method; other widgets, such as tiles, get
                // mouse events at their centre.
                if (auto* button = qobject_cast<QAbstractButton*>(target))
                    button->click();
                else
                    clickAt(target, QPoint(target->width() / 2, target->height() / 2));
            }
        } else if (verb == QLatin1String("hover")) {
            QWidget* target = byPath<QWidget>(window, rest);
            if (!target) return fail(QStringLiteral("nothing named ") + rest);
            // A pointer leaves one widget before it enters the next, so the old one is told first
            // and can drop its hover look. The QPointer covers a widget that was rebuilt in
            // between, and hovering over the same one again sends no leave.
            if (hovered && hovered != target) {
                QEvent leave(QEvent::Leave);
                QApplication::sendEvent(hovered, &leave);
            }
            const QPointF centre(target->width() / 2.0, target->height() / 2.0);
            QEnterEvent enter(centre, centre, target->mapToGlobal(centre));
            QApplication::sendEvent(target, &enter);
            hovered = target;
        } else if (verb == QLatin1String("menu")) {
            if (const auto problem = chooseInMenu(window, rest)) return fail(*problem);
        } else if (verb == QLatin1String("swipe") || verb == QLatin1String("press")) {
            // swipe= carries a second part after the name and press= does not: swipe=row=start has
            // the path "row" and the edge "start".
            const QString path = verb == QLatin1String("swipe") ? rest.section(QLatin1Char('='), 0, 0) : rest;
            auto* tile = byPath<ReminderTile>(window, path);
            if (!tile) return fail(QStringLiteral("no reminder tile named ") + path);
            if (platform != ScreenPlatform::touch)
                return fail(QStringLiteral("swipe= and press= are touch gestures: --platform touch"));
            // Both gestures call the tile's own methods directly, so no touch events are made up
            // here.
            if (verb == QLatin1String("press")) {
                tile->openSheet();
            } else {
                const QString edge = rest.section(QLatin1Char('='), 1);
                if (edge != QLatin1String("start") && edge != QLatin1String("end"))
                    return fail(QStringLiteral("swipe=NAME=start|end, not ") + action);
                tile->swipe(edge == QLatin1String("start") ? ReminderTile::Edge::start : ReminderTile::Edge::end);
            }
        } else if (verb == QLatin1String("edit")) {
            // AppNav asks the list to open a reminder's editor.
            nav.edit(rest);
        } else if (verb == QLatin1String("set")) {
            const qsizetype split = rest.indexOf(QLatin1Char('='));
            auto* field = named<QLineEdit>(window, rest.left(split));
            // Without a second "=" there is no text to set, and the action is refused even if a
            // field has that name.
            if (split < 0 || !field) return fail(QStringLiteral("no text field in ") + action);
            field->setFocus();
            field->setText(rest.mid(split + 1));
            lastField = field;
        } else if (verb == QLatin1String("key") && rest == QLatin1String("Return")) {
            // Falls back to the focused widget when no set= came before, so Return can also follow
            // a click that moved the focus.
            QWidget* target = lastField ? lastField : QApplication::focusWidget();
            if (!target) return fail(QStringLiteral("no field has the focus for key=Return"));
            QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
            QKeyEvent release(QEvent::KeyRelease, Qt::Key_Return, Qt::NoModifier);
            QApplication::sendEvent(target, &press);
            QApplication::sendEvent(target, &release);
        } else if (verb == QLatin1String("advance")) {
            bool ok = false;
            const double seconds = rest.toDouble(&ok);
            // The limit of 1e7 seconds keeps the conversion to microseconds far from overflowing:
            // 90.25 becomes 90250000, and the largest value 1e13.
            if (!ok || seconds < 0 || seconds > 1e7) return fail(QStringLiteral("advance takes seconds: ") + rest);
            clock->advance(Microseconds(qint64(seconds * 1e6)));
        } else if (verb == QLatin1String("undo")) {
            // When no undo is on view the action does nothing, and the report after it shows that.
            if (auto* undo = named<QAbstractButton>(window, QStringLiteral("message-undo")); undo && undo->isVisible())
                undo->click();
        } else {
            return fail(QStringLiteral("the screens offer click=, set=, key=Return, hover=, menu=, swipe=, press=, "
                                       "edit=, advance= and undo, not ") +
                        action);
        }
        // Saving started by the action must finish first, or the report would show the store as it
        // was before.
        if (!settle(busy)) return fail(QStringLiteral("the screen was still busy after 10 s"));
        if (!print()) return fail(QStringLiteral("could not write the picture"));
    }
    // With actions, each has already printed its own report, and the short circuit keeps print()
    // from running once more.
    if (actions.isEmpty() && !print()) return fail(QStringLiteral("could not write the picture"));
    return 0;
}

// Registers the command while the program's globals are initialised. The first list holds options
// that take a value, the second plain flags. Options used only by other screens must be listed
// too, since all screens share this one command; --base is such a case, and the reminder screens
// refuse it themselves.
[[maybe_unused]] const bool screenCommandRegistered = registerProbeCommand(
    "screen", &runScreen,
    {"--fixture", "--base", "--now", "--width", "--height", "--platform", "--do", "--out", "--edit", "--host"},
    {"--24h", "--embedded", "--dark"});

}  // namespace
}  // namespace zivo::screens_probe
