#pragma once

#include <QString>

#include <optional>

namespace zivo::assistant {

// A notice said once while its cause stands: the same text again is held
// back until the cause is gone (`clear`) or another notice takes its place.
class NoticeLatch {
public:
    // Whether `text` is to be shown; it becomes the standing notice.
    bool admit(const QString& text);
    void clear() { standing_.reset(); }

private:
    std::optional<QString> standing_;
};

}  // namespace zivo::assistant
