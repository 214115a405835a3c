#pragma once

#include <QObject>

#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace zivo::buddy_stage {

class ClimbPlan;
class BuddyDrag;

// Where the buddy is. Only compared; the order means nothing.
enum class BuddyPlace { strip, returning, stage, climbing, dragging };

// The kinds of view that can draw the buddy.
enum class BuddySurface { strip, popup, overlay, inApp };

// The one record of where the buddy is, so that of the surfaces that can draw
// him (strip, pop-up stage, entrance overlay, in-app views) only the one whose
// turn it is does. Changes are synchronous calls; `changed` is emitted once
// per change of place, `enforceSingle` or `appFocused`, never otherwise.
class ActiveBuddy : public QObject {
    Q_OBJECT
public:
    ActiveBuddy() = default;

    // The one instance of the process, made on first use.
    static ActiveBuddy& instance();

    BuddyPlace place() const { return place_; }
    // Every place entered, in order; the initial strip is not in it.
    const std::vector<BuddyPlace>& history() const { return history_; }
    // Anywhere but at home or on the way there.
    bool busy() const { return place_ != BuddyPlace::strip && place_ != BuddyPlace::returning; }

    void startClimb(std::shared_ptr<ClimbPlan> plan);
    void toStage();
    // `x` (strip-window points) is where he re-enters; none means from an edge,
    // the left one when `fromLeft`. Both are always overwritten.
    void returnToStrip(bool fromLeft = false, std::optional<double> x = std::nullopt);
    void startDrag(std::shared_ptr<BuddyDrag> drag);
    // Only while returning: he is home.
    void arrivedHome();

    const std::shared_ptr<ClimbPlan>& climb() const { return climb_; }
    const std::shared_ptr<BuddyDrag>& drag() const { return drag_; }
    std::optional<double> x() const { return x_; }
    bool fromLeft() const { return fromLeft_; }

    // Desktop mode: in-app views hide their buddy while he is elsewhere.
    bool enforceSingle() const { return enforceSingle_; }
    void setEnforceSingle(bool value);
    // The app is in front.
    bool appFocused() const { return appFocused_; }
    void setAppFocused(bool value);

    // The strip runner's last position in strip-window points. The runner
    // writes it every frame, so writing it tells nobody.
    std::optional<double> stripX() const { return stripX_; }
    void setStripX(std::optional<double> value) { stripX_ = value; }

    // Which views show the buddy now, by owner; reporting never notifies.
    void report(const void* owner, BuddySurface surface, bool visible);
    const std::map<const void*, BuddySurface>& surfaces() const { return surfaces_; }

Q_SIGNALS:
    void changed();

private:
    void go(BuddyPlace place);

    BuddyPlace place_ = BuddyPlace::strip;
    std::vector<BuddyPlace> history_;
    bool enforceSingle_ = false;
    bool appFocused_ = true;
    std::optional<double> stripX_;
    std::optional<double> x_;
    bool fromLeft_ = false;
    std::shared_ptr<ClimbPlan> climb_;
    std::shared_ptr<BuddyDrag> drag_;
    std::map<const void*, BuddySurface> surfaces_;
};

}  // namespace zivo::buddy_stage
