#pragma once

#include "app/base/clock.h"
#include "app/base/listenable.h"
#include "app/buddy/model/mascot_state.h"
#include "app/buddy_stage/views/mascot_view.h"
#include "app/settings/buddy_settings.h"

#include <QWidget>

#include <optional>

namespace zivo::buddy_stage {

// The user's own buddy, live: the character and today's outfit follow the
// settings as they change. No feeling, no tap action.
class BuddyAvatar : public QWidget {
    Q_OBJECT
public:
    struct Inputs {
        buddy::MascotState state = buddy::MascotState::idle;
        double height = 110;
        // None: the buddy's name + ", your Zivo buddy".
        std::optional<QString> label{};
    };

    BuddyAvatar(const MascotView::Services& services, Listenable<BuddySettings>& settings, const Clock& clock,
                Inputs inputs, QWidget* parent = nullptr);
    ~BuddyAvatar() override;

    void setState(buddy::MascotState state);
    const MascotView& view() const { return *view_; }

private:
    MascotViewSettings viewSettings(const BuddySettings& settings) const;

    Listenable<BuddySettings>& settings_;
    const Clock& clock_;
    Inputs inputs_;
    MascotView* view_;
    int listener_ = 0;
};

}  // namespace zivo::buddy_stage
