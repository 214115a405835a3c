/*
 * Fills each chunk with whole characters until the next one no longer fits, and loses none.
 */
#include "host/services/desktop_control/rules/type_chunks.h"

#include "host/services/desktop_control/rules/graphemes.h"

namespace zivo::host::desktop_control {

QStringList typeChunks(const QString& text) {
    QStringList chunks;
    QString current;
    for (const QString& character : graphemes(text)) {
        // Without the check for empty, a first character above the limit would push an empty chunk
        // ahead of itself.
        if (!current.isEmpty() && current.size() + character.size() > kTypeChunkUnits) {
            chunks.push_back(current);
            current.clear();
        }
        current += character;
    }
    if (!current.isEmpty()) chunks.push_back(current);
    return chunks;
}

}  // namespace zivo::host::desktop_control
