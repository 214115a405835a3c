/*
 * Maps three exact request targets to fixed file names and reads the matching file whole; the
 * target itself never becomes part of a path.
 */
#include "backend/remote/phone_page.h"

#include <fstream>
#include <sstream>

#include "backend/shell/failures.h"

namespace zivo::remote {

std::optional<shell::Reply> phonePage(const std::filesystem::path& folder, const std::string& target) {
    struct PageFile {
        const char* target;
        const char* file;
        const char* type;
    };
    static constexpr PageFile kFiles[] = {
        {"/", "companion.html", "text/html; charset=utf-8"},
        {"/app.js", "companion.js", "text/javascript"},
        {"/style.css", "companion.css", "text/css"},
    };
    for (const auto& page : kFiles) {
        if (target != page.target) continue;
        std::ifstream file(folder / page.file, std::ios::binary);
        std::ostringstream content;
        // Inserting an empty stream buffer sets the failure bit, so an empty file answers 404 just
        // like a missing one.
        if (!(file && content << file.rdbuf())) return shell::Reply::error(404, shell::kNotFound);
        return shell::Reply::ofBytes(page.type, content.str());
    }
    // None leaves the answer for an unknown target to the caller.
    return std::nullopt;
}

}  // namespace zivo::remote
