/*
 * Shows a list of voices over a host widget and reports one choice. open builds the whole tree,
 * places it and takes the focus; after that a line, a press beside the card or Escape leads to
 * answer, which hides the picker, calls closed and schedules the deletion. An event filter on the
 * host keeps the picker covering it when the host is resized.
 */
#include "app/my_buddy/views/voice_picker.h"

#include "app/my_buddy/views/screen_parts.h"
#include "app/ui/fonts.h"
#include "app/ui/label.h"
#include "app/ui/room_glyphs.h"
#include "app/ui/sheet_widgets.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScrollArea>
#include <QVBoxLayout>

namespace zivo::my_buddy {

namespace {}

// The rows are read only during this call, so later changes to them do not show. The host owns the
// picker as its parent, but the picker deletes itself after its answer, so the returned pointer
// must not be relied on once closed has run.
VoicePicker* VoicePicker::open(QWidget* host, bool hosted, const QList<VoicePickerRow>& rows,
                               const ui::ZivoTheme& theme, Actions actions) {
    auto* picker = new VoicePicker(host, hosted);
    picker->actions_ = std::move(actions);
    auto* column = new QVBoxLayout(picker->card_);
    column->setContentsMargins(16, 14, 16, 14);
    if (hosted) column->addWidget(ui::label(QStringLiteral("Voice"), {.pixelSize = 20, .weight = QFont::ExtraBold}));
    auto* scroll = new QScrollArea;
    scroll->setObjectName(QStringLiteral("voice-list"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* list = new QWidget;
    auto* lines = new QVBoxLayout(list);
    lines->setContentsMargins(0, 0, 0, 0);
    lines->setSpacing(2);
    const QColor accent = theme.scheme.primary;
    for (const VoicePickerRow& row : rows) {
        using Kind = VoicePickerRow::Kind;
        // Notes and headers are plain labels without a click, so they can't answer.
        if (row.kind == Kind::note || row.kind == Kind::empty) {
            QLabel* note = mutedLabel(row.title, theme);
            note->setObjectName(row.name);
            lines->addWidget(note);
            continue;
        }
        if (row.kind == Kind::header) {
            QLabel* header = ui::label(row.title, {.pixelSize = 13, .weight = QFont::Bold});
            header->setObjectName(row.name);
            header->setContentsMargins(10, 10, 10, 2);
            lines->addWidget(header);
            continue;
        }
        auto* line = new QWidget;
        auto* across = new QHBoxLayout(line);
        across->setContentsMargins(0, 0, 0, 0);
        auto* button = new RowButton(row.name, theme);
        button->setLines(row.title, row.subtitle);
        // Nothing makes the lines exclude each other: a click closes the picker, so two checked
        // lines are not left on view.
        button->setCheckable(true);
        button->setChecked(row.selected);
        // A line without a choice answers with an empty string. That differs from nullopt, which
        // means dismissed.
        const QString choice = row.choice.value_or(QString());
        connect(button, &QPushButton::clicked, picker, [picker, choice] { picker->answer(choice); });
        across->addWidget(button, 1);
        if (row.previewName && row.voice) {
            auto* preview = new QPushButton(QStringLiteral("Preview"));
            preview->setObjectName(*row.previewName);
            preview->setProperty("text-button", true);
            // Copied, because the rows may be gone by the time of the click. A preview does not
            // call answer, so the picker stays open.
            const voice::TtsVoice voice = *row.voice;
            connect(preview, &QPushButton::clicked, picker, [picker, voice] {
                if (picker->actions_.preview) picker->actions_.preview(voice);
            });
            across->addWidget(preview);
        }
        // The label takes its 20 pixels even without a tick, so the lines keep the same width
        // whether selected or not.
        auto* check = new QLabel;
        check->setFixedSize(20, 20);
        if (row.selected)
            check->setPixmap(ui::glyphIcon(ui::materialIconFamily(), ui::glyph::kCheck, accent, 20).pixmap(20, 20));
        across->addWidget(check);
        lines->addWidget(line);
    }
    lines->addStretch(1);
    scroll->setWidget(list);
    // Gives the dialog's card a size to be centred by, 380 + 16 + 16 = 412 wide with the margins.
    // The sheet gets its size from place instead.
    if (hosted) scroll->setFixedSize(380, 420);
    column->addWidget(scroll, 1);
    picker->place();
    picker->show();
    picker->raise();
    // Escape reaches keyPressEvent only while the picker or a child of it has the focus.
    picker->setFocus();
    return picker;
}

VoicePicker::VoicePicker(QWidget* host, bool hosted) : QFrame(host), hosted_(hosted) {
    setObjectName(QStringLiteral("voice-picker-dialog"));
    setAutoFillBackground(true);
    QPalette scrim = palette();
    // Half transparent, so the host shows dimmed through the picker around the card.
    scrim.setColor(QPalette::Window, QColor(0, 0, 0, 90));
    setPalette(scrim);
    setFocusPolicy(Qt::StrongFocus);
    // A child gets no event of its own when its parent is resized, so the host's events are
    // watched.
    host->installEventFilter(this);
    card_ = new QFrame(this);
    card_->setObjectName(QStringLiteral("voice-picker-card"));
    card_->setAttribute(Qt::WA_StyledBackground);
    card_->setStyleSheet(QStringLiteral("#voice-picker-card { background: palette(base); border-radius: %1; }")
                             .arg(hosted ? QStringLiteral("22px") : QStringLiteral("22px 22px 0px 0px")));
}

// The dialog is centred and never larger than the host: a 412 by 480 card in an 800 by 600 host
// lands at 194, 60.
void VoicePicker::place() {
    QWidget* host = parentWidget();
    setGeometry(host->rect());
    if (hosted_) {
        const QSize size = card_->sizeHint().boundedTo(host->size());
        card_->setGeometry(QRect(QPoint((width() - size.width()) / 2, (height() - size.height()) / 2), size));
    } else {
        // A sheet that starts at 60% of the height.
        const int h = int(height() * 0.6);
        // The top is found by subtraction, so rounding leaves no gap at the bottom: a height of
        // 701 gives a sheet of 420 starting at 281.
        card_->setGeometry(0, height() - h, width(), h);
    }
}

bool VoicePicker::eventFilter(QObject* watched, QEvent* event) {
    if (watched == parentWidget() && event->type() == QEvent::Resize) place();
    return QFrame::eventFilter(watched, event);
}

// Presses on the card that its children ignore arrive here too, hence the check against its
// geometry.
void VoicePicker::mousePressEvent(QMouseEvent* event) {
    // Beside the card: dismissed.
    if (!card_->geometry().contains(event->position().toPoint())) answer(std::nullopt);
}

void VoicePicker::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        answer(std::nullopt);
        return;
    }
    QFrame::keyPressEvent(event);
}

// The flag is set first, so a second click or a call from within closed does nothing. Deletion is
// deferred because this often runs inside the click of one of the picker's own buttons.
void VoicePicker::answer(std::optional<QString> choice) {
    if (answered_) return;
    answered_ = true;
    hide();
    if (actions_.closed) actions_.closed(std::move(choice));
    deleteLater();
}

}  // namespace zivo::my_buddy
