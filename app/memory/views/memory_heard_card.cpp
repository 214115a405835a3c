/*
 * Shows the heard lines of the loaded day and filters them by the search words. The lines live in
 * one holder widget that is built whole and swapped whole when the query changes, while the search
 * field above it stays in place and keeps the cursor. The field is borrowed from the room, which
 * has to take it back before the card is deleted, because a child widget dies with its parent.
 */
#include "app/memory/views/memory_heard_card.h"

#include "app/base/background_task.h"
#include "app/memory/memory_wording.h"
#include "app/ui/icon_button.h"
#include "app/ui/label.h"
#include "app/ui/line_up.h"
#include "app/ui/room_glyphs.h"
#include "app/ui/workspace_colours.h"

#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QToolButton>
#include <QVBoxLayout>

namespace zivo::memory {

using namespace room;

MemoryHeardCard::MemoryHeardCard(MemoryController& controller, QLineEdit* search, const QString& query, QWidget* parent)
    : GlassCard(parent), controller_(controller) {
    search->setParent(this);
    // Qt hides a widget when its parent changes, so the field has to be shown again.
    search->show();
    layout()->addWidget(search);
    layout()->addWidget(lines(query));
}

// Builds a new holder and points lines_ at it, without removing the old one. The new holder has no
// parent until the caller puts it in the layout.
QWidget* MemoryHeardCard::lines(const QString& query) {
    lines_ = new QWidget;
    lines_->setObjectName(QStringLiteral("memory-heard"));
    auto* layout = new QVBoxLayout(lines_);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    MemoryController& c = controller_;
    // The query is matched as one piece, ignoring case and outer spaces: " Rent" finds "Pay the
    // rent", but "rent pay" does not. An empty query lets each line through.
    const QString wanted = query.trimmed().toLower();
    int shown = 0;
    for (const MemorySegment& segment : c.segments()) {
        if (!wanted.isEmpty() && !segment.text().toLower().contains(wanted)) continue;
        ++shown;
        QLabel* clock = ui::label(memoryClock(segment.start(c.zone())),
                                  {.pixelSize = 12, .colour = QColor::fromRgba(ui::colour::kGrey), .rounded = true});
        clock->setFixedWidth(44);
        QLabel* words = ui::label(segment.text(), {.pixelSize = 13, .rounded = true});
        QToolButton* remove = new ui::IconButton(ui::glyph::kDeleteOutline, QStringLiteral("Delete this line"),
                                                 {.flat = true, .colour = QColor::fromRgba(ui::colour::kGrey)});
        // The segment is copied because the loop variable refers into the controller's list, which
        // can change before the click.
        connect(remove, &QToolButton::clicked, this, [this, segment] {
            // The inner lambda captures nothing and takes its values as parameters: those are kept
            // in the coroutine, while captures would vanish with the temporary lambda at the first
            // suspension.
            runInBackground(
                [](MemoryController& m, MemorySegment s) -> QCoro::Task<void> {
                    co_await m.deleteSegment(std::move(s));
                }(controller_, segment),
                QStringLiteral("memory line"));
        });
        QWidget* line = ui::row({clock, words, remove}, 1);
        line->setObjectName(QStringLiteral("memory-segment-%1").arg(segment.id()));
        layout->addWidget(line);
    }
    if (shown == 0) {
        QString empty = QStringLiteral("No line has those words.");
        // Tells a day without lines from a search without hits; only the first depends on which
        // day is shown.
        if (c.segments().empty())
            empty = c.viewingToday() ? QStringLiteral("Nothing heard yet today.")
                                     : QStringLiteral("Nothing heard that day.");
        layout->addWidget(ui::label(empty, {.pixelSize = 12,
                                            .colour = QColor::fromRgba(ui::colour::kGrey),
                                            .name = QStringLiteral("memory-heard-empty"),
                                            .rounded = true}));
    }
    return lines_;
}

void MemoryHeardCard::showLines(const QString& query) {
    // Must be saved first, since lines() overwrites lines_.
    QWidget* old = lines_;
    QWidget* fresh = lines(query);
    // The layout hands back the old widget's item, which is ours to free.
    delete layout()->replaceWidget(old, fresh);
    // The old holder is out of the layout but still a child of the card, so it would stay visible
    // until the event loop deletes it.
    old->hide();
    old->deleteLater();
}

}  // namespace zivo::memory
