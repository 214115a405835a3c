/*
 * Shows the skills list and carries each click to the backend and back. The sheet draws from a few
 * fields (the last summary, a busy flag, a load failure and an error text), and rebuild() throws
 * the old widgets away and makes new ones from them, so code changes the fields first and redraws
 * afterwards. Loading, switching and deleting go through send(), which replaces the whole summary
 * with the answer; editing takes its summary from the editor dialog instead. The coroutines check
 * a shared flag after a wait, since the sheet may have been destroyed meanwhile.
 */
#include "app/skills/views/skills_sheet.h"

#include "app/backend_link/backend_failure.h"
#include "app/base/background_task.h"
#include "app/skills/views/skill_editor.h"
#include "app/ui/button.h"
#include "app/ui/fonts.h"
#include "app/ui/icon_button.h"
#include "app/ui/label.h"
#include "app/ui/room_glyphs.h"
#include "app/ui/sheet_widgets.h"
#include "app/ui/switch_row.h"
#include "app/ui/zivo_theme.h"

#include <qcoro/qcorosignal.h>
#include <QCheckBox>
#include <QDialog>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace zivo::skills {

namespace {

constexpr QRgb kSheetErrorRed = 0xFFD32F2F;

// The secondary lines in the theme's own colour for them, which keeps the
// contrast text needs on the light and the dark glass alike.
QColor grey(const QWidget* sheet) {
    return ui::zivoTheme(sheet).glass.onSurfaceVariant;
}

// Whether the switch is on and whether it can be clicked are separate: a locked built-in skill
// shows its state but doesn't react.
QCheckBox* skillSwitch(const QString& key, const QString& name, bool on, bool enabled, QWidget* parent) {
    QCheckBox* box = ui::pillSwitch(key, name, on, parent);
    box->setEnabled(enabled);
    return box;
}

QToolButton* glyphButton(const QString& key, char16_t glyph, const QString& tooltip, QColor colour, QWidget* parent) {
    auto* button = new ui::IconButton(glyph, tooltip, {.flat = true, .colour = colour}, parent);
    button->setObjectName(key);
    return button;
}

// Bodies are made outside the coroutines: the compiler mishandles braced
// JSON with text literals inside a coroutine.
Json idBody(const Json& id) {
    // A pair that starts with text becomes an object member, so the id 7 gives {"id": 7}. The id
    // stays Json throughout, so a number isn't turned into text on its way back.
    return Json{{"id", id}};
}

Json toggleBody(const Json& id, bool enabled) {
    return Json{{"id", id}, {"enabled", enabled}};
}

bool isAi(const Json& id) {
    // Compared as JSON, so the number ids of custom skills simply don't match and need no
    // conversion.
    return id == Json("ai");
}

// Asks inside the window whether to forget a skill; answers yes or no.
QCoro::Task<bool> confirmDelete(QWidget* over, const QString& name) {
    // Parented to the window and not to the sheet, so the dialog belongs to the whole window.
    auto* dialog = new QDialog(over->window());
    dialog->setObjectName(QStringLiteral("skill-delete-dialog"));
    dialog->setWindowTitle(QStringLiteral("Delete skill"));
    auto* column = new QVBoxLayout(dialog);
    column->setContentsMargins(24, 20, 24, 16);
    column->addWidget(ui::label(QStringLiteral("Delete “") + name + QStringLiteral("”?"),
                                {.pixelSize = 18, .weight = QFont::DemiBold, .rounded = true}, dialog));
    column->addWidget(
        ui::label(QStringLiteral("Zivo will forget this skill."), {.pixelSize = 13, .rounded = true}, dialog));
    auto* actions = new QHBoxLayout;
    actions->addStretch(1);
    auto* cancel = ui::button(QStringLiteral("Cancel"), {.kind = ui::ButtonKind::text, .textIsName = true}, dialog);
    cancel->setObjectName(QStringLiteral("skill-delete-cancel"));
    QObject::connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
    auto* remove = ui::button(QStringLiteral("Delete"), {.kind = ui::ButtonKind::filled, .textIsName = true}, dialog);
    remove->setObjectName(QStringLiteral("skill-delete-confirm"));
    QObject::connect(remove, &QPushButton::clicked, dialog, &QDialog::accept);
    actions->addWidget(cancel);
    actions->addWidget(remove);
    column->addLayout(actions);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    // open() returns at once, and the coroutine sleeps until the dialog finishes, without a nested
    // event loop.
    dialog->open();
    // The verdict comes with the signal, so the dialog, which deletes itself on closing, isn't
    // touched after the wait. Whatever isn't Accepted counts as no, including Escape.
    const int result = co_await qCoro(dialog, &QDialog::finished);
    co_return result == QDialog::Accepted;
}

}  // namespace

SkillsSheet::SkillsSheet(assistant::BackendRequest request, std::function<void(const QString&)> run,
                         std::function<void()> aiChanged, QWidget* parent)
    : QWidget(parent), request_(std::move(request)), run_(std::move(run)), aiChanged_(std::move(aiChanged)) {
    setObjectName(QStringLiteral("skills-sheet"));
    // The outer layout stays for the sheet's whole life. It has to exist before rebuild(), which
    // adds a new content_ to it each time.
    column_ = new QVBoxLayout(this);
    column_->setContentsMargins(20, 8, 20, 24);
    rebuild();
    runInBackground(load(), QStringLiteral("skills"));
}

// The coroutines below hold copies of this pointer and give up when they wake to find it false.
SkillsSheet::~SkillsSheet() {
    *alive_ = false;
}

QCoro::Task<void> SkillsSheet::load() {
    // Cleared before the redraw, so "Try again" replaces the failure message with the progress bar
    // at once when there is no summary yet.
    loadFailed_ = false;
    rebuild();
    co_await send(QStringLiteral("/skills"));
}

// Sends one request and redraws from its outcome. Answers true only if the request succeeded and
// the sheet still exists. Before the first summary a failure shows the retry page; later it shows
// a sentence under the rows, which stay.
QCoro::Task<bool> SkillsSheet::send(QString path, std::optional<Json> body) {
    const auto alive = alive_;
    // Only a sheet that already has rows goes busy; during the first load there are no controls to
    // disable.
    if (skills_) {
        busy_ = true;
        error_.clear();
        rebuild();
    }
    std::exception_ptr failure;
    Json answer;
    try {
        answer = co_await request_(path, std::move(body));
    } catch (...) {
        failure = std::current_exception();
    }
    // Checked before the first use of a member after the wait, on failure as well as on success.
    if (!*alive) co_return false;
    if (failure) {
        if (!skills_) {
            loadFailed_ = true;
        } else {
            error_ = assistant::errorText(failure);
        }
    } else {
        // The answer is a whole summary, so nothing is merged. After a failure skills_ is
        // unchanged, and the redraw below puts a clicked switch back to its old position.
        skills_ = SkillsSummary::fromJson(answer);
        loadFailed_ = false;
    }
    // Reset before the redraw, because rebuild() reads it to decide which controls can be clicked.
    busy_ = false;
    rebuild();
    co_return !failure;
}

// The id is taken by value: send() redraws and discards the row whose click handler supplied it.
QCoro::Task<void> SkillsSheet::toggle(Json id, bool enabled) {
    const auto alive = alive_;
    const bool ai = isAi(id);
    const bool accepted = co_await send(QStringLiteral("/skills/toggle"), toggleBody(id, enabled));
    // The flag comes first, since aiChanged_ is a member and can't be read once the sheet is gone.
    // The callback runs only after the backend accepted a change to the "ai" skill, and may be
    // unset.
    if (*alive && accepted && ai && aiChanged_) aiChanged_();
}

QCoro::Task<void> SkillsSheet::remove(CustomSkill skill) {
    const auto alive = alive_;
    const bool yes = co_await confirmDelete(this, skill.name);
    // The sheet may have gone while the question was open, and a "no" sends nothing.
    if (!*alive || !yes) co_return;
    co_await send(QStringLiteral("/skills/delete"), idBody(skill.id));
}

QCoro::Task<void> SkillsSheet::edit(std::optional<CustomSkill> skill) {
    const auto alive = alive_;
    // The editor belongs to the window, which may destroy it while this waits; the QPointer then
    // turns null instead of dangling.
    QPointer<SkillEditor> editor = new SkillEditor(request_, std::move(skill), window());
    editor->open();
    co_await qCoro(editor.data(), &QDialog::finished);
    // Copied out before the editor goes. It is empty after "Cancel", so the list then stays as it
    // was.
    const std::optional<Json> saved = editor ? editor->saved() : std::nullopt;
    // Not a plain delete: the editor's save() may still be on the call stack, in the accept() that
    // emitted the signal.
    if (editor) editor->deleteLater();
    if (!*alive || !saved) co_return;
    // The editor already brought back the new summary, so no further request is needed.
    skills_ = SkillsSummary::fromJson(*saved);
    error_.clear();
    rebuild();
}

// Draws one of three states: the load failed, no summary yet, or the full list. It reads fields
// and doesn't set them, so a caller that changes one has to call it again to make that visible.
void SkillsSheet::rebuild() {
    if (content_) {
        // Out of the tree at once, so nothing finds the old controls.
        content_->hide();
        content_->setParent(nullptr);
        // Deleted later because a redraw can start in the click handler of one of these very
        // controls, which must outlive its own signal.
        content_->deleteLater();
    }
    content_ = new QWidget(this);
    auto* column = new QVBoxLayout(content_);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    const QColor primary = ui::zivoTheme(this).glass.primary;

    auto* title =
        ui::label(QStringLiteral("Skills"), {.pixelSize = 20, .weight = QFont::DemiBold, .rounded = true}, content_);
    QFont titleFont = title->font();
    titleFont.setLetterSpacing(QFont::AbsoluteSpacing, -0.5);
    title->setFont(titleFont);
    column->addWidget(title);
    column->addWidget(ui::label(QStringLiteral("Manage what Zivo can do."),
                                {.pixelSize = 12, .colour = grey(this), .rounded = true}, content_));
    column->addSpacing(8);

    // Asked before the missing summary: after a failed first load both are true, and the other
    // order would show a progress bar that never ends.
    if (loadFailed_) {
        auto* message = ui::label(QStringLiteral("Connect to the backend to manage skills."),
                                  {.pixelSize = 13, .rounded = true}, content_);
        message->setObjectName(QStringLiteral("skills-load-failed"));
        column->addWidget(message);
        auto* retry =
            ui::button(QStringLiteral("Try again"), {.kind = ui::ButtonKind::text, .textIsName = true}, content_);
        retry->setObjectName(QStringLiteral("skills-retry"));
        retry->setIcon(ui::glyphIcon(ui::materialIconFamily(), ui::glyph::kRefresh, primary));
        QObject::connect(retry, &QPushButton::clicked, this,
                         [this] { runInBackground(load(), QStringLiteral("skills")); });
        column->addWidget(retry, 0, Qt::AlignLeft);
    } else if (!skills_) {
        auto* progress = new QProgressBar(content_);
        progress->setObjectName(QStringLiteral("skills-loading"));
        // An empty range makes the bar move without showing an amount, as the length of the wait
        // isn't known.
        progress->setRange(0, 0);
        progress->setTextVisible(false);
        progress->setFixedHeight(3);
        column->addWidget(progress);
    } else {
        column->addWidget(ui::label(QStringLiteral("Built-in skills"),
                                    {.pixelSize = 13, .weight = QFont::DemiBold, .rounded = true}, content_));
        for (const BuiltinSkill& skill : skills_->builtin) {
            auto* row = new QWidget(content_);
            auto* line = new QHBoxLayout(row);
            line->setContentsMargins(0, 4, 0, 4);
            auto* words = new QVBoxLayout;
            words->setSpacing(1);
            const QString key =
                QStringLiteral("skill-builtin-") + json::toQString(skill.id.is_string() ? skill.id : Json(""));
            auto* name =
                ui::label(builtinTitle(skill), {.pixelSize = 13, .weight = QFont::Medium, .rounded = true}, row);
            name->setObjectName(key + QStringLiteral("-title"));
            words->addWidget(name);
            auto* subtitle =
                ui::label(builtinSubtitle(skill), {.pixelSize = 10, .colour = grey(this), .rounded = true}, row);
            subtitle->setObjectName(key + QStringLiteral("-subtitle"));
            words->addWidget(subtitle);
            line->addLayout(words, 1);
            auto* toggle = skillSwitch(key, skill.name, skill.enabled, !skill.locked && !busy_, row);
            // The id is copied into the handler because a new summary replaces the vector that the
            // loop refers to. clicked, unlike toggled, isn't emitted when code sets the switch.
            QObject::connect(toggle, &QCheckBox::clicked, this, [this, id = skill.id](bool on) {
                runInBackground(this->toggle(id, on), QStringLiteral("skill switch"));
            });
            line->addWidget(toggle);
            column->addWidget(row);
        }
        auto* divider = new QFrame(content_);
        divider->setFrameShape(QFrame::HLine);
        divider->setStyleSheet(QStringLiteral("color: rgba(127,132,155,0.3);"));
        column->addWidget(divider);

        auto* heading = new QHBoxLayout;
        heading->addWidget(ui::label(QStringLiteral("My skills"),
                                     {.pixelSize = 13, .weight = QFont::DemiBold, .rounded = true}, content_),
                           1);
        auto* add =
            ui::button(QStringLiteral("New skill"), {.kind = ui::ButtonKind::tonal, .textIsName = true}, content_);
        add->setObjectName(QStringLiteral("skill-new"));
        add->setIcon(ui::glyphIcon(ui::materialIconFamily(), ui::glyph::kAdd, primary));
        add->setEnabled(!busy_);
        QObject::connect(add, &QPushButton::clicked, this,
                         [this] { runInBackground(edit(std::nullopt), QStringLiteral("new skill")); });
        heading->addWidget(add);
        column->addLayout(heading);

        if (skills_->custom.empty()) {
            auto* none = ui::label(QStringLiteral("No skills yet. A skill runs many steps when you say one phrase."),
                                   {.pixelSize = 11, .colour = grey(this), .rounded = true}, content_);
            none->setObjectName(QStringLiteral("skills-none"));
            column->addWidget(none);
        }
        for (const CustomSkill& skill : skills_->custom) column->addWidget(customRow(skill));
        // Only this branch shows the text, in step with send(), which sets it only when a summary
        // is present.
        if (!error_.isEmpty()) {
            auto* error = ui::label(
                error_, {.pixelSize = 12, .colour = QColor::fromRgba(kSheetErrorRed), .rounded = true}, content_);
            error->setObjectName(QStringLiteral("skills-error"));
            column->addWidget(error);
        }
        column->addWidget(ui::label(QStringLiteral("Say “Run work mode” or one of its phrases to start a skill."),
                                    {.pixelSize = 10, .colour = grey(this), .rounded = true}, content_));
    }
    column->addStretch(1);
    column_->addWidget(content_);
}

// Builds one row for rebuild(), which must have made the new content_ first, as the row is its
// child. Object names start with the skill's name, such as "skill-custom-Quiet-run". The handlers
// keep copies and not the reference, since skills_ can be replaced while the row exists.
QWidget* SkillsSheet::customRow(const CustomSkill& skill) {
    const QColor primary = ui::zivoTheme(this).glass.primary;
    auto* row = new QWidget(content_);
    const QString key = QStringLiteral("skill-custom-") + skill.name;
    row->setObjectName(key);
    row->setAccessibleName(skill.name);
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(0, 4, 0, 4);
    auto* words = new QVBoxLayout;
    words->setSpacing(1);
    auto* name = ui::label(skill.name, {.pixelSize = 12, .weight = QFont::DemiBold, .rounded = true}, row);
    name->setWordWrap(false);
    name->setObjectName(key + QStringLiteral("-name"));
    words->addWidget(name);
    auto* subtitle = ui::label(customSubtitle(skill), {.pixelSize = 10, .colour = grey(this), .rounded = true}, row);
    subtitle->setObjectName(key + QStringLiteral("-subtitle"));
    // Room for two lines of text and 2 pixels more, so many phrases can't stretch the row: a line
    // height of 12 gives 26.
    subtitle->setMaximumHeight(subtitle->fontMetrics().lineSpacing() * 2 + 2);
    words->addWidget(subtitle);
    line->addLayout(words, 1);

    auto* toggle = skillSwitch(key + QStringLiteral("-switch"), skill.name, skill.enabled, !busy_, row);
    QObject::connect(toggle, &QCheckBox::clicked, this, [this, id = skill.id](bool on) {
        runInBackground(this->toggle(id, on), QStringLiteral("skill switch"));
    });
    line->addWidget(toggle);
    auto* run = ui::button(QStringLiteral("Run"), {.kind = ui::ButtonKind::text, .textIsName = true}, row);
    run->setObjectName(key + QStringLiteral("-run"));
    // A skill that is switched off can't be started from here, though it can still be edited and
    // deleted.
    run->setEnabled(skill.enabled && !busy_);
    QObject::connect(run, &QPushButton::clicked, this, [this, name = skill.name] {
        // The skill is started by its name, not its id. Calling an empty std::function would
        // throw, hence the test.
        if (run_) run_(name);
    });
    line->addWidget(run);
    auto* editButton =
        glyphButton(key + QStringLiteral("-edit"), ui::glyph::kEdit, QStringLiteral("Edit skill"), primary, row);
    editButton->setEnabled(!busy_);
    // The editor gets the skill as this row shows it, complete with id and switch position, so the
    // save can send both back.
    QObject::connect(editButton, &QToolButton::clicked, this,
                     [this, skill] { runInBackground(edit(skill), QStringLiteral("edit skill")); });
    line->addWidget(editButton);
    auto* deleteButton =
        glyphButton(key + QStringLiteral("-delete"), ui::glyph::kDelete, QStringLiteral("Delete skill"), primary, row);
    deleteButton->setEnabled(!busy_);
    QObject::connect(deleteButton, &QToolButton::clicked, this,
                     [this, skill] { runInBackground(remove(skill), QStringLiteral("delete skill")); });
    line->addWidget(deleteButton);
    return row;
}

}  // namespace zivo::skills
