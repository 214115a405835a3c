#pragma once

#include "app/supervision/backend_manager.h"

#include <QWidget>

#include <functional>
#include <memory>

class QAction;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;

namespace zivo::supervision {

// The card where the user enters or removes the two service keys and
// installs or removes the background helper: a thin view over the manager,
// one action at a time. It never shows a stored key, only whether one is
// saved. Controls carry object names so tools can find them.
class BackendSettings final : public QWidget {
public:
    BackendSettings(std::shared_ptr<BackendManager> manager, std::function<void()> onChanged,
                    QWidget* parent = nullptr);
    ~BackendSettings() override;

private:
    enum class Action { save, removeOpenAi, removeElevenLabs, install, uninstall, moveAside };
    struct KeyField {
        QLineEdit* edit = nullptr;
        QAction* remove = nullptr;
        QLabel* note = nullptr;
        QString helpText;
    };

    KeyField makeKeyField(const QString& label, const char* name, const QString& helpText, Action removeAction);
    void perform(Action action);
    static QCoro::Task<void> run(QPointer<BackendSettings> card, std::shared_ptr<BackendManager> manager, Action action,
                                 EnvUpdates keys);
    // `said`: the manager's own sentence for the outcome, when it has one.
    void finish(Action action, bool succeeded, std::optional<QString> said);
    void refresh();

    std::shared_ptr<BackendManager> manager_;
    std::function<void()> onChanged_;
    int listener_ = 0;
    bool busy_ = false;
    QString message_;
    KeyField openai_;
    KeyField elevenlabs_;
    QPushButton* save_;
    QLabel* status_;
    QLabel* problem_;
    QPushButton* moveAside_;
    QPushButton* helper_;
    QProgressBar* progress_;
    QLabel* messageLabel_;
};

}  // namespace zivo::supervision
