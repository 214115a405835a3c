/*
 * Chooses dictation's model folder: the one beside the program if both files are there, otherwise
 * the build's folder, returned without a look inside.
 */
#include "platform/recognition/dictation_model_folder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace zivo::platform {

QString dictationModelFolder(const QString& applicationDir, const QString& buildFolder) {
    if (!applicationDir.isEmpty()) {
        // "/opt/zivo/bin" gives "/opt/zivo/Resources/dictation".
        const QString bundled = QDir::cleanPath(applicationDir + QStringLiteral("/../Resources/dictation"));
        if (QFileInfo::exists(bundled + QStringLiteral("/zivo-dictation.lm.bin")) &&
            QFileInfo::exists(bundled + QStringLiteral("/zivo-dictation.dict")))
            return bundled;
    }
    return buildFolder;
}

QString dictationModelFolder() {
    // The program's folder needs an application object; without one the empty string skips the
    // bundle.
    return dictationModelFolder(QCoreApplication::instance() ? QCoreApplication::applicationDirPath() : QString(),
                                QStringLiteral(ZIVO_DICTATION_MODEL_DIR));
}

}  // namespace zivo::platform
