/*
 * Lets a notice through unless it equals the one still standing.
 */
#include "app/assistant/notice_latch.h"

namespace zivo::assistant {

bool NoticeLatch::admit(const QString& text) {
    // With nothing standing, the comparison is false even for an empty text.
    if (standing_ == text) return false;
    standing_ = text;
    return true;
}

}  // namespace zivo::assistant
