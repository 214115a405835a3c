/*
 * Builds the form for a new or an existing custom skill and sends it to the backend. Save splits
 * the typed text, checks it locally, posts it and waits without blocking the window; a problem
 * found on either side ends up in the same red label. On success the backend's answer is stored
 * before the dialog accepts, so whoever waits for it to finish can read the answer then. A flag
 * shared with the waiting coroutine tells it whether the dialog still exists.
 */
#include "app/skills/views/skill_editor.h"

#include "app/backend_link/backend_failure.h"
#include "app/base/background_task.h"
#include "app/skills/skill_form.h"
#include "app/ui/button.h"
#include "app/ui/label.h"
#include "app/ui/workspace_colours.h"

#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace zivo::skills {

namespace {

constexpr QRgb kErrorRed = 0xFFD32F2F;

Json textsJson(const QStringList& items) {
    // Starts as an array because a default Json is null: an empty list must go out as [].
    Json out = Json::array();
    for (const QString& item : items) out.push_back(json::fromQString(item));
    return out;
}

// Made outside the coroutine: the compiler mishandles braced JSON with text
// literals inside one.
Json saveBody(const std::optional<CustomSkill>& skill, const QString& name, const QStringList& phrases,
              const QStringList& steps) {
    // A null id marks a new skill, which starts switched on. An edited skill keeps its own id and
    // its switch position, as the form has no field for either.
    return Json{{"id", skill ? skill->id : Json()},
                {"name", json::fromQString(name)},
                {"phrases", textsJson(phrases)},
                {"steps", textsJson(steps)},
                {"enabled", skill ? skill->enabled : true}};
}

QLabel* fieldLabel(const QString& text, QWidget* parent) {
    return ui::label(text, {.pixelSize = 12, .weight = QFont::DemiBold, .rounded = true}, parent);
}

QLabel* helperText(const QString& text, QWidget* parent) {
    return ui::label(text, {.pixelSize = 11, .colour = QColor::fromRgba(ui::colour::kGrey), .rounded = true}, parent);
}

}  // namespace

SkillEditor::SkillEditor(assistant::BackendRequest request, std::optional<CustomSkill> skill, QWidget* parent)
    : QDialog(parent), request_(std::move(request)), skill_(std::move(skill)) {
    // Asks the member, because the parameter has been moved from by now.
    const bool isNew = !skill_;
    setObjectName(QStringLiteral("skill-editor"));
    setWindowTitle(isNew ? QStringLiteral("New skill") : QStringLiteral("Edit skill"));
    setAttribute(Qt::WA_TranslucentBackground, false);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(24, 20, 24, 16);
    outer->setSpacing(12);
    auto* title = ui::label(windowTitle(), {.pixelSize = 20, .weight = QFont::DemiBold, .rounded = true}, this);
    title->setObjectName(QStringLiteral("skill-editor-title"));
    outer->addWidget(title);

    auto* content = new QWidget;
    content->setFixedWidth(420);
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);

    column->addWidget(fieldLabel(QStringLiteral("Name"), content));
    name_ = new QLineEdit(content);
    name_->setObjectName(QStringLiteral("skill-name"));
    name_->setAccessibleName(QStringLiteral("Name"));
    name_->setPlaceholderText(QStringLiteral("Work mode"));
    // Counts the raw text, outer spaces included, while save() sends the name trimmed.
    name_->setMaxLength(kMaxNameLength);
    column->addWidget(name_);

    column->addSpacing(6);
    column->addWidget(fieldLabel(QStringLiteral("Say any of"), content));
    phrases_ = new QPlainTextEdit(content);
    phrases_->setObjectName(QStringLiteral("skill-phrases"));
    phrases_->setAccessibleName(QStringLiteral("Say any of"));
    phrases_->setPlaceholderText(QStringLiteral("work mode, start work"));
    // One line height sizes both boxes: at 16 pixels the phrases get 62, and the steps may grow
    // from 94 to 158.
    const int line = QFontMetrics(phrases_->font()).lineSpacing();
    phrases_->setFixedHeight(line * 2 + 30);
    column->addWidget(phrases_);
    column->addWidget(helperText(QStringLiteral("Put a comma between phrases."), content));

    column->addSpacing(6);
    column->addWidget(fieldLabel(QStringLiteral("Steps"), content));
    steps_ = new QPlainTextEdit(content);
    steps_->setObjectName(QStringLiteral("skill-steps"));
    steps_->setAccessibleName(QStringLiteral("Steps"));
    steps_->setPlaceholderText(QStringLiteral("open Firefox\nopen Text Editor\nset volume to 30"));
    steps_->setMinimumHeight(line * 4 + 30);
    steps_->setMaximumHeight(line * 8 + 30);
    column->addWidget(steps_);
    column->addWidget(helperText(QStringLiteral("One Zivo command on each line."), content));

    error_ = ui::label(QString(), {.pixelSize = 12, .colour = QColor::fromRgba(kErrorRed), .rounded = true}, content);
    error_->setObjectName(QStringLiteral("skill-error"));
    error_->hide();
    column->addWidget(error_);

    auto* scroll = new QScrollArea(this);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setWidget(content);
    // The content is fixed at 420 wide; the 16 more leave room for a vertical scroll bar, as
    // sideways scrolling is switched off.
    scroll->setMinimumWidth(436);
    outer->addWidget(scroll, 1);

    auto* actions = new QHBoxLayout;
    actions->addStretch(1);
    cancel_ = ui::button(QStringLiteral("Cancel"), {.kind = ui::ButtonKind::text, .textIsName = true}, this);
    cancel_->setObjectName(QStringLiteral("skill-cancel"));
    QObject::connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
    actions->addWidget(cancel_);
    save_ = ui::button(QStringLiteral("Save"), {.kind = ui::ButtonKind::filled, .textIsName = true}, this);
    save_->setObjectName(QStringLiteral("skill-save"));
    QObject::connect(save_, &QPushButton::clicked, this,
                     [this] { runInBackground(save(), QStringLiteral("save skill")); });
    actions->addWidget(save_);
    outer->addLayout(actions);

    // Tall enough to show every field and a line of error without scrolling.
    resize(sizeHint().width(), content->sizeHint().height() + 150);
    // The fields are filled with the separators that save() splits on, a comma and a line end, so
    // an untouched skill is read back as the same lists.
    if (skill_) {
        name_->setText(skill_->name);
        phrases_->setPlainText(skill_->phrases.join(QStringLiteral(", ")));
        steps_->setPlainText(skill_->steps.join(QStringLiteral("\n")));
    } else {
        name_->setFocus();
    }
}

// A save() still waiting holds its own copy of the pointer, so it can read the flag after the
// dialog and its members are gone.
SkillEditor::~SkillEditor() {
    *alive_ = false;
}

QString SkillEditor::error() const {
    // isHidden() tells whether the label itself was hidden. isVisible() would also be false while
    // the dialog isn't on screen, and would lose an error that is set.
    return error_->isHidden() ? QString() : error_->property("plain").toString();
}

void SkillEditor::setError(const QString& text) {
    ui::setLabelText(error_, text);
    error_->setVisible(!text.isEmpty());
}

// Both buttons are off while the request runs, so a second click can't send the skill twice.
void SkillEditor::setSaving(bool saving) {
    save_->setText(saving ? QStringLiteral("Saving…") : QStringLiteral("Save"));
    save_->setEnabled(!saving);
    cancel_->setEnabled(!saving);
}

QCoro::Task<void> SkillEditor::save() {
    const QStringList phrases = splitPhrases(phrases_->toPlainText());
    const QStringList steps = splitSteps(steps_->toPlainText());
    // Checked before anything is switched to saving, so this early return has nothing to undo.
    if (const auto problem = skillFormError(name_->text(), phrases, steps)) {
        setError(*problem);
        co_return;
    }
    setSaving(true);
    setError(QString());
    // Taken before the wait, so typing during the request doesn't change what is sent.
    const Json body = saveBody(skill_, name_->text().trimmed(), phrases, steps);
    const auto alive = alive_;
    // The failure is kept and handled below, because both outcomes have to pass the check of the
    // flag before they touch a member.
    std::exception_ptr failure;
    Json answer;
    try {
        answer = co_await request_(QStringLiteral("/skills/save"), body);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!*alive) co_return;
    setSaving(false);
    if (failure) {
        setError(assistant::errorText(failure));
        co_return;
    }
    // Must come before accept(), which ends the wait in SkillsSheet::edit; that reads saved()
    // right afterwards.
    saved_ = std::move(answer);
    accept();
}

}  // namespace zivo::skills
