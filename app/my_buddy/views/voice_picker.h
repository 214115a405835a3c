#pragma once

#include "app/my_buddy/voice_picker_model.h"
#include "app/ui/zivo_theme.h"

#include <QFrame>

#include <functional>
#include <optional>

namespace zivo::my_buddy {

// The voice picker over the whole of its host: a centred dialog "Voice"
// inside the main window's rooms, a sheet along the bottom elsewhere. It
// answers once, with the chosen line's choice or none when dismissed (a tap
// beside it or Escape), and then deletes itself.
class VoicePicker : public QFrame {
    Q_OBJECT
public:
    struct Actions {
        std::function<void(const voice::TtsVoice&)> preview;
        std::function<void(std::optional<QString>)> closed;
    };

    static VoicePicker* open(QWidget* host, bool hosted, const QList<VoicePickerRow>& rows, const ui::ZivoTheme& theme,
                             Actions actions);

    void answer(std::optional<QString> choice);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    VoicePicker(QWidget* host, bool hosted);
    void place();

    bool hosted_;
    QFrame* card_ = nullptr;
    Actions actions_;
    bool answered_ = false;
};

}  // namespace zivo::my_buddy
