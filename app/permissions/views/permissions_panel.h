#pragma once

#include <QWidget>

#include <functional>

namespace zivo::permissions {

class PermissionGate;

// The permissions checklist: one row per permission with its state or the
// action that fixes it, the move banner when the app runs from the wrong
// place, and "Back" and "Done". Rebuilt whenever the gate changes; the
// controls carry the element keys as object names and their labels as
// accessible names.
class PermissionsPanel final : public QWidget {
public:
    PermissionsPanel(PermissionGate& gate, std::function<void()> done, std::function<void()> skip,
                     QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void rebuild();
    QWidget* rowWidget(int index);

    PermissionGate& gate_;
    std::function<void()> done_, skip_;
    QWidget* content_ = nullptr;
};

}  // namespace zivo::permissions
