#include "app/home/views/now_panel.h"

#include "app/home/icons.h"
#include "app/home/views/live_transcript.h"
#include "app/home/views/workspace_widgets.h"
#include "app/home/workspace_model.h"
#include "app/ui/workspace_colours.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace zivo::home {

NowPanel::NowPanel(WorkspaceModel& model, QWidget* parent) : WorkspacePanel(model, parent) {
    setObjectName(QStringLiteral("now-panel"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto* header = new QHBoxLayout;
    header->addWidget(iconLabel(icon::kBlurOn, 18, QColor::fromRgba(ui::colour::kAccentPurple), this));
    header->addSpacing(8);
    header->addWidget(textLabel(QStringLiteral("Right now"), 14, QFont::DemiBold, {}, this), 1);
    column->addLayout(header);
    column->addSpacing(8);
    status_ = textLabel(QString(), 12, QFont::Normal, {}, this);
    status_->setObjectName(QStringLiteral("voice-status"));
    status_->setWordWrap(true);
    status_->setMaximumHeight(int(status_->fontMetrics().lineSpacing() * 2.6));
    column->addWidget(status_);
    transcript_ = new LiveTranscript(QColor::fromRgba(ui::colour::kGreen), 90, QStringLiteral("Heard: "), this);
    column->addSpacing(6);
    column->addWidget(transcript_);
    column->addSpacing(6);
    footer_ = textLabel(QString(), 11, QFont::Normal, QColor::fromRgba(ui::colour::kGrey), this);
    footer_->setWordWrap(true);
    column->addWidget(footer_);
    column->addStretch(1);
    refresh();
}

void NowPanel::refresh() {
    const assistant::HomeState& s = model_.home();
    status_->setText(s.voiceStatus);
    transcript_->setText(s.transcript);
    footer_->setText(s.muted          ? QStringLiteral("Voice muted · replies show as text")
                     : s.speakReplies ? QStringLiteral("Zivo answers out loud")
                                      : QStringLiteral("Zivo answers spoken requests out loud"));
}

}  // namespace zivo::home
