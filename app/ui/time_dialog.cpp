#include "app/ui/time_dialog.h"

#include "app/ui/sheet_widgets.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QTimeEdit>
#include <QVBoxLayout>

#include <memory>

namespace zivo::ui {

QDialog* timeDialog(QWidget* over, QTime current, const TimeDialogStyle& style) {
    const auto named = [&style](const char* part) {
        return style.name.isEmpty() ? QString() : style.name + QLatin1Char('-') + QLatin1String(part);
    };
    auto* dialog = new QDialog(over);
    dialog->setWindowTitle(style.title);
    auto* layout = new QVBoxLayout(dialog);
    auto* edit = new QTimeEdit(current, dialog);
    edit->setDisplayFormat(QStringLiteral("HH:mm"));
    layout->addWidget(edit);
    dialog->setObjectName(named("dialog"));
    edit->setObjectName(named("edit"));
    if (style.sheetAnswers) {
        addSheetAnswers(dialog, layout, QStringLiteral("OK"), named("cancel"), named("ok"));
        return dialog;
    }
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, dialog);
    buttons->button(QDialogButtonBox::Ok)->setObjectName(named("ok"));
    buttons->button(QDialogButtonBox::Cancel)->setObjectName(named("cancel"));
    QObject::connect(buttons, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    layout->addWidget(buttons);
    return dialog;
}

QTime pickedTime(const QDialog* dialog) {
    const auto* edit = dialog->findChild<QTimeEdit*>();
    return edit ? edit->time() : QTime();
}

std::optional<QTime> askTimeInDialog(QWidget* over, const QString& title, QTime current) {
    const std::unique_ptr<QDialog> dialog(timeDialog(over, current, {.title = title}));
    if (dialog->exec() != QDialog::Accepted) return std::nullopt;
    return pickedTime(dialog.get());
}

}  // namespace zivo::ui
