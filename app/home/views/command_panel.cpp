/*
 * Builds the request field and the conversation once, then brings them in line with the model on
 * refresh. Typed text goes to the model as a draft, and the Send button and Return hand the
 * field's text over to be run; the panel keeps no request of its own. The conversation is updated
 * in steps: the log is compared with the copy last shown, so only changed lines are remade, and
 * the reply still being streamed has a label of its own below them. While there is neither a log
 * nor a live reply, a plain answer label takes the conversation's place.
 */
#include "app/home/views/command_panel.h"

#include "app/home/conversation_lines.h"
#include "app/home/views/conversation_line.h"
#include "app/home/workspace_model.h"
#include "app/ui/fonts.h"
#include "app/ui/icon_button.h"
#include "app/ui/label.h"
#include "app/ui/room_glyphs.h"
#include "app/ui/workspace_colours.h"
#include "app/ui/zivo_theme.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QShortcut>
#include <QTimer>

namespace zivo::home {

namespace {

// The conversation's least height: two lines.
constexpr int kConversationMinimum = 36;

// fromRgba keeps the alpha byte, which QColor's own constructor from a QRgb ignores.
QColor fixed(QRgb colour) {
    return QColor::fromRgba(colour);
}

// Plain text format matters here: what users and replies say may contain angle brackets, which
// automatic detection could take for rich text.
QLabel* conversationLine(const QString& text, QRgb colour, QWidget* parent) {
    auto* label = new ConversationLine(text, parent);
    label->setFont(ui::roundedFont(12));
    label->setTextFormat(Qt::PlainText);
    ui::setLabelColour(label, fixed(colour));
    label->setWordWrap(true);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return label;
}

}  // namespace

// Creates all the child widgets before the final refresh(), which uses nearly every member
// pointer. A new member that refresh() touches has to be set up ahead of that call.
CommandPanel::CommandPanel(WorkspaceModel& model, QWidget* parent) : WorkspacePanel(model, parent) {
    setObjectName(QStringLiteral("command-panel"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto* header = new QHBoxLayout;
    header->setSpacing(0);
    header->addWidget(ui::glyphLabel(ui::glyph::kWave, {.size = 20, .colour = fixed(ui::colour::kGreen)}, this));
    header->addSpacing(8);
    header->addWidget(ui::label(QStringLiteral("Ask Zivo"),
                                {.pixelSize = 14, .weight = QFont::DemiBold, .rounded = true, .wraps = false}, this));
    header->addSpacing(6);
    aiMark_ = ui::glyphLabel(ui::glyph::kAutoAwesome, {.size = 14, .colour = fixed(ui::colour::kGrey)}, this);
    aiMark_->setObjectName(QStringLiteral("ai-mark"));
    header->addWidget(aiMark_);
    header->addStretch(1);

    // The style sheet selects by object name, so the tinted background stays on the chip and does
    // not spread to the name and the button inside it.
    contextChip_ = new QWidget(this);
    contextChip_->setObjectName(QStringLiteral("context-app"));
    contextChip_->setStyleSheet(
        QStringLiteral("#context-app { background: rgba(122, 98, 240, 0.12); "
                       "border-radius: 12px; }"));
    auto* chipRow = new QHBoxLayout(contextChip_);
    chipRow->setContentsMargins(10, 2, 2, 2);
    chipRow->setSpacing(2);
    contextName_ =
        ui::label(QString(), {.pixelSize = 10, .weight = QFont::Medium, .rounded = true, .wraps = false}, contextChip_);
    // refresh() reads this limit back to shorten a long name with an ellipsis, so the two cannot
    // drift apart.
    contextName_->setMaximumWidth(120);
    chipRow->addWidget(contextName_);
    auto* clearContext =
        new ui::IconButton(ui::glyph::kClose, QStringLiteral("Forget the app"), {.glyphSize = 12}, contextChip_);
    chipRow->addWidget(clearContext);
    QObject::connect(clearContext, &QToolButton::clicked, this, [this] { model_.homeModel().clearContextApp(); });
    header->addWidget(contextChip_);

    const std::pair<char16_t, QString> quick[] = {{ui::glyph::kPhoto, QStringLiteral("Pictures")},
                                                  {ui::glyph::kSettings, QStringLiteral("Settings")},
                                                  {ui::glyph::kPublic, QStringLiteral("Browser")}};
    // The name serves three ends: for "Pictures" the tooltip and the request are both "Open
    // Pictures", and the object name is "open-pictures". The lambda copies it because the array is
    // gone once the constructor returns.
    for (const auto& [glyph, name] : quick) {
        auto* button = new ui::IconButton(glyph, QStringLiteral("Open ") + name, {.glyphSize = 18}, this);
        button->setObjectName(QStringLiteral("open-") + name.toLower());
        QObject::connect(button, &QToolButton::clicked, this,
                         [this, name] { model_.ask(QStringLiteral("Open ") + name); });
        header->addWidget(button);
        quickOpen_.push_back(button);
    }
    column->addLayout(header);

    scroll_ = new QScrollArea(this);
    scroll_->setObjectName(QStringLiteral("conversation"));
    scroll_->setFrameShape(QFrame::NoFrame);
    scroll_->setWidgetResizable(true);
    scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Made without a parent; setWidget() below hands it to the scroll area, which then owns it.
    auto* content = new QWidget;
    lines_ = new QVBoxLayout(content);
    lines_->setContentsMargins(2, 8, 8, 0);
    lines_->setSpacing(6);
    // The stretch takes up spare height above the lines, so a short conversation sits at the
    // bottom, next to the field.
    lines_->addStretch(1);
    liveLine_ = conversationLine(QString(), ui::colour::kGreen, content);
    liveLine_->setObjectName(QStringLiteral("live-reply"));
    liveLine_->hide();
    // This label must stay the last item in the layout, since showLines() inserts new lines just
    // before the last item.
    lines_->addWidget(liveLine_);
    scroll_->setWidget(content);
    // The newest line stays in sight as lines arrive.
    QObject::connect(scroll_->verticalScrollBar(), &QScrollBar::rangeChanged, scroll_,
                     [this](int, int max) { scroll_->verticalScrollBar()->setValue(max); });
    // At least the header, two lines of conversation and the field: a small
    // screen's room shows them whole.
    scroll_->setMinimumHeight(kConversationMinimum);
    column->addWidget(scroll_, 1);

    // Has the same stretch and least height as the scroll area. showConversation() shows one of
    // the two at a time, so the field below keeps its place when they swap.
    answer_ = ui::label(QString(),
                        {.pixelSize = 12, .colour = fixed(ui::colour::kGrey), .rounded = true, .wraps = false}, this);
    answer_->setObjectName(QStringLiteral("answer"));
    answer_->setWordWrap(true);
    // Left, centred in the conversation's height.
    answer_->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    answer_->setMinimumHeight(kConversationMinimum);
    column->addWidget(answer_, 1);
    column->addSpacing(6);

    auto* fieldRow = new QWidget(this);
    auto* fieldLayout = new QHBoxLayout(fieldRow);
    fieldLayout->setContentsMargins(0, 0, 0, 0);
    fieldLayout->setSpacing(0);
    field_ = new QLineEdit(fieldRow);
    field_->setObjectName(QStringLiteral("command-field"));
    field_->setPlaceholderText(QStringLiteral("Ask anything… open Firefox, save a note"));
    field_->setAccessibleName(QStringLiteral("Ask Zivo"));
    field_->setFont(ui::roundedFont(13));
    // The wide right padding keeps typed text from running under the Send button, which is laid
    // out inside the field.
    field_->setStyleSheet(QStringLiteral("QLineEdit { padding: 10px 44px 10px 16px; }"));
    fieldLayout->addWidget(field_);
    send_ = new ui::IconButton(ui::glyph::kArrowUpward, QStringLiteral("Send"), {.glyphSize = 20}, field_);
    send_->setObjectName(QStringLiteral("send"));
    QObject::connect(send_, &QToolButton::clicked, this, [this] { send(); });
    QObject::connect(field_, &QLineEdit::returnPressed, this, [this] { send(); });
    // Escape starts the request afresh.
    auto* clear = new QShortcut(QKeySequence(Qt::Key_Escape), field_, nullptr, nullptr, Qt::WidgetShortcut);
    // The shortcut works only while the field has the focus. Clearing goes through textChanged
    // like typing does, so the model's draft is emptied as well.
    QObject::connect(clear, &QShortcut::activated, field_, &QLineEdit::clear);
    auto* inside = new QHBoxLayout(field_);
    inside->setContentsMargins(0, 0, 6, 0);
    inside->addStretch(1);
    inside->addWidget(send_, 0, Qt::AlignVCenter);
    column->addWidget(fieldRow);

    // The draft is put in before textChanged is connected, so restoring it is not reported back to
    // the model as typing.
    field_->setText(model_.state().commandText);
    QObject::connect(field_, &QLineEdit::textChanged, this, [this](const QString& text) { model_.typeCommand(text); });
    refresh();
}

// The field is not cleared here; refresh() takes its text from the model's commandText.
void CommandPanel::send() {
    model_.runCommand(field_->text());
}

// Reads everything afresh from the model, so it can be called after any change and repeating it
// does no harm.
void CommandPanel::refresh() {
    const assistant::HomeState& s = model_.home();
    // is_object() is tested first because value() is meant for maps. Anything but a true boolean,
    // a missing key included, leaves the mark grey.
    const bool aiActive = s.aiStatus.is_object() && s.aiStatus.value("ai_active", Json(false)) == Json(true);
    ui::setLabelColour(aiMark_, fixed(aiActive ? ui::colour::kAccentPurple : ui::colour::kGrey));
    const auto status = s.aiStatus.is_object() ? s.aiStatus.find("status") : s.aiStatus.end();
    aiMark_->setToolTip(s.aiStatus.is_object() && status != s.aiStatus.end() && status->is_string()
                            ? json::toQString(*status)
                            : QStringLiteral("Checking AI helpers…"));

    contextChip_->setVisible(s.contextApp.has_value());
    if (s.contextApp) {
        contextName_->setText(
            contextName_->fontMetrics().elidedText(*s.contextApp, Qt::ElideRight, contextName_->maximumWidth()));
    }
    // Setting equal text would still move the cursor to the end and drop the selection, which
    // would disturb someone typing in the middle of a line. The comparison prevents that when the
    // model's draft is simply what was just typed.
    if (field_->text() != model_.state().commandText) field_->setText(model_.state().commandText);
    const bool canSend = !s.busy && s.online;
    for (ui::IconButton* button : quickOpen_) button->setEnabled(canSend);
    send_->setEnabled(canSend);
    send_->setColour(ui::zivoTheme(this).glass.primary);

    showLines();
    showLiveReply();
}

// Keeps lineLabels_ and shown_ in step: label i displays entry i. With a b c shown and b c d in
// the log, the update is {1, 2}: the label for a is deleted, those for b and c stay, and one is
// made for d.
void CommandPanel::showLines() {
    const std::vector<assistant::ChatEntry>& log = model_.home().messages;
    if (log == shown_) return;
    // Only the lines that left the log at the top and those added at the end
    // are made or deleted; the others stay as they are laid out.
    const ChatLinesUpdate update = chatLinesUpdate(shown_, log);
    // Deleting a label also takes it out of the layout, so the count used for inserting below is
    // right again at once. The dangling pointers are then erased from the list before anything
    // reads them.
    for (std::size_t i = 0; i < update.dropFront; ++i) delete lineLabels_[i];
    lineLabels_.erase(lineLabels_.begin(), lineLabels_.begin() + std::ptrdiff_t(update.dropFront));
    for (std::size_t i = update.appendFrom; i < log.size(); ++i) {
        const assistant::ChatEntry& entry = log[i];
        QLabel* label = conversationLine(chatLineText(entry), chatLineColour(entry.who), scroll_->widget());
        // count() - 1 is the place of the live reply, so new lines land above it and below the
        // older ones.
        lines_->insertWidget(lines_->count() - 1, label);
        lineLabels_.push_back(label);
    }
    shown_ = log;
}

// An empty live reply is treated like none. showConversation() is called here because the first
// streamed piece may have to replace the answer label with the scroll area.
void CommandPanel::showLiveReply() {
    const assistant::HomeState& s = model_.home();
    const bool live = s.liveReply && !s.liveReply->isEmpty();
    if (live) liveLine_->setText(QStringLiteral("Zivo: ") + *s.liveReply);
    liveLine_->setVisible(live);
    showConversation();
}

// A live reply alone is enough to show the conversation, even before the log has its first entry.
void CommandPanel::showConversation() {
    const assistant::HomeState& s = model_.home();
    const bool empty = s.messages.empty() && !(s.liveReply && !s.liveReply->isEmpty());
    scroll_->setVisible(!empty);
    answer_->setVisible(empty);
    if (empty) answer_->setText(s.answer);
}

}  // namespace zivo::home
