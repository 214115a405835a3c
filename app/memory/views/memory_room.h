#pragma once

#include "app/memory/memory_controller.h"

#include <QCoro/QCoroTask>
#include <QSet>
#include <QWidget>

#include <functional>
#include <memory>

class QLineEdit;
class QVBoxLayout;

namespace zivo::memory {

// The Memory room of the main window: turning Memory on, whether it listens,
// the day's important points and heard lines, reminders from points, the
// Memory settings and deleting what was kept. It shows one controller and
// rebuilds whenever that changes; it starts no request by being shown.
// Every control carries its key as its object name.
class MemoryRoom final : public QWidget {
public:
    struct Services {
        MemoryController& controller;
        // Makes a reminder from a point; the reminder's message.
        std::function<QCoro::Task<QString>(MemoryItem)> onRemind;
        // Shows a short notice that does not stay.
        std::function<void(const QString&)> onNotice;
    };

    explicit MemoryRoom(Services services, QWidget* parent = nullptr);
    ~MemoryRoom() override;

private:
    void rebuild();
    QWidget* explanationCard();
    QWidget* statusCard();
    QWidget* dayRow();
    QWidget* importantCard();
    QWidget* heardCard();
    QWidget* settingsCard();
    QWidget* pointRow(const MemoryItem& item);
    QWidget* heardList();
    void refreshHeardList();
    QCoro::Task<void> pickDay();
    QCoro::Task<void> pickEveningTime();
    QCoro::Task<void> confirmDelete(bool all);
    QCoro::Task<void> remind(MemoryItem item);
    QCoro::Task<void> updateReport();

    Services services_;
    bool showHeard_ = false;
    QString query_;
    QSet<qint64> expanded_;
    QLineEdit* searchField_ = nullptr;
    QWidget* content_ = nullptr;
    QWidget* heardLines_ = nullptr;
    QVBoxLayout* column_ = nullptr;
    int listener_ = 0;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace zivo::memory
