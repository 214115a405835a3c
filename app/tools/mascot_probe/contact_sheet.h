#pragma once

// The labelled contact sheets of `mascot-probe sheet KIND`. The sheets of the
// drawing model are listed with the command; others register themselves from
// files of their own:
//   static const bool registered = registerSheet("stage", &stageSheet);

#include <QPainter>
#include <QSize>
#include <QString>

#include <functional>
#include <vector>

namespace zivo::probe {

// One labelled cell of a contact sheet; `draw` paints into a box of the
// cell's size with the origin at its top-left corner.
struct Cell {
    QString label;
    std::function<void(QPainter&, QSizeF)> draw;
};

struct SheetLayout {
    QSize cell;
    int columns;
    std::vector<Cell> cells;
};

bool registerSheet(const char* kind, SheetLayout (*make)());

}  // namespace zivo::probe
