#pragma once

#include <QColor>
#include <QIcon>
#include <QString>

class QDialog;
class QVBoxLayout;

namespace zivo::ui {

// The settings sheets' small parts.

// A glyph of an icon font drawn as an icon. A disabled button greys its
// icon unless `whenDisabled` keeps the glyph's own colour.
enum class WhenDisabled { greyed, same };
QIcon glyphIcon(const QString& family, char16_t glyph, QColor colour, int side = 18,
                WhenDisabled whenDisabled = WhenDisabled::greyed);

// A dialog's answers at the foot of its `column`: Cancel, which rejects, and
// `confirm`, which accepts, each named by its key when it has one.
void addSheetAnswers(QDialog* dialog, QVBoxLayout* column, const QString& confirm, const QString& cancelKey,
                     const QString& confirmKey);

}  // namespace zivo::ui
