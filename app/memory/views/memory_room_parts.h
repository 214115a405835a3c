#pragma once

#include <QColor>
#include <QFrame>
#include <QString>

class QLabel;
class QVBoxLayout;

namespace zivo::memory::room {

// A rounded card of translucent glass that follows the theme, its parts in
// a column with the room's margins; its key is its object name.
class GlassCard : public QFrame {
public:
    explicit GlassCard(QWidget* parent, const QString& key = {});

    QVBoxLayout* column() const;

protected:
    void paintEvent(QPaintEvent*) override;
};

// The room's own chips: a thin grey outline, a purple tint while chosen.
QString chipRules();
QLabel* dot(const QString& key, QColor colour, const QString& tip = {});

}  // namespace zivo::memory::room
