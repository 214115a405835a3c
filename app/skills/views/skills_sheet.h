#pragma once

#include "app/backend_link/backend_request.h"
#include "app/skills/skills_summary.h"

#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class QVBoxLayout;

namespace zivo::skills {

// The skills room: the backend's built-in skills, each switched on or off
// unless locked, and the user's own skills, created, edited, switched, run
// and deleted. Every change answers the whole new summary, which replaces the
// one shown; a failed change keeps it and shows the sentence in red.
class SkillsSheet final : public QWidget {
public:
    SkillsSheet(assistant::BackendRequest request, std::function<void(const QString& name)> run,
                std::function<void()> aiChanged, QWidget* parent = nullptr);
    ~SkillsSheet() override;

    // Sends one change (or, without a summary yet, the load); answers whether
    // the backend took it.
    QCoro::Task<bool> send(QString path, std::optional<Json> body = std::nullopt);
    QCoro::Task<void> toggle(Json id, bool enabled);
    QCoro::Task<void> remove(CustomSkill skill);
    // Opens the editor for a skill, or an empty one.
    QCoro::Task<void> edit(std::optional<CustomSkill> skill);
    QCoro::Task<void> load();

    const std::optional<SkillsSummary>& skills() const { return skills_; }
    bool loadFailed() const { return loadFailed_; }
    bool busy() const { return busy_; }
    const QString& error() const { return error_; }

private:
    void rebuild();
    QWidget* customRow(const CustomSkill& skill);

    assistant::BackendRequest request_;
    std::function<void(const QString&)> run_;
    std::function<void()> aiChanged_;
    std::optional<SkillsSummary> skills_;
    bool loadFailed_ = false;
    bool busy_ = false;
    QString error_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
    QWidget* content_ = nullptr;
    QVBoxLayout* column_;
};

}  // namespace zivo::skills
