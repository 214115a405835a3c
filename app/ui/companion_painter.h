#pragma once

#include <QPainter>
#include <QSizeF>
#include <QString>

namespace zivo::ui {

// The voice room's small robot companion, drawn in code on a 280 x 210
// design canvas scaled to fit and centred: taller eyes while listening, a
// bar mouth while speaking, a smile otherwise.
struct CompanionPainter {
    bool listening = false;
    bool speaking = false;

    void paint(QPainter& painter, QSizeF size) const;
    // What assistive technology reads for the picture.
    QString label() const;
};

}  // namespace zivo::ui
