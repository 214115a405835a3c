/*
 * Builds a card for saving or removing two service keys and for managing the background helper,
 * and draws it from the manager's state. Each button goes through perform(), which sets busy_ and
 * starts the coroutine run(). That calls the manager and hands the outcome to finish(), which
 * clears busy_, picks the message and calls the owner's callback. refresh() copies the manager's
 * state, busy_ and message_ into the controls, so all of them must exist before it first runs.
 */
#include "app/supervision/views/backend_settings.h"

#include "app/base/background_task.h"
#include "app/ui/fonts.h"
#include "app/ui/label.h"
#include "app/ui/room_glyphs.h"
#include "app/ui/sheet_widgets.h"
#include "platform/env_file/env_file.h"

#include <QAction>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace zivo::supervision {

namespace {

// Shown for a failure that brings no sentence of its own, including an install that does not end
// in launchd mode.
const QString kFailed = QStringLiteral("Something went wrong. Try again.");

// Glyphs of the rounded icon font.

// The text itself stays in the property "plain" for tools that read the card.
void setBodyText(QLabel* label, const QString& text) {
    label->setProperty("plain", text);
    // A screen reader reads the sentence, not the markup around it.
    label->setAccessibleName(text);
    // The label renders rich text, so a "<" or "&" in an error line must be escaped or it would be
    // taken for markup.
    label->setText(QStringLiteral("<div style=\"line-height: 140%;\">%1</div>").arg(text.toHtmlEscaped()));
}

// Body text of the card: size 10 with a line height of 1.4.
QLabel* bodyText(const QString& text, QWidget* parent) {
    auto* label = ui::label(QString(), {.pixelSize = 10, .weight = QFont::Normal}, parent);
    label->setTextFormat(Qt::RichText);
    setBodyText(label, text);
    return label;
}

}  // namespace

BackendSettings::BackendSettings(std::shared_ptr<BackendManager> manager, std::function<void()> onChanged,
                                 QWidget* parent)
    : QWidget(parent), manager_(std::move(manager)), onChanged_(std::move(onChanged)) {
    // Passing this makes the column the widget's layout, which makeKeyField() gets back through
    // layout().
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    column->addWidget(bodyText(
        QStringLiteral("Zivo works without keys: simple commands and the system voice. Keys stay on this computer."),
        this));
    openai_ = makeKeyField(QStringLiteral("OpenAI key"), "openai",
                           QStringLiteral("Unlocks smart helpers and web answers."), Action::removeOpenAi);
    elevenlabs_ = makeKeyField(QStringLiteral("ElevenLabs key"), "elevenlabs",
                               QStringLiteral("Unlocks Zivo’s natural voices. Without it, Zivo uses the system voice."),
                               Action::removeElevenLabs);

    save_ = new QPushButton(
        ui::glyphIcon(ui::materialIconFamily(), ui::glyph::kVpnKey, palette().color(QPalette::ButtonText)),
        QStringLiteral("Save keys"), this);
    save_->setObjectName(QStringLiteral("saveKeys"));
    connect(save_, &QPushButton::clicked, this, [this] { perform(Action::save); });
    column->addWidget(save_, 0, Qt::AlignLeft);

    column->addSpacing(4);
    column->addWidget(
        ui::label(QStringLiteral("Background helper"), {.pixelSize = 12, .weight = QFont::DemiBold}, this));
    status_ = bodyText(QString(), this);
    status_->setObjectName(QStringLiteral("status"));
    column->addWidget(status_);
    // Why no backend serves: the database it cannot use, or the last line a
    // backend that could not start wrote.
    problem_ = bodyText(QString(), this);
    problem_->setObjectName(QStringLiteral("problem"));
    column->addWidget(problem_);
    moveAside_ = new QPushButton(QStringLiteral("Move it aside and start fresh"), this);
    moveAside_->setObjectName(QStringLiteral("moveAside"));
    connect(moveAside_, &QPushButton::clicked, this, [this] { perform(Action::moveAside); });
    column->addWidget(moveAside_, 0, Qt::AlignLeft);
    helper_ = new QPushButton(this);
    helper_->setObjectName(QStringLiteral("helperButton"));
    helper_->setFlat(true);
    // The mode is read at the click, not when the button is built, because the same button
    // installs in one mode and uninstalls in the other.
    connect(helper_, &QPushButton::clicked, this,
            [this] { perform(manager_->currentMode() == BackendMode::launchd ? Action::uninstall : Action::install); });
    column->addWidget(helper_, 0, Qt::AlignLeft);
    progress_ = new QProgressBar(this);
    // An empty range makes the bar show endless motion, since an action reports no measure of its
    // progress.
    progress_->setRange(0, 0);
    progress_->setTextVisible(false);
    progress_->setFixedHeight(2);
    column->addWidget(progress_);
    messageLabel_ = bodyText(QString(), this);
    messageLabel_->setObjectName(QStringLiteral("message"));
    column->addWidget(messageLabel_);

    // Registered once all controls exist, because refresh() dereferences them. The manager reports
    // changes only, so the first fill is a direct call.
    listener_ = manager_->addListener([this] { refresh(); });
    refresh();
}

// The listener captures this and the manager is shared, so it can outlive the card; without the
// removal its next change would call into a destroyed widget.
BackendSettings::~BackendSettings() {
    manager_->removeListener(listener_);
}

// Appends a title, a password field with a trailing delete action, and a note to the column. Texts
// that depend on whether a key is saved are left to refresh(). The name is the stem of the object
// names: "openai" gives openaiField, openaiRemove and openaiNote.
BackendSettings::KeyField BackendSettings::makeKeyField(const QString& label, const char* name, const QString& helpText,
                                                        Action removeAction) {
    // The cast holds because the constructor installs a QVBoxLayout before the first call. Each
    // call appends at the end, so the order of calls is the order on screen.
    auto* column = static_cast<QVBoxLayout*>(layout());
    KeyField field;
    field.helpText = helpText;
    auto* title = ui::label(label + QStringLiteral(" (optional)"), {.pixelSize = 11, .weight = QFont::Medium}, this);
    column->addWidget(title);
    field.edit = new QLineEdit(this);
    field.edit->setObjectName(QString::fromLatin1(name) + QStringLiteral("Field"));
    field.edit->setAccessibleName(label);
    field.edit->setEchoMode(QLineEdit::Password);
    // A key is a secret: no prediction, no capitals, nothing remembered.
    field.edit->setInputMethodHints(Qt::ImhSensitiveData | Qt::ImhNoPredictiveText | Qt::ImhNoAutoUppercase |
                                    Qt::ImhHiddenText);
    field.edit->setStyleSheet(QStringLiteral("lineedit-password-character: 8226;"));  // "•"
    // The field is the action's parent and deletes it, so KeyField holds plain pointers.
    field.remove = new QAction(
        ui::glyphIcon(ui::materialIconFamily(), ui::glyph::kDelete, palette().color(QPalette::PlaceholderText)),
        QString(), field.edit);
    field.remove->setObjectName(QString::fromLatin1(name) + QStringLiteral("Remove"));
    field.remove->setToolTip(QStringLiteral("Remove this key"));
    connect(field.remove, &QAction::triggered, this, [this, removeAction] { perform(removeAction); });
    field.edit->addAction(field.remove, QLineEdit::TrailingPosition);
    column->addWidget(field.edit);
    field.note = bodyText(QString(), this);
    field.note->setObjectName(QString::fromLatin1(name) + QStringLiteral("Note"));
    column->addWidget(field.note);
    return field;
}

// Runs after each change the manager reports and at both ends of an action. It never touches the
// text typed into the fields, so a change that arrives while the user is typing loses nothing.
void BackendSettings::refresh() {
    const SavedKeys saved = manager_->savedKeys();
    const auto show = [this](KeyField& field, bool isSaved) {
        field.edit->setPlaceholderText(isSaved ? QStringLiteral("Saved · paste a new one to replace it")
                                               : QStringLiteral("Paste key"));
        field.edit->setEnabled(!busy_);
        field.remove->setVisible(isSaved);
        field.remove->setEnabled(!busy_);
        setBodyText(field.note, (isSaved ? QStringLiteral("Saved. ") : QStringLiteral("Not set. ")) + field.helpText);
    };
    show(openai_, saved.openai);
    show(elevenlabs_, saved.elevenlabs);
    save_->setEnabled(!busy_);
    setBodyText(status_, manager_->statusText());
    const std::optional<DataProblem> data = manager_->dataProblem();
    QString problem;
    // A data problem takes precedence over the last error. The last error counts only while no
    // backend serves, so an old one disappears once the helper is back.
    if (data) {
        problem = data->message;
    } else if (manager_->lastError() && !manager_->reach().serving) {
        problem = QStringLiteral("Last error: “%1”. The background helper’s log is %2.")
                      .arg(*manager_->lastError(), manager_->logPath());
    }
    problem_->setVisible(!problem.isEmpty());
    setBodyText(problem_, problem);
    moveAside_->setVisible(data && data->canMoveAside);
    // The wording depends on the problem: a damaged file offers to keep what can be read, another
    // program's file a fresh start. Without a problem the old text stays, unseen on the hidden
    // button.
    if (data) moveAside_->setText(moveAsideLabel(*data));
    moveAside_->setEnabled(!busy_);
    // Without a bundled version there is nothing to install, and the button is hidden whatever the
    // mode.
    const bool shipped = manager_->bundledVersion().has_value();
    const bool service = manager_->currentMode() == BackendMode::launchd;
    helper_->setVisible(shipped);
    helper_->setText(service ? QStringLiteral("Uninstall background helper")
                             : QStringLiteral("Install background helper"));
    helper_->setIcon(ui::glyphIcon(ui::materialIconFamily(),
                                   service ? ui::glyph::kRemoveCircleOutline : ui::glyph::kFileDownload,
                                   palette().color(QPalette::Highlight)));
    helper_->setEnabled(!busy_);
    progress_->setVisible(busy_);
    messageLabel_->setVisible(!message_.isEmpty());
    setBodyText(messageLabel_, message_);
}

void BackendSettings::perform(Action action) {
    // A call made while another action runs is dropped, not queued. busy_ stays true until
    // finish().
    if (busy_) return;
    busy_ = true;
    message_.clear();
    // Disables the controls, shows the progress bar and hides the previous message before the work
    // starts.
    refresh();
    EnvUpdates keys;
    if (action == Action::save) {
        // The texts are copied here so that the coroutine need not read the fields later. A field
        // left blank goes along as an empty string.
        keys = {{QString::fromLatin1(kOpenAiKeyName), openai_.edit->text()},
                {QString::fromLatin1(kElevenLabsKeyName), elevenlabs_.edit->text()}};
    }
    runInBackground(run(QPointer<BackendSettings>(this), manager_, action, std::move(keys)),
                    QStringLiteral("background helper action"));
}

// Static, so that nothing after a co_await depends on the card, which may be closed meanwhile. The
// coroutine holds its own share of the manager, and the QPointer becomes null when the card is
// destroyed.
QCoro::Task<void> BackendSettings::run(QPointer<BackendSettings> card, std::shared_ptr<BackendManager> manager,
                                       Action action, EnvUpdates keys) {
    bool succeeded = true;
    // Stays empty when the outcome has no sentence of its own; finish() then uses its fixed texts.
    std::optional<QString> said;
    try {
        switch (action) {
            case Action::save:
                co_await manager->saveKeys(std::move(keys));
                break;
            case Action::removeOpenAi:
                co_await manager->removeKeys(QStringList(QString::fromLatin1(kOpenAiKeyName)));
                break;
            case Action::removeElevenLabs:
                co_await manager->removeKeys(QStringList(QString::fromLatin1(kElevenLabsKeyName)));
                break;
            case Action::install:
                co_await manager->install();
                // The install always ends somewhere; only the service counts.
                succeeded = manager->currentMode() == BackendMode::launchd;
                break;
            case Action::uninstall:
                co_await manager->uninstallHelper();
                break;
            case Action::moveAside:
                said = co_await manager->moveAside();
                break;
        }
    } catch (const platform::EnvFileRefused& refused) {
        // The text of this refusal reaches the user as it is, in place of the general failure
        // message.
        succeeded = false;
        said = QString::fromUtf8(refused.what());
    } catch (const std::exception&) {
        // The text of other exceptions is dropped, so finish() falls back to kFailed.
        succeeded = false;
    }
    // With the card gone the manager's work still counts, but there is no message and no callback.
    if (card) card->finish(action, succeeded, std::move(said));
}

// Chooses the message in a fixed order: the sentence in said, even after a failure, then kFailed,
// then the text for the action.
void BackendSettings::finish(Action action, bool succeeded, std::optional<QString> said) {
    busy_ = false;
    if (said) {
        message_ = *said;
    } else if (!succeeded) {
        message_ = kFailed;
    } else {
        switch (action) {
            case Action::save:
                message_ = QStringLiteral("Saved. Zivo’s helper restarted with your keys.");
                // Emptied only after a successful save, so a failed one leaves the typed keys in
                // place for another try.
                openai_.edit->clear();
                elevenlabs_.edit->clear();
                break;
            case Action::removeOpenAi:
                message_ = QStringLiteral("OpenAI key removed.");
                break;
            case Action::removeElevenLabs:
                message_ = QStringLiteral("ElevenLabs key removed.");
                break;
            case Action::install:
                message_ = QStringLiteral("Background helper installed.");
                break;
            case Action::uninstall:
                message_ = QStringLiteral("Background helper removed. Your notes and keys are kept.");
                break;
            // With no sentence from the manager, message_ stays empty as perform() left it, and
            // refresh() hides the label.
            case Action::moveAside:
                break;
        }
    }
    refresh();
    // Called last, when the card already shows the outcome. An owner may pass an empty function.
    if (onChanged_) onChanged_();
}

}  // namespace zivo::supervision
