// screens-probe mail-accounts: the Gmail card over a mail state, rendered.
#include "app/mail/mail_controller.h"
#include "app/mail/views/google_accounts_section.h"
#include "app/tools/screens_probe/screens_arguments.h"
#include "testing/qt/fake_timer_source.h"
#include "testing/qt/test_fonts.h"

#include <QAbstractButton>
#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QPalette>
#include <QVBoxLayout>

namespace zivo::screens_probe {
namespace {

// A host that opens every page it is asked to, and nothing else.
class OpeningHost final : public mail::MailHost {
public:
    // Finishes without suspending and gives the same answer whatever is asked, so a caller is
    // never held up waiting for the host.
    QCoro::Task<assistant::HostAnswer> call(QString, Json) override {
        co_return assistant::HostAnswer{assistant::HostAnswer::Kind::Value, Json(true), {}};
    }
};

// Runs the event loop for at least this long. processEvents returns early once nothing is pending,
// hence the loop around it: work queued later in the interval still gets its turn.
void settleFor(int milliseconds) {
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < milliseconds) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

// mail-accounts [--now LOCAL] [--waiting] [--advanced] [--dark] [--width W] [--out FILE.png] STATE-JSON
int runMailAccounts(const ProbeArgs& args) {
    if (args.positional.size() != 1)
        return fail(
            QStringLiteral("usage: screens-probe mail-accounts [--waiting] [--advanced] [--dark] [--width W] "
                           "[--out FILE.png] STATE-JSON"));
    QString error;
    const auto state = jsonArgument(args.positional[0], &error);
    if (!state) return fail(error);
    // Needed before "url" is set below: indexing a JSON array or number by a string key throws.
    if (!state->is_object()) return fail(QStringLiteral("STATE-JSON must be a /mail/state answer"));
    const auto now = nowFrom(args, &error);
    if (!now) return fail(error);
    // Widgets need a QApplication, and there may be only one. The platform variable has to be set
    // before it is constructed, and a value already in the environment wins. argc and argv are
    // static because Qt keeps using them for as long as the application lives.
    if (!QCoreApplication::instance()) {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
        static int argc = 1;
        static char name[] = "screens-probe";
        static char* argv[] = {name, nullptr};
        new QApplication(argc, argv);
        QApplication::setFont(QFont(zivo::testing::registerDejaVuSans()));
    }
    const bool dark = args.flag(QStringLiteral("--dark"));
    // Set for the whole application before any widget exists, so the section is built with the
    // dark colours already in place.
    if (dark) {
        QPalette palette;
        palette.setColor(QPalette::Window, QColor(0x20, 0x22, 0x26));
        palette.setColor(QPalette::WindowText, QColor(0xE3, 0xE3, 0xE3));
        palette.setColor(QPalette::Base, QColor(0x2A, 0x2C, 0x31));
        palette.setColor(QPalette::Text, QColor(0xE3, 0xE3, 0xE3));
        palette.setColor(QPalette::Button, QColor(0x33, 0x36, 0x3B));
        palette.setColor(QPalette::ButtonText, QColor(0xE3, 0xE3, 0xE3));
        QApplication::setPalette(palette);
    }

    // The clock and timers are declared before the controller, so they are destroyed after it.
    FixedClock clock(*now);
    platform::FakeTimerSource timers;
    const bool waiting = args.flag(QStringLiteral("--waiting"));
    Json answer = *state;
    answer["url"] = "https://accounts.example/sign-in";
    mail::MailController controller(mail::MailController::Ports{
        // Every path answers the state: a sign-in started stays waiting.
        [answer](QString, std::optional<Json>) -> QCoro::Task<Json> { co_return answer; },
        std::make_shared<OpeningHost>(), [](std::vector<assistant::MailItem>) {}, [] { return false; }, [](QString) {},
        clock, timers, [] { return std::optional<QString>(); }, [](QString) {}, mail::qtSleeper()});
    // The state has to be loaded before the section is built over the controller; the short settle
    // lets the task finish.
    auto loading = controller.load();
    settleFor(20);

    // Declared after the controller, so the window, and the section it owns as parent, are
    // destroyed first.
    QWidget window;
    window.setAutoFillBackground(true);
    auto* layout = new QVBoxLayout(&window);
    QStringList messages;
    auto* section = new mail::GoogleAccountsSection(
        controller, [&messages](QString text) { messages << text; }, &window);
    layout->addWidget(section);
    // Finds the button by its object name, so renaming it in the section means changing it here
    // too. The click must come before the height is measured.
    if (args.flag(QStringLiteral("--advanced"))) section->findChild<QAbstractButton*>("advanced")->click();
    // Declared outside the if so that the task outlives that block and is still there when the
    // window is drawn.
    std::optional<QCoro::Task<std::optional<QString>>> signIn;
    if (waiting) {
        // Keeps the sign-in waiting for as long as the picture takes.
        signIn.emplace(controller.connectGoogle(std::nullopt));
        settleFor(20);
    }
    // toInt gives 0 for text that is not a number, so "abc" and "120" both end up at 200, while
    // "600" stays 600.
    const int width = std::max(200, args.option(QStringLiteral("--width")).value_or(QStringLiteral("460")).toInt());
    window.setFixedWidth(width);
    // The height depends on the width through wrapped text, so it is worked out only after the
    // content is final.
    window.resize(width, layout->totalHeightForWidth(width));
    window.show();
    settleFor(50);

    Json out = Json::object();
    Json texts = Json::array();
    for (const QLabel* label : window.findChildren<QLabel*>()) {
        // Leaves out labels that are hidden themselves or sit in a hidden parent inside the
        // window, so the texts match what the picture shows.
        if (label->isVisibleTo(&window)) texts.push_back(json::fromQString(label->text()));
    }
    out["texts"] = std::move(texts);
    if (const auto file = args.option(QStringLiteral("--out"))) {
        // A picture that cannot be written fails the command before any JSON is printed.
        if (!window.grab().save(*file, "PNG")) return fail(QStringLiteral("could not write ") + *file);
        out["out"] = json::fromQString(*file);
    }
    out["width"] = window.width();
    out["height"] = window.height();
    printJson(out);
    controller.dispose();
    return 0;
}

[[maybe_unused]] const bool accountsRegistered = registerProbeCommand(
    "mail-accounts", &runMailAccounts, {"--now", "--width", "--out"}, {"--waiting", "--advanced", "--dark"});

}  // namespace
}  // namespace zivo::screens_probe
