#pragma once

#include <QFrame>
#include <QString>

#include <chrono>
#include <functional>
#include <optional>

class QLabel;
class QPushButton;
class QTimer;

namespace zivo::ui {

// The one short-message strip of a window, floating at its bottom. A new
// message replaces the one shown; a message either goes by itself after a
// few seconds or stays until replaced or closed, and may offer "Undo".
class MessageArea : public QFrame {
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds kShownFor{4000};

    struct Message {
        QString text;
        std::function<void()> undo{};  // empty: no "Undo"
        bool persistent = false;
    };

    // The message area of `view`'s window, made on first use.
    static MessageArea& of(QWidget* view);

    void show(Message message);
    void show(const QString& text) { show(Message{text}); }
    // Closes the message shown, if any.
    void dismiss();

    QString text() const;
    bool showing() const { return isVisible(); }

Q_SIGNALS:
    // Every message as it is shown, in order.
    void shown(const QString& text);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    explicit MessageArea(QWidget* window);
    void place();

    QLabel* label_;
    QPushButton* undo_;
    QTimer* timer_;
    std::function<void()> onUndo_;
};

}  // namespace zivo::ui
