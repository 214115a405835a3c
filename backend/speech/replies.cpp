/*
 * Builds the fixed list of phrases that the voice warm-up puts in the PCM cache.
 */
#include "backend/speech/replies.h"

namespace zivo::speech {

const std::vector<std::string>& commonReplies() {
    // Built on the first call; C++ makes this initialisation thread-safe, so callers on several
    // threads can share the one list by reference.
    static const std::vector<std::string> replies = [] {
        // The cache name is made from the text, so a phrase helps only when the spoken reply
        // matches it exactly, down to the U+2019 apostrophe.
        std::vector<std::string> lines{"Yes?",
                                       "Okay.",
                                       "Done.",
                                       "Typed.",
                                       "Muted.",
                                       "Folder open.",
                                       "Okay, cancelled.",
                                       "Hi, I\u2019m listening.",
                                       "Voice control on.",
                                       "Voice control off.",
                                       "You\u2019re welcome! Happy to help."};
        // Names as Linux desktop entries give them, which the host says when
        // it opens an app.
        for (const char* app : {"Firefox", "Files", "Terminal", "Calendar", "Music", "Thunderbird", "Image Viewer",
                                "Settings", "Calculator", "Text Editor", "Videos", "Chromium"}) {
            lines.push_back(std::string(app) + " is open.");
        }
        return lines;
    }();
    return replies;
}

}  // namespace zivo::speech
