#include "app/ui/switch_row.h"

#include "app/ui/workspace_colours.h"

#include <QCheckBox>
#include <QColor>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace zivo::ui {

namespace {

// A switch's title: wraps in a narrow room, and a click on it flips the switch.
class SwitchTitle final : public QLabel {
public:
    SwitchTitle(const QString& text, QCheckBox* box, QWidget* parent) : QLabel(parent), box_(box) {
        setTextFormat(Qt::PlainText);
        setWordWrap(true);
        setText(text);
    }

protected:
    void mouseReleaseEvent(QMouseEvent*) override {
        if (box_->isEnabled()) box_->click();
    }

private:
    QCheckBox* box_;
};

}  // namespace

QCheckBox* switchRow(const QString& title, const QString& line, bool on, const QString& name, QVBoxLayout* column,
                     QWidget* parent) {
    auto* row = new QHBoxLayout;
    auto* box = new QCheckBox(parent);
    box->setObjectName(name);
    box->setChecked(on);
    box->setAccessibleName(title);
    row->addWidget(box, 0, Qt::AlignTop);
    row->addWidget(new SwitchTitle(title, box, parent), 1);
    column->addLayout(row);
    if (!line.isEmpty()) {
        // The line is shown as it stands, never read as markup.
        auto* below = new QLabel(parent);
        below->setTextFormat(Qt::PlainText);
        below->setWordWrap(true);
        below->setText(line);
        below->setStyleSheet(QStringLiteral("color: %1").arg(QColor::fromRgba(colour::kSoftGrey).name()));
        below->setContentsMargins(24, 0, 0, 0);
        column->addWidget(below);
    }
    return box;
}

QString switchRowStyle() {
    const QString accent = QColor::fromRgba(colour::kAccentPurple).name();
    return QStringLiteral(
               "QCheckBox::indicator { width: 14px; height: 14px; border: 1px solid %1; border-radius: 4px; }"
               "QCheckBox::indicator:checked { background: %2; border-color: %2; }")
        .arg(QColor::fromRgba(colour::kSoftGrey).name(), accent);
}

QCheckBox* pillSwitch(const QString& name, const QString& accessibleName, bool on, QWidget* parent) {
    auto* box = new QCheckBox(parent);
    box->setObjectName(name);
    box->setAccessibleName(accessibleName);
    box->setChecked(on);
    box->setStyleSheet(
        QStringLiteral("QCheckBox::indicator { width: 34px; height: 20px; border-radius: 10px; background: %1; }"
                       "QCheckBox::indicator:checked { background: %2; }"
                       "QCheckBox::indicator:disabled { background: %3; }")
            .arg(QColor(127, 132, 155, 90).name(QColor::HexArgb), QColor::fromRgba(colour::kGreen).name(),
                 QColor(127, 132, 155, on ? 160 : 50).name(QColor::HexArgb)));
    return box;
}

}  // namespace zivo::ui
