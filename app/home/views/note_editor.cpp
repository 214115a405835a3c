/*
 * Edits one note in a title and a body field that mirror the workspace state. Typing goes to the
 * model first and then through refresh, which sets the heading, the unsaved mark and the buttons
 * from that state. Saving and deleting run as background tasks on the model. A change made
 * elsewhere, such as opening another note, reaches the fields through refresh too.
 */
#include "app/home/views/note_editor.h"

#include "app/base/background_task.h"
#include "app/home/note_list_rules.h"
#include "app/home/workspace_model.h"
#include "app/ui/button.h"
#include "app/ui/fonts.h"
#include "app/ui/icon_button.h"
#include "app/ui/label.h"
#include "app/ui/room_glyphs.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace zivo::home {

NoteEditor::NoteEditor(WorkspaceModel& model, QWidget* parent) : WorkspacePanel(model, parent) {
    setObjectName(QStringLiteral("note-editor"));
    // The heading, both fields and the button at a size one can write in.
    setMinimumHeight(260);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto* headerBox = new QWidget(this);
    headerBox->setFixedHeight(32);
    auto* header = new QHBoxLayout(headerBox);
    header->setContentsMargins(0, 0, 0, 0);
    header->setSpacing(0);
    heading_ =
        ui::label(QString(), {.pixelSize = 16, .weight = QFont::DemiBold, .rounded = true, .wraps = false}, headerBox);
    header->addWidget(heading_);
    unsaved_ = ui::label(QStringLiteral(" · Unsaved"), {.pixelSize = 11, .rounded = true, .wraps = false}, headerBox);
    unsaved_->setObjectName(QStringLiteral("note-unsaved"));
    header->addWidget(unsaved_, 0, Qt::AlignBaseline);
    header->addStretch(1);
    delete_ =
        new ui::IconButton(ui::glyph::kDeleteOutline, QStringLiteral("Delete note"), {.glyphSize = 20}, headerBox);
    delete_->setObjectName(QStringLiteral("delete-note"));
    QObject::connect(delete_, &QToolButton::clicked, this,
                     [this] { runInBackground(model_.deleteNote(), QStringLiteral("delete note")); });
    header->addWidget(delete_);
    column->addWidget(headerBox);
    column->addSpacing(10);

    title_ = new QLineEdit(this);
    title_->setObjectName(QStringLiteral("note-title"));
    title_->setPlaceholderText(QStringLiteral("Title"));
    title_->setAccessibleName(QStringLiteral("Title"));
    title_->setFont(ui::roundedFont(14, QFont::DemiBold));
    column->addWidget(title_);
    column->addSpacing(10);

    body_ = new QPlainTextEdit(this);
    body_->setObjectName(QStringLiteral("note-body"));
    body_->setPlaceholderText(QStringLiteral("Write something worth keeping…"));
    body_->setAccessibleName(QStringLiteral("Note"));
    body_->setFont(ui::roundedFont(13));
    // Tab moves on to the save button instead of typing a tab into the note.
    body_->setTabChangesFocus(true);
    column->addWidget(body_, 1);
    column->addSpacing(10);

    save_ = ui::button(QStringLiteral("Save note"),
                       {.kind = ui::ButtonKind::filled,
                        .glyph = ui::glyph::kCheck,
                        .iconSize = 18,
                        .iconColour = Qt::white,
                        .whenDisabled = ui::WhenDisabled::same},
                       this);
    save_->setObjectName(QStringLiteral("save-note"));
    column->addWidget(save_);
    // The fields are read at the moment of the click, so the task gets the text as it stands then.
    QObject::connect(save_, &QPushButton::clicked, this, [this] {
        runInBackground(model_.saveNote(title_->text(), body_->toPlainText()), QStringLiteral("save note"));
    });

    // The model must hear of the typing before refresh runs: refresh writes the state back into
    // any field that differs from it, and would undo the keystroke.
    const auto typed = [this] {
        model_.typeNote(title_->text(), body_->toPlainText());
        refresh();
    };
    QObject::connect(title_, &QLineEdit::textChanged, this, typed);
    QObject::connect(body_, &QPlainTextEdit::textChanged, this, typed);
    // Sets the heading and the button states, which have no values of their own until now.
    refresh();
}

void NoteEditor::refresh() {
    const assistant::HomeState& s = model_.home();
    const WorkspaceState& w = model_.state();
    // Writing only on a difference keeps the cursor and the undo history while the user types, as
    // setting the text resets both.
    if (title_->text() != w.noteTitle) {
        // With the signal on, the new title would run the typed handler while the body field still
        // holds the old note, and the model would be given that mix.
        const QSignalBlocker quiet(title_);
        title_->setText(w.noteTitle);
    }
    if (body_->toPlainText() != w.noteBody) {
        const QSignalBlocker quiet(body_);
        body_->setPlainText(w.noteBody);
    }
    heading_->setText(w.editingNoteId ? QStringLiteral("Edit note") : QStringLiteral("New note"));
    unsaved_->setVisible(w.dirty);
    // A note without an id is not stored yet, so there is nothing to delete.
    delete_->setVisible(w.editingNoteId.has_value());
    delete_->setEnabled(!s.busy);
    // Saving needs an idle assistant, a connection and some writing in the fields; deleting above
    // waits only for the idle state.
    save_->setEnabled(!s.busy && s.online && hasWriting(title_->text(), body_->toPlainText()));
}

}  // namespace zivo::home
