/*
 * Stacks the lines that tell what the assistant is doing: voice status, live transcript, memory
 * state, a follow-up cue and how replies are given. The constructor builds every line once, and
 * refresh then only changes texts, colours and visibility from the model. The wording of the
 * status and the choice to show the cue come from nowVoiceLines; the memory and reply lines are
 * decided here.
 */
#include "app/home/views/now_panel.h"

#include "app/home/now_lines.h"
#include "app/home/views/live_transcript.h"
#include "app/home/workspace_model.h"
#include "app/ui/label.h"
#include "app/ui/room_glyphs.h"
#include "app/ui/workspace_colours.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace zivo::home {

// A small filled circle.
class NowPanel::Dot final : public QWidget {
public:
    // The diameter is cut to whole pixels, so 7.5 would give a circle of 7.
    Dot(double diameter, QWidget* parent) : QWidget(parent) { setFixedSize(int(diameter), int(diameter)); }
    // refresh calls this after each change of state, so an equal colour returns without a repaint.
    void setColour(QColor colour) {
        if (colour == colour_) return;
        colour_ = colour;
        update();
    }
    QColor colour() const { return colour_; }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(colour_);
        painter.drawEllipse(QRectF(rect()));
    }

private:
    // Unset until the first setColour, which the panel's constructor reaches through its closing
    // refresh.
    QColor colour_;
};

NowPanel::NowPanel(WorkspaceModel& model, QWidget* parent) : WorkspacePanel(model, parent) {
    setObjectName(QStringLiteral("now-panel"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto* header = new QHBoxLayout;
    header->addWidget(
        ui::glyphLabel(ui::glyph::kBlurOn, {.size = 18, .colour = QColor::fromRgba(ui::colour::kAccentPurple)}, this));
    header->addSpacing(8);
    header->addWidget(ui::label(QStringLiteral("Right now"),
                                {.pixelSize = 14, .weight = QFont::DemiBold, .rounded = true, .wraps = false}, this),
                      1);
    column->addLayout(header);
    column->addSpacing(8);
    status_ = ui::label(QString(), {.pixelSize = 12, .rounded = true, .wraps = false}, this);
    status_->setObjectName(QStringLiteral("voice-status"));
    status_->setWordWrap(true);
    // Room for two full lines and part of a third: at a line spacing of 15 the limit is int(39.0)
    // = 39 pixels.
    status_->setMaximumHeight(int(status_->fontMetrics().lineSpacing() * 2.6));
    column->addWidget(status_);
    transcript_ = new LiveTranscript(QColor::fromRgba(ui::colour::kGreen), 90, QStringLiteral("Heard: "), this);
    column->addSpacing(6);
    column->addWidget(transcript_);
    // Each optional line brings its own 6 points above it, so a hidden one leaves no gap.
    memoryRow_ = new QWidget(this);
    memoryRow_->setObjectName(QStringLiteral("memory-now"));
    auto* memory = new QHBoxLayout(memoryRow_);
    memory->setContentsMargins(0, 6, 0, 0);
    memory->setSpacing(6);
    memoryDot_ = new Dot(7, memoryRow_);
    memoryDot_->setObjectName(QStringLiteral("memory-now-dot"));
    memory->addWidget(memoryDot_, 0, Qt::AlignVCenter);
    memoryText_ = ui::label(QString(), {.pixelSize = 11, .rounded = true, .wraps = false}, memoryRow_);
    memory->addWidget(memoryText_, 1);
    column->addWidget(memoryRow_);
    followUp_ = ui::label(
        QStringLiteral("Still listening · no need to say “Hi Zivo”"),
        {.pixelSize = 11, .colour = QColor::fromRgba(ui::colour::kAccentPurple), .rounded = true, .wraps = false},
        this);
    followUp_->setObjectName(QStringLiteral("follow-up-cue"));
    followUp_->setWordWrap(true);
    followUp_->setContentsMargins(0, 6, 0, 0);
    column->addWidget(followUp_);
    column->addSpacing(6);
    footer_ = ui::label(
        QString(), {.pixelSize = 11, .colour = QColor::fromRgba(ui::colour::kGrey), .rounded = true, .wraps = false},
        this);
    footer_->setWordWrap(true);
    column->addWidget(footer_);
    // Spare height collects below the footer, so the lines stay together at the top.
    column->addStretch(1);
    // The status, memory and footer labels were made with empty texts and get their first ones
    // here.
    refresh();
}

void NowPanel::refresh() {
    const assistant::HomeState& s = model_.home();
    // The status depends on both the home state and the phase of the live voice session, so the
    // two are read together in one pass.
    const NowVoiceLines voice = nowVoiceLines(s, model_.homeModel().voice().live().phase());
    status_->setText(voice.status);
    // A blank transcript hides its own line, and an unchanged one costs nothing, so no check is
    // needed here.
    transcript_->setText(s.transcript);
    const WorkspaceState& w = model_.state();
    // The row shows only while memory is enabled. Within it, capturing gives an orange dot and the
    // word on, otherwise a grey dot and paused.
    memoryRow_->setVisible(w.memoryEnabled);
    memoryDot_->setColour(QColor::fromRgba(w.memoryCapturing ? ui::colour::kOrange : ui::colour::kGrey));
    memoryText_->setText(w.memoryCapturing ? QStringLiteral("Memory on") : QStringLiteral("Memory paused"));
    followUp_->setVisible(voice.followUpCue);
    // Muting is tested first and wins: with both muted and speakReplies set, the line says that
    // replies show as text. With neither set, only spoken requests are answered out loud.
    footer_->setText(s.muted          ? QStringLiteral("Voice muted · replies show as text")
                     : s.speakReplies ? QStringLiteral("Zivo answers out loud")
                                      : QStringLiteral("Zivo answers spoken requests out loud"));
}

}  // namespace zivo::home
