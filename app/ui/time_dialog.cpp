/*
 * Asks the user for a time, either in a QDialog or in an overlay over a host widget. Both forms
 * build their field with the same helper, so format and object names agree. The dialog's answer is
 * read back from its field, while the overlay hands its answer to a callback.
 */
#include "app/ui/time_dialog.h"

#include "app/ui/picker_overlay.h"
#include "app/ui/sheet_widgets.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QTimeEdit>
#include <QVBoxLayout>

#include <memory>

namespace zivo::ui {

namespace {

// The name "evening" and the part "ok" give "evening-ok"; without a style name the object name
// stays empty, not "-ok".
QString named(const TimeDialogStyle& style, const char* part) {
    return style.name.isEmpty() ? QString() : style.name + QLatin1Char('-') + QLatin1String(part);
}

// The field both forms of the question ask in.
QTimeEdit* timeEdit(QTime current, const TimeDialogStyle& style, QWidget* parent) {
    auto* edit = new QTimeEdit(current, parent);
    edit->setDisplayFormat(style.twelveHour ? QStringLiteral("h:mm AP") : QStringLiteral("HH:mm"));
    edit->setObjectName(named(style, "edit"));
    return edit;
}

}  // namespace

// The caller owns the dialog when there is no parent; otherwise the parent deletes it at the
// latest.
QDialog* timeDialog(QWidget* over, QTime current, const TimeDialogStyle& style) {
    auto* dialog = new QDialog(over);
    dialog->setWindowTitle(style.title);
    auto* layout = new QVBoxLayout(dialog);
    layout->addWidget(timeEdit(current, style, dialog));
    dialog->setObjectName(named(style, "dialog"));
    if (style.sheetAnswers) {
        addSheetAnswers(dialog, layout, QStringLiteral("OK"), named(style, "cancel"), named(style, "ok"));
        return dialog;
    }
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, dialog);
    buttons->button(QDialogButtonBox::Ok)->setObjectName(named(style, "ok"));
    buttons->button(QDialogButtonBox::Cancel)->setObjectName(named(style, "cancel"));
    QObject::connect(buttons, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    layout->addWidget(buttons);
    return dialog;
}

QTime pickedTime(const QDialog* dialog) {
    // Searched by type and not by name, so it works for unnamed dialogs too. Without a field the
    // result is an invalid QTime.
    const auto* edit = dialog->findChild<QTimeEdit*>();
    return edit ? edit->time() : QTime();
}

std::optional<QTime> askTimeInDialog(QWidget* over, const QString& title, QTime current) {
    const std::unique_ptr<QDialog> dialog(timeDialog(over, current, {.title = title}));
    if (dialog->exec() != QDialog::Accepted) return std::nullopt;
    // The time is copied out before the unique_ptr deletes the dialog and its field.
    return pickedTime(dialog.get());
}

PickerOverlay* askTimeOver(QWidget* host, QTime current, const TimeDialogStyle& style,
                           std::function<void(std::optional<QTime>)> onClosed) {
    QTimeEdit* edit = timeEdit(current, style, nullptr);
    // The callback keeps a plain pointer to the field, so the field must still exist when the
    // answer is given.
    return new PickerOverlay(host, style.title, style.name, edit, [edit, onClosed = std::move(onClosed)](bool ok) {
        onClosed(ok ? std::optional<QTime>(edit->time()) : std::nullopt);
    });
}

}  // namespace zivo::ui
