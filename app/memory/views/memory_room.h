#pragma once

#include "app/memory/views/memory_room_services.h"

#include <QSet>
#include <QWidget>

#include <memory>

class QLineEdit;

namespace zivo::memory {

class MemoryHeardCard;

// The Memory room of the main window: turning Memory on, whether it listens,
// the day's important points and heard lines, reminders from points, the
// Memory settings and deleting what was kept. It shows one controller and
// rebuilds whenever that changes; it starts no request by being shown.
// Every control carries its key as its object name.
class MemoryRoom final : public QWidget {
public:
    using Services = MemoryRoomServices;

    explicit MemoryRoom(Services services, QWidget* parent = nullptr);
    ~MemoryRoom() override;

private:
    void rebuild();
    QWidget* explanationCard();
    QWidget* statusCard();

    Services services_;
    bool showHeard_ = false;
    QString query_;
    QSet<qint64> expanded_;
    QLineEdit* searchField_ = nullptr;
    QWidget* content_ = nullptr;
    MemoryHeardCard* heardCard_ = nullptr;
    int listener_ = 0;
    // Answers to the room's dialogs and requests arrive only while it lives.
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace zivo::memory
