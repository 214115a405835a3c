/*
 * Carries out the action kinds that run a workflow, open a folder or open a web page, and refuses
 * the rest. Each path checks its input first, then finds the program or app, lets the host's
 * windows step aside, starts or opens it, and answers. Early refusals return at once, while
 * opening through the session answers later from its callback. A page goes either into the
 * browser's tab in use, through the app actions, or to a browser by way of the session.
 */
#include "host/services/desktop_control/executor_kinds.h"

#include "channels/channel_values.h"
#include "host/front/exec_line.h"
#include "host/services/desktop_control/rules/browsers.h"
#include "host/services/desktop_control/rules/executor_sentences.h"
#include "host/services/desktop_control/rules/folders.h"
#include "host/services/desktop_control/rules/graphemes.h"
#include "host/services/desktop_control/rules/mac_action_kinds.h"
#include "host/services/desktop_control/rules/web_address.h"
#include "host/services/desktop_control/rules/workflows.h"
#include "host/services/desktop_control/xdg_entries.h"
#include "host/services/desktop_control/zivo_mac_actions.h"

#include <QFileInfo>

namespace zivo::host::desktop_control {

namespace {

using channels::values::optionalTextField;
namespace sentence = executor_sentence;

engine::EncodableMap refuse(const char* sentence) {
    return ZivoMacActions::answer(false, QString::fromUtf8(sentence));
}

}  // namespace

// Hands `answer` on to exactly one handler, which then owes the reply; an unknown kind is answered
// here.
void ExecutorKinds::perform(const QString& kind, const engine::EncodableMap& action, Answer answer) {
    if (kind == QLatin1String(kRunWorkflowKind.data())) return runWorkflow(action, std::move(answer));
    if (kind == QLatin1String(kOpenFolderKind.data())) return openFolder(action, std::move(answer));
    if (kind == QLatin1String(kWebSearchKind.data()) || kind == QLatin1String(kOpenUrlKind.data())) {
        return openPage(kind, action, std::move(answer));
    }
    answer(refuse(kUnsupportedActionSentence));
}

// Looks up the program, asks the user, and only then starts it. The answer tells whether it was
// started, not how it ended.
void ExecutorKinds::runWorkflow(const engine::EncodableMap& action, Answer answer) {
    // The name stays as the user said it, spaces and all: it is the file's.
    const QString name = optionalTextField(action, "name").value_or(QString());
    const std::optional<QString> program = workflowProgramPath(name, s_.workflowsFolder);
    // Without a program this is an empty path, which is no file; the test below still checks
    // `program` itself because it is dereferenced later.
    const QFileInfo file(program.value_or(QString()));
    if (!program || !file.isFile() || !file.isExecutable()) {
        return answer(ZivoMacActions::answer(false, noWorkflow(shownFolder(s_.workflowsFolder, s_.home))));
    }

    const Confirmation question{workflowConfirmTitle(name), QString::fromUtf8(sentence::kConfirmText),
                                QString::fromUtf8(sentence::kConfirmCancel), QString::fromUtf8(sentence::kConfirmRun)};
    // Waits here until the user has chosen. Nothing has been started or moved aside yet, so a
    // refusal leaves the desktop as it was.
    if (!s_.confirmer.confirm(question)) return answer(refuse(sentence::kWorkflowCancelled));

    if (s_.stepAside) s_.stepAside(file.fileName());
    // A missing starter counts as a failed start, so the caller still gets an answer.
    const bool started = s_.startProgram && s_.startProgram(*program);
    answer(started ? ZivoMacActions::answer(true, workflowStarted(name)) : refuse(sentence::kWorkflowNotStarted));
}

void ExecutorKinds::openFolder(const engine::EncodableMap& action, Answer answer) {
    const QString value = optionalTextField(action, "folder").value_or(QString());
    // Three outcomes: no place means the value is not supported, a place without a path means a
    // known folder that is not there, and a place with a path can be opened.
    const std::optional<FolderPlace> place = folderPlace(value, s_.home, s_.dataHome, userDirsText(s_.configHome));
    if (!place) return answer(refuse(sentence::kFolderUnsupported));
    if (!place->path) return answer(ZivoMacActions::answer(false, noSuchFolder(place->name)));
    const QString path = *place->path;
    // Found before opening, because its Exec= line names the program to step aside for, and so
    // that a missing file manager gets its own sentence.
    const auto handler = s_.session.defaultApp(QStringLiteral("inode/directory"));
    if (!handler) return answer(ZivoMacActions::answer(false, noFileManager(path, s_.home)));
    if (s_.stepAside) s_.stepAside(execProgramName(handler->exec));
    // The callback holds its own copies of the path and home and does not use `this`, since it may
    // run after this method has returned.
    s_.session.open({handler, path, QString()},
                    [answer = std::move(answer), path, home = s_.home](std::optional<RunningApp> shown) {
                        answer(shown ? ZivoMacActions::answer(true, QString::fromUtf8(sentence::kFolderOpened))
                                     : ZivoMacActions::answer(false, folderNotOpened(path, home)));
                    });
}

// Turns either a search query or a typed address into one checked address, then chooses between
// the tab in use and an ordinary opening.
void ExecutorKinds::openPage(const QString& kind, const engine::EncodableMap& action, Answer answer) {
    const bool search = kind == QLatin1String(kWebSearchKind.data());
    std::optional<QUrl> address;
    if (search) {
        const auto query = optionalTextField(action, "query");
        address = query ? searchAddress(*query, s_.searchHost) : std::nullopt;
        if (!address) return answer(refuse(kUnsupportedActionSentence));
    } else {
        const auto text = optionalTextField(action, "url");
        // The length is checked before the text is parsed as an address; a text of exactly the
        // limit still passes.
        if (!text || graphemeCount(*text) > kAddressTextLimit) return answer(refuse(kUnsupportedActionSentence));
        address = webAddressOf(*text);
    }
    // Search addresses go through this check as well, so both ways of opening below get an address
    // that passed it.
    if (!address || !isNormalWebAddress(*address)) return answer(refuse(sentence::kNotWebAddress));

    // The flag is a text and must be exactly "true"; a missing field or "True" means no.
    const bool inTab = optionalTextField(action, "in_current_tab") == QStringLiteral("true");
    // Loading in the tab works by made-up key presses, so it needs the user's permission. When a
    // condition fails the page is not refused but opened the ordinary way below.
    if (inTab && s_.appActions != nullptr && s_.keyboardControlAllowed && s_.keyboardControlAllowed() &&
        !address->host().isEmpty()) {
        const QString reply = search ? searchingReply(optionalTextField(action, "query").value_or(QString()))
                                     : openedReply(optionalTextField(action, "url").value_or(QString()));
        // The address is passed fully percent-encoded, while the reply shows the query or address
        // as the user gave it.
        s_.appActions->openInCurrentTab(address->toString(QUrl::FullyEncoded), optionalTextField(action, "app_name"),
                                        reply, std::move(answer));
        return;
    }
    openInBrowser(kind, *address, action, std::move(answer));
}

// The ids form the outer loop, so their order of preference wins over the order in which the
// session lists its apps.
std::optional<DesktopEntry> ExecutorKinds::installed(const QStringList& ids) {
    const std::vector<DesktopEntry> entries = s_.session.entries();
    for (const QString& id : ids) {
        for (const DesktopEntry& entry : entries) {
            if (entry.id == id.trimmed()) return entry;
        }
    }
    return std::nullopt;
}

void ExecutorKinds::openInBrowser(const QString& kind, const QUrl& address, const engine::EncodableMap& action,
                                  Answer answer) {
    const QString named = optionalTextField(action, "app_name").value_or(QString()).trimmed();
    // A browser that is unknown or not installed gives way to the desktop's
    // default one without a word.
    // The assistant's own browser name (a wire value) means the desktop's
    // default browser.
    const bool anyBrowser =
        named.isEmpty() || named.compare(QLatin1String(kDefaultBrowserName), Qt::CaseInsensitive) == 0;
    // Stays empty both when any browser will do and when the named one is not installed, so the
    // next line covers both cases.
    std::optional<DesktopEntry> browser = anyBrowser ? std::nullopt : installed(browserIdsFor(named));
    // Asks for the address's own scheme, as http and https may have different default apps.
    if (!browser) browser = s_.session.defaultApp(QStringLiteral("x-scheme-handler/") + address.scheme().toLower());
    if (!browser) return answer(refuse(sentence::kNoBrowser));

    // The name shown is the known browser name, else the entry's name, else its id without
    // ".desktop", so an entry with an empty name can still be named in the answer.
    QString display = browserDisplayName(browser->id).value_or(browser->name);
    if (display.isEmpty()) display = QString(browser->id).remove(QStringLiteral(".desktop"));
    if (s_.stepAside) s_.stepAside(execProgramName(browser->exec));
    const bool search = kind == QLatin1String(kWebSearchKind.data());
    // The name and the search flag are captured by value because the answer may come after this
    // method has returned.
    s_.session.open({browser, QString(), address.toString(QUrl::FullyEncoded)},
                    [answer = std::move(answer), display, search](std::optional<RunningApp> shown) {
                        engine::EncodableMap map = ZivoMacActions::answer(
                            shown.has_value(), shown ? pageOpened(search, display) : pageNotOpened(display));
                        // Set on failure too, so the caller learns which browser was tried.
                        map.set(QStringLiteral("app"), display);
                        answer(std::move(map));
                    });
}

}  // namespace zivo::host::desktop_control
