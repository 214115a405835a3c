#pragma once

#include "app/assistant/host_voice.h"

#include <QWidget>

#include <memory>
#include <optional>

class QLabel;
class QPushButton;

namespace zivo::devices {

// The section that opens Apple's iPhone Mirroring app through the host.
// Opening it never marks a phone as connected.
class IPhoneControl final : public QWidget {
public:
    explicit IPhoneControl(assistant::HostVoice& host, QWidget* parent = nullptr);
    ~IPhoneControl() override;

    QCoro::Task<void> open();
    void setExpanded(bool expanded);
    const std::optional<QString>& message() const { return message_; }

private:
    void present(bool opening);

    assistant::HostVoice& host_;
    std::optional<QString> message_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
    QWidget* body_;
    QPushButton* openButton_;
    QLabel* messageLabel_;
};

}  // namespace zivo::devices
