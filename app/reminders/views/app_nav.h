#pragma once

#include <QObject>
#include <QString>

#include <optional>
#include <utility>

namespace zivo::reminders {

enum class ZivoTab { home, add, buddy, settings };

// "ZivoTab.add"
QString toString(ZivoTab tab);

// Where the reminder screens are. The screens read `text` and `editId` when
// told of a change and clear them once used.
class AppNav : public QObject {
    Q_OBJECT
public:
    ZivoTab tab() const { return tab_; }
    // Words to prefill in the add screen.
    const std::optional<QString>& text() const { return text_; }
    // The words to prefill, cleared so that no later change hands them over again.
    std::optional<QString> takeText() { return std::exchange(text_, std::nullopt); }
    // A reminder the list should open for editing.
    const std::optional<QString>& editId() const { return editId_; }
    // The reminder to edit, cleared so that it is asked for only once.
    std::optional<QString> takeEditId() { return std::exchange(editId_, std::nullopt); }

    // Tells the listeners only when the tab changes.
    void go(ZivoTab tab);
    void add(std::optional<QString> text = std::nullopt);
    void edit(QString id);

Q_SIGNALS:
    void changed();

private:
    ZivoTab tab_ = ZivoTab::home;
    std::optional<QString> text_;
    std::optional<QString> editId_;
};

}  // namespace zivo::reminders
