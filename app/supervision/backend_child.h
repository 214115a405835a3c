#pragma once

#include "platform/launch_agent/child_process.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace zivo::supervision {

// The backend the app runs as its own child, its output appended to the
// backend log. Counts the children started and stopped as runs: a late word
// of an earlier child, or a try planned for it, is told apart by its run.
class BackendChild {
public:
    BackendChild(std::shared_ptr<platform::ChildLauncher> launcher, QString logPath);
    ~BackendChild();
    BackendChild(const BackendChild&) = delete;
    BackendChild& operator=(const BackendChild&) = delete;

    bool running() const { return process_ != nullptr; }
    std::optional<qint64> pid() const;
    int run() const { return run_; }
    // The current child ended by itself.
    bool ended() const { return ended_; }

    // Starts `executable` in its folder with `environment` and the log's
    // path (ZIVO_LOG_FILE, the backend rolls the log over at its cap);
    // `onEnded` hears the run of a child that ends by itself. Answers the
    // new child's run. Throws when it cannot start.
    int start(const QString& executable, std::vector<std::pair<QString, QString>> environment,
              std::function<void(int run)> onEnded);
    // Whether `run` is the current child's, which is then ended.
    bool noteEnded(int run);
    // Ends the current child, if any, and starts a new run.
    QCoro::Task<void> stop();
    // Sends the child, if any, the terminate signal without waiting.
    void release();

    // The last line the current child wrote to the log.
    std::optional<QString> lastLine() const;

private:
    std::shared_ptr<platform::ChildLauncher> launcher_;
    QString logPath_;
    std::unique_ptr<platform::ChildProcess> process_;
    int run_ = 0;
    bool ended_ = false;
    // Where the current child's output starts in the log.
    qint64 logStart_ = 0;
};

}  // namespace zivo::supervision
