#pragma once

#include "app/backend_link/backend_request.h"
#include "app/skills/skills_summary.h"

#include <QDialog>

#include <memory>
#include <optional>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace zivo::skills {

// The dialog for one custom skill: its name, the phrases that start it and
// its steps, checked here first and then by the backend. It closes with the
// backend's new summary after a save; a failed save keeps the fields as
// typed and shows the sentence.
class SkillEditor final : public QDialog {
public:
    SkillEditor(assistant::BackendRequest request, std::optional<CustomSkill> skill, QWidget* parent = nullptr);
    ~SkillEditor() override;

    QCoro::Task<void> save();
    // The summary the save answered; none after "Cancel".
    const std::optional<Json>& saved() const { return saved_; }
    QString error() const;

private:
    void setSaving(bool saving);
    void setError(const QString& text);

    assistant::BackendRequest request_;
    std::optional<CustomSkill> skill_;
    std::optional<Json> saved_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
    QLineEdit* name_;
    QPlainTextEdit* phrases_;
    QPlainTextEdit* steps_;
    QLabel* error_;
    QPushButton* cancel_;
    QPushButton* save_;
};

}  // namespace zivo::skills
