// The keys card, offscreen, used as a user would use it.
#include "app/supervision/views/backend_settings.h"
#include "app/tools/supervision_probe/probe_manager.h"
#include "app/ui/fonts.h"
#include "app/ui/zivo_theme.h"

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>

namespace zivo::supervision::probe {
namespace {

using zivo::probe::fail;
using zivo::probe::printJson;
using zivo::probe::ProbeArgs;

// The frame adds 16 pixels on each side, so pictures are 392 wide.
constexpr int kCardWidth = 360;

// The label has to exist in the card, as the lookup is not checked.
QString plain(const QWidget& card, const char* name) {
    return card.findChild<QLabel*>(QString::fromLatin1(name))->property("plain").toString();
}

// The first progress bar found in the card stands for its busy state; settle() relies on this to
// know when an action is over.
bool busy(const QWidget& card) {
    return !card.findChild<QProgressBar*>()->isHidden();
}

// Names are built from the field's prefix: "openai" leads to "openaiRemove", "openaiField" and
// "openaiNote". Whether a key is saved is judged by the remove action being visible. The hint is
// the placeholder, so text typed into the field is not printed.
Json fieldJson(const QWidget& card, const char* name) {
    const QString prefix = QString::fromLatin1(name);
    const auto* remove = card.findChild<QAction*>(prefix + QStringLiteral("Remove"));
    return Json{
        {"saved", remove->isVisible()},
        {"hint", json::fromQString(card.findChild<QLineEdit*>(prefix + QStringLiteral("Field"))->placeholderText())},
        {"note", json::fromQString(plain(card, (name + std::string("Note")).c_str()))}};
}

// Optional parts give null while hidden, so a null button means that the user is not offered it.
// The mode comes from the manager, the rest from the card.
Json cardJson(const QWidget& card, const BackendManager& manager) {
    const auto* message = card.findChild<QLabel*>(QStringLiteral("message"));
    const auto* helper = card.findChild<QPushButton*>(QStringLiteral("helperButton"));
    const auto* problem = card.findChild<QLabel*>(QStringLiteral("problem"));
    const auto* moveAside = card.findChild<QPushButton*>(QStringLiteral("moveAside"));
    return Json{{"card",
                 {{"message", message->isHidden() ? Json() : json::fromQString(plain(card, "message"))},
                  {"statusText", json::fromQString(plain(card, "status"))},
                  {"problem", problem->isHidden() ? Json() : json::fromQString(plain(card, "problem"))},
                  {"moveAsideButton", moveAside->isHidden() ? Json() : json::fromQString(moveAside->text())},
                  {"mode", json::fromQString(kBackendModeNames.name(manager.currentMode()))},
                  {"helperButton", helper->isHidden() ? Json() : json::fromQString(helper->text())},
                  {"busy", busy(card)},
                  {"openai", fieldJson(card, "openai")},
                  {"elevenlabs", fieldJson(card, "elevenlabs")}}}};
}

// The card at its width on its backdrop, as tall as it wants to be.
bool save(QWidget& card, const QString& out) {
    // The card must have a parent, because it is the parent that gets drawn. Both are resized on
    // each call, since the card's wanted height changes with its content.
    QWidget& frame = *card.parentWidget();
    const int height = card.sizeHint().height();
    card.resize(kCardWidth, height);
    frame.resize(kCardWidth + 32, height + 32);
    return frame.grab().save(out, "PNG");
}

// Waits on the event loop until the card is no longer busy; with `busyOut`,
// the busy card is drawn there first.
void settle(QWidget& card, const QString& busyOut) {
    // Lets the action begin, so that the busy state can show before it is tested.
    QCoreApplication::processEvents();
    // An action that is already over leaves no busy picture. All actions write to the same file,
    // so the last busy one remains.
    if (!busyOut.isEmpty() && busy(card)) save(card, busyOut);
    // After 120 s the wait ends without an error, and the report that follows then shows busy as
    // true.
    QElapsedTimer clock;
    clock.start();
    while (busy(card) && clock.elapsed() < 120000) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
}

// Brings the backend up, shows the card, and performs the --do actions one by one, letting the
// card settle after each. It prints one report at the start and one per action, so three actions
// give four reports.
int runCard(const ProbeArgs& args) {
    if (!args.positional.isEmpty())
        return fail(
            QStringLiteral("usage: supervision-probe card --resources DIR [--base URL] [--agent A] [--do ACTION]... "
                           "[--out FILE.png]"));
    const QStringList actions = args.values(QStringLiteral("--do"));
    // All actions are checked before anything starts, so a misspelt last one cannot leave the
    // earlier ones carried out.
    for (const QString& action : actions) {
        const bool known = action == u"save" || action == u"remove-openai" || action == u"remove-elevenlabs" ||
                           action == u"helper" || action == u"move-aside" ||
                           action.startsWith(QStringLiteral("type-openai=")) ||
                           action.startsWith(QStringLiteral("type-elevenlabs="));
        if (!known) return fail(QStringLiteral("unknown action: %1").arg(action));
    }
    // The platform is read when the QApplication is constructed, so it is set before; a value
    // already present is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    // QApplication refers to these for as long as it lives, and here they share its scope.
    int argc = 1;
    char name[] = "supervision-probe";
    char* argv[] = {name, nullptr};
    QApplication app(argc, argv);
    ui::loadZivoRoundedFont();
    app.setPalette(ui::ZivoTheme::forDark(false).glassPalette());
    app.setStyleSheet(ui::ZivoTheme::forDark(false).glassStyleSheet());
    const auto manager = probeManager(args);
    if (!manager) return 1;
    // The card is built only once ensure() has ended without an error.
    if (const auto error = runToEnd(manager->ensure())) return fail(*error);

    QWidget frame;
    frame.setAttribute(Qt::WA_StyledBackground);
    // The selector names the frame, so the colour does not spread to the card and its children.
    frame.setStyleSheet(QStringLiteral("QWidget#cardFrame { background: #F7F4EE; }"));
    frame.setObjectName(QStringLiteral("cardFrame"));
    auto* card = new BackendSettings(manager, {}, &frame);
    frame.setFixedWidth(kCardWidth + 32);
    card->setGeometry(16, 16, kCardWidth, card->sizeHint().height());
    frame.resize(kCardWidth + 32, card->sizeHint().height() + 32);
    frame.show();
    printJson(cardJson(*card, *manager));

    const QString out = args.option(QStringLiteral("--out")).value_or(QString());
    // replace() changes the string in place, so it works on a copy: "card.png" stays as it is and
    // "card-busy.png" is added.
    const QString busyOut =
        out.isEmpty() ? QString() : QString(out).replace(QStringLiteral(".png"), QStringLiteral("-busy.png"));
    for (const QString& action : actions) {
        if (action.startsWith(QStringLiteral("type-"))) {
            // "type-openai=a=b" gives the field "openai": the part before the first equals sign,
            // less the 5 characters of "type-". The text is everything after that sign, "a=b", so
            // a value may contain equals signs.
            const QString field = action.section(u'=', 0, 0).mid(5);
            card->findChild<QLineEdit*>(field + QStringLiteral("Field"))->setText(action.section(u'=', 1));
        } else if (action == u"save") {
            card->findChild<QPushButton*>(QStringLiteral("saveKeys"))->click();
        } else if (action.startsWith(QStringLiteral("remove-"))) {
            // Dropping the 7 characters of "remove-" turns "remove-openai" into "openai", and the
            // action is then "openaiRemove".
            auto* remove = card->findChild<QAction*>(action.mid(7) + QStringLiteral("Remove"));
            // Triggering from code does not need the action to be on view, so the probe checks
            // that a user could reach it.
            if (!remove->isVisible()) return fail(QStringLiteral("%1 shows no remove button").arg(action.mid(7)));
            remove->trigger();
        } else if (action == u"move-aside") {
            auto* moveAside = card->findChild<QPushButton*>(QStringLiteral("moveAside"));
            if (moveAside->isHidden()) return fail(QStringLiteral("the card offers no move aside"));
            moveAside->click();
        } else {
            // Only "helper" can arrive here, because unknown actions were turned away at the
            // start.
            auto* helper = card->findChild<QPushButton*>(QStringLiteral("helperButton"));
            if (helper->isHidden()) return fail(QStringLiteral("the card shows no helper button"));
            helper->click();
        }
        // Each action finishes, or runs into the time limit, before the next begins, so every
        // report belongs to one action.
        settle(*card, busyOut);
        printJson(cardJson(*card, *manager));
    }
    if (!out.isEmpty() && !save(*card, out)) return fail(QStringLiteral("cannot write %1").arg(out));
    // Done while the card and the application still exist; the final picture has been taken by
    // then.
    manager->dispose();
    return 0;
}

// All five options take a value, so there is no list of flags.
[[maybe_unused]] const bool cardCommandRegistered =
    zivo::probe::registerProbeCommand("card", &runCard, {"--resources", "--base", "--agent", "--do", "--out"});

}  // namespace
}  // namespace zivo::supervision::probe
