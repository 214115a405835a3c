#pragma once

#include "app/base/clock.h"
#include "app/buddy_stage/active_buddy.h"
#include "app/buddy_stage/views/mascot_stage.h"
#include "app/delivery/reminder_delivery_controller.h"
#include "app/documents/zivo_store.h"
#include "app/reminders/widgets/custom_snooze_dialog.h"
#include "app/ui/live_region.h"
#include "app/ui/zivo_theme.h"
#include "engine/frame_ticker.h"
#include "platform/appearance/appearance.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QScrollArea;

namespace zivo::reminders {
class SpeechBubble;
}

namespace zivo::delivery {

class GroundShadow;
class OpacityFade;
class TitlePill;

// The card on which one delivery is performed: the buddy's stage with the
// title on his sign, his line in a bubble and the Done!, Snooze (or Later)
// and Dismiss buttons, which only call the controller. The pop-up form is a
// compact card that reports the rectangles that must take clicks and where
// the buddy's scene is; the in-window form has a title pill and adapts to a
// wide window. Its parts carry their keys as object names; they fade in and
// out on the view's frame tickers. By keyboard, once its window has the
// focus: Tab goes through the buttons or the snooze chips, Enter or Space
// presses the one with the focus, Escape closes the snooze chips.
class ReminderStageView : public QWidget {
    Q_OBJECT
public:
    struct Services {
        ReminderDeliveryController& controller;
        documents::ZivoStore& store;
        engine::FrameTickerProvider& tickers;
        const Clock& clock;
        // The desktop's brightness and motion setting, followed while the
        // card shows; light and moving when none is given.
        const platform::PlatformAppearance* appearance = nullptr;
        buddy_stage::ActiveBuddy* buddy = nullptr;  // the pop-up form's
        // Where a delivered line is read out; the desktop's when none.
        ui::Announcer* announcer = nullptr;
    };
    struct Callbacks {
        std::function<void(const std::vector<QRectF>&)> onHitRects;
        std::function<void(const QRectF&)> onSceneRect;
        std::function<void()> onFinished;
    };

    ReminderStageView(const Services& services, std::shared_ptr<Delivery> delivery, bool popupForm,
                      Callbacks callbacks = {}, QWidget* parent = nullptr);
    ~ReminderStageView() override;

    // The controller changed the delivery (or hands over another one).
    void setDelivery(std::shared_ptr<Delivery> delivery);
    const std::shared_ptr<Delivery>& delivery() const { return delivery_; }
    bool choosingSnooze() const { return choosingSnooze_; }
    bool wide() const { return width() > kWideRatio * height(); }
    buddy_stage::MascotStage* stage() const { return stage_; }
    // Where the fades of the line, the buttons, the pop-up's ground shadow and
    // the whole card are heading.
    struct Fades {
        double bubble;
        double buttons;
        double shadow;
        double card;
    };
    Fades fadeTargets() const;
    const ui::ZivoTheme& theme() const { return theme_; }

    // The width-to-height ratio above which the in-window card lays out in a row.
    static constexpr double kWideRatio = 1.25;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void appearanceChanged();
    void refresh();
    void rebuildButtons();
    QWidget* buildChooser();
    QWidget* buildButtons();
    void fadeButtons();
    void relayout();
    void later();
    void closeChooser();
    void finished();
    void reportRects();
    std::optional<QRectF> rectOf(const QString& key) const;
    QString stageLabel() const;
    QString key(const char* name) const;
    bool final() const { return delivery_->isClosed(); }
    bool entering() const { return delivery_->entrance && !delivery_->landed; }

    Services services_;
    ui::ZivoTheme theme_;
    std::shared_ptr<Delivery> delivery_;
    bool popupForm_;
    Callbacks callbacks_;
    // The bubble and the stage read each delivered line out once.
    ui::LiveRegion live_;
    bool choosingSnooze_ = false;
    std::vector<QRectF> lastHitRects_;
    // The custom snooze dialog, over the pop-up panel while it shows.
    QPointer<reminders::CustomSnoozeDialog> customSnooze_;
    std::optional<QRectF> lastSceneRect_;

    TitlePill* title_ = nullptr;
    reminders::SpeechBubble* bubble_ = nullptr;
    QWidget* stageArea_ = nullptr;
    GroundShadow* shadow_ = nullptr;
    buddy_stage::MascotStage* stage_ = nullptr;
    // The buttons or the chooser, made anew in `buttons_`, which keeps its fade.
    QWidget* buttons_ = nullptr;
    QWidget* buttonsContent_ = nullptr;
    // The in-window card's scrolling column beside the stage when wide.
    QScrollArea* column_ = nullptr;
    QString shownLine_;
    int buttonsKey_ = -1;
    bool buttonsShown_ = true;
    std::unique_ptr<OpacityFade> bubbleFade_;
    std::unique_ptr<OpacityFade> buttonsFade_;
    std::unique_ptr<OpacityFade> shadowFade_;
    std::unique_ptr<OpacityFade> cardFade_;
};

}  // namespace zivo::delivery
