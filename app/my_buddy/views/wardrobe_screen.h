#pragma once

#include "app/my_buddy/views/buddy_screen_services.h"
#include "app/my_buddy/wardrobe_choice.h"

#include <QCoro/QCoroTask>
#include <QMap>
#include <QPointer>
#include <QWidget>

class QLabel;
class QPushButton;
class QScrollArea;

namespace zivo::buddy_stage {
class WardrobePreview;
}
namespace zivo::reminders {
class GradientButton;
}

namespace zivo::my_buddy {

class PresetCard;

// Dresses the buddy: a look or a hat, top and accessory one by one, the
// buddy running in them, and "Wear this" to keep them. Pieces and looks out
// of season are locked and say when they unlock. Nothing is stored until
// "Wear this".
class WardrobeScreen : public QWidget {
    Q_OBJECT
public:
    enum class Layout { wide, narrow, hostedWide, hostedNarrow };

    explicit WardrobeScreen(BuddyScreenServices services, QWidget* parent = nullptr);
    ~WardrobeScreen() override;

    const WardrobeChoice& choice() const { return choice_; }
    bool saving() const { return saving_; }
    Layout layoutShown() const { return layout_; }

Q_SIGNALS:
    // A page of its own asks to be closed once the outfit is worn.
    void closeRequested();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void buildList();
    void refresh();
    void arrange(bool force);
    void placePreview(double size);
    void save();
    static QCoro::Task<void> wear(QPointer<WardrobeScreen> screen, documents::SettingsStore& settings,
                                  BuddyOutfit outfit, bool hosted);

    BuddyScreenServices services_;
    WardrobeChoice choice_;
    buddy::MascotCharacter character_;
    int listener_ = 0;
    bool saving_ = false;
    Layout layout_ = Layout::narrow;
    bool arranged_ = false;
    double previewSize_ = 0;

    QWidget* frame_ = nullptr;  // the current arrangement
    QWidget* appBar_;
    QWidget* previewSlot_;
    QPointer<buddy_stage::WardrobePreview> preview_;
    QLabel* piecesLine_;
    reminders::GradientButton* wear_ = nullptr;
    QScrollArea* list_;
    QList<PresetCard*> cards_;
    QMap<QString, QPushButton*> hats_, tops_, accessories_;
};

}  // namespace zivo::my_buddy
