/*
 * Shows the notes that match the query as clickable tiles under a search field. Typing sends the
 * query to the model, and a click on a tile or on the add button asks the model to open a note.
 * refresh gathers what the tiles depend on into a Shown value and rebuilds them only when it
 * differs from the last one. Either the scroll area or the empty hint is visible, not both.
 */
#include "app/home/views/note_list.h"

#include "app/home/workspace_model.h"
#include "app/ui/fonts.h"
#include "app/ui/icon_button.h"
#include "app/ui/label.h"
#include "app/ui/room_glyphs.h"
#include "app/ui/sheet_widgets.h"
#include "app/ui/workspace_colours.h"
#include "app/ui/zivo_theme.h"

#include <QAction>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>

namespace zivo::home {

namespace {

// One note in the list: its title over two lines of its body.
class NoteTile final : public QAbstractButton {
public:
    // The tile keeps no copy of the note: the full title lives on as the accessible name, from
    // which resizeEvent cuts the visible one.
    NoteTile(const NoteItem& note, bool selected, QWidget* parent) : QAbstractButton(parent), selected_(selected) {
        setCursor(Qt::PointingHandCursor);
        // A note with id 12 is named note-12, one without an id note-new.
        setObjectName(QStringLiteral("note-") + (note.id ? QString::number(*note.id) : QStringLiteral("new")));
        setAccessibleName(note.title);
        auto* column = new QVBoxLayout(this);
        column->setContentsMargins(12, 8, 12, 8);
        column->setSpacing(2);
        title_ =
            ui::label(note.title, {.pixelSize = 13, .weight = QFont::DemiBold, .rounded = true, .wraps = false}, this);
        column->addWidget(title_);
        body_ = ui::label(
            noteSubtitle(note),
            {.pixelSize = 11, .colour = QColor::fromRgba(ui::colour::kGrey), .rounded = true, .wraps = false}, this);
        body_->setWordWrap(true);
        body_->setMaximumHeight(body_->fontMetrics().lineSpacing() * 2);
        column->addWidget(body_);
        // Mouse events pass through the labels to the button, so a press on the text counts as a
        // press on the tile.
        for (QLabel* label : {title_, body_}) label->setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void resizeEvent(QResizeEvent* event) override {
        QAbstractButton::resizeEvent(event);
        // 24 is the two side margins of 12, so a tile 200 wide leaves 176 for the title. Cutting
        // from the accessible name, not from the label, lets the title grow back when the tile
        // widens.
        title_->setText(title_->fontMetrics().elidedText(accessibleName(), Qt::ElideRight, width() - 24));
    }
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const bool dark = ui::darkTheme(this);
        QColor fill =
            selected_ ? QColor(0x7A, 0x62, 0xF0, int(0.16 * 255)) : QColor::fromRgba(dark ? 0x0FFFFFFF : 0x8CFFFFFF);
        if (underMouse() && isEnabled() && !selected_) fill = fill.lighter(dark ? 160 : 102);
        painter.setPen(Qt::NoPen);
        painter.setBrush(fill);
        painter.drawRoundedRect(QRectF(rect()), 14, 14);
    }

private:
    bool selected_;
    QLabel* title_;
    QLabel* body_;
};

}  // namespace

// The four-iterator form of std::equal also compares the lengths, so a list that only lost its
// last note counts as different. Order matters too: the same notes in another order are unequal.
bool NoteList::Shown::operator==(const Shown& other) const {
    return editing == other.editing && busy == other.busy && dark == other.dark &&
           std::equal(notes.begin(), notes.end(), other.notes.begin(), other.notes.end(),
                      [](const NoteItem& a, const NoteItem& b) {
                          return a.id == b.id && a.title == b.title && a.body == b.body;
                      });
}

NoteList::NoteList(WorkspaceModel& model, QWidget* parent) : WorkspacePanel(model, parent) {
    setObjectName(QStringLiteral("note-list"));
    setMinimumHeight(200);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto* header = new QHBoxLayout;
    auto* title = ui::label(QStringLiteral("Notes"),
                            {.pixelSize = 14, .weight = QFont::DemiBold, .rounded = true, .wraps = false}, this);
    header->addWidget(title, 1);
    newNote_ = new ui::IconButton(ui::glyph::kAdd, QStringLiteral("New note"), {.glyphSize = 20}, this);
    newNote_->setObjectName(QStringLiteral("new-note"));
    newNote_->setFixedSize(28, 28);
    // No id means a new note rather than a stored one.
    QObject::connect(newNote_, &QToolButton::clicked, this, [this] { model_.openNote(std::nullopt); });
    header->addWidget(newNote_);
    auto* headerBox = new QWidget(this);
    headerBox->setFixedHeight(32);
    headerBox->setLayout(header);
    header->setContentsMargins(0, 0, 0, 0);
    column->addWidget(headerBox);
    column->addSpacing(8);

    search_ = new QLineEdit(this);
    search_->setObjectName(QStringLiteral("note-search"));
    search_->setPlaceholderText(QStringLiteral("Search notes"));
    search_->setAccessibleName(QStringLiteral("Search notes"));
    search_->setStyleSheet(QStringLiteral("QLineEdit { padding: 8px 12px; border-radius: 18px; }"));
    search_->addAction(ui::glyphIcon(ui::materialIconFamily(), ui::glyph::kSearch, QColor::fromRgba(ui::colour::kGrey),
                                     20, ui::WhenDisabled::same),
                       QLineEdit::LeadingPosition);
    // Filled before the signal is connected, so building the panel does not send the query back to
    // the model.
    search_->setText(model_.home().query);
    QObject::connect(search_, &QLineEdit::textChanged, this, [this](const QString& text) { model_.setQuery(text); });
    column->addWidget(search_);
    column->addSpacing(10);

    auto* scroll = new QScrollArea(this);
    scroll->setFrameShape(QFrame::NoFrame);
    // The tiles take the width of the view, which is what makes their titles shorten instead of
    // running out of sight.
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    tiles_ = new QWidget;
    tileColumn_ = new QVBoxLayout(tiles_);
    tileColumn_->setContentsMargins(0, 0, 0, 0);
    tileColumn_->setSpacing(6);
    scroll->setWidget(tiles_);
    column->addWidget(scroll, 1);
    empty_ = ui::label(
        QStringLiteral("Your next idea starts here."),
        {.pixelSize = 12, .colour = QColor::fromRgba(ui::colour::kGrey), .rounded = true, .wraps = false}, this);
    empty_->setObjectName(QStringLiteral("notes-empty"));
    empty_->setWordWrap(true);
    empty_->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    column->addWidget(empty_, 1);
    refresh();
}

void NoteList::refresh() {
    const assistant::HomeState& s = model_.home();
    newNote_->setEnabled(!s.busy);
    // The assistant's search answer fills the field too.
    if (search_->text() != s.query) search_->setText(s.query);
    Shown now{matchingNotes(noteItems(s.notes), s.query), model_.state().editingNoteId, s.busy, ui::darkTheme(this)};
    // An equal value leaves the tiles in place, along with their keyboard focus. On the first call
    // shown_ is empty, so the tiles are built.
    if (shown_ && *shown_ == now) return;
    // A tile may be the one whose click led here: it goes after the click.
    while (QLayoutItem* item = tileColumn_->takeAt(0)) {
        if (QWidget* tile = item->widget()) {
            // deleteLater acts only once control is back in the event loop; hiding takes the old
            // tile out of sight until then.
            tile->hide();
            tile->deleteLater();
        }
        // takeAt hands over the layout item but not its widget, so the item is deleted here. The
        // closing stretch is an item without a widget and goes the same way.
        delete item;
    }
    for (const NoteItem& note : now.notes) {
        // The first test matters while a new note is open: two empty optionals compare equal, so a
        // note without an id would otherwise look selected.
        auto* tile = new NoteTile(note, note.id && note.id == now.editing, tiles_);
        tile->setEnabled(!now.busy);
        // The id is copied because the note belongs to a list that the next rebuild replaces,
        // while the handler lives as long as its tile.
        QObject::connect(tile, &QAbstractButton::clicked, this, [this, id = note.id] { model_.openNote(id); });
        tileColumn_->addWidget(tile);
    }
    // Takes up the spare height so that a few tiles stay at the top at their own size.
    tileColumn_->addStretch(1);
    const bool none = now.notes.empty();
    // The parent of tiles_ is the viewport of the scroll area, and the parent of that is the
    // scroll area itself.
    tiles_->parentWidget()->parentWidget()->setVisible(!none);
    empty_->setVisible(none);
    // Moved last, as the loop and the emptiness test above still read it.
    shown_ = std::move(now);
}

}  // namespace zivo::home
