#pragma once

#include <QColor>
#include <QFont>
#include <QIcon>
#include <QLabel>
#include <QString>

class QDialog;
class QVBoxLayout;

namespace zivo::ui {

// The settings sheets' small parts, in the rounded font at pixel sizes.

// A wrapped plain text; an invalid colour follows the palette. `lineHeight`
// (a factor, 1 = the font's own) spaces wrapped lines; the text itself stays
// in the property "plain" for tools that read the sheet.
QLabel* sheetText(const QString& text, double pixelSize, int weight = QFont::Normal, QColor colour = {},
                  double lineHeight = 1.0, QWidget* parent = nullptr);
void setSheetText(QLabel* label, const QString& text);

// A glyph of an icon font drawn as an icon. A disabled button greys its
// icon unless `whenDisabled` keeps the glyph's own colour.
enum class WhenDisabled { greyed, same };
QIcon glyphIcon(const QString& family, char16_t glyph, QColor colour, int side = 18,
                WhenDisabled whenDisabled = WhenDisabled::greyed);
QLabel* glyphLabel(const QString& family, char16_t glyph, QColor colour, int side, QWidget* parent = nullptr);

// A dialog's answers at the foot of its `column`: Cancel, which rejects, and
// `confirm`, which accepts, each named by its key when it has one.
void addSheetAnswers(QDialog* dialog, QVBoxLayout* column, const QString& confirm, const QString& cancelKey,
                     const QString& confirmKey);

}  // namespace zivo::ui
