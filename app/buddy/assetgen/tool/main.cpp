// mascot-assetgen: draws the boy's frames, faces and rig into an asset folder.
#include "app/buddy/assetgen/asset_set.h"
#include "app/buddy/assetgen/assetgen_options.h"

#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

#include <cstdio>
#include <exception>

namespace {

// Answers 2, for arguments or an output folder that cannot be used, and adds the usage line.
// Failures while generating or writing return 1 without it.
int fail(const QString& why) {
    std::fprintf(stderr, "mascot-assetgen: %s\n", qPrintable(why));
    std::fprintf(stderr, "usage: mascot-assetgen --out DIR [--sheet FILE.png]\n");
    return 2;
}

// Writes one file whole or not at all.
bool write(const QString& path, const QByteArray& bytes, QString& error) {
    // Paths in the set may have subfolders; mkpath makes the missing ones and also succeeds when
    // the folder is already there.
    if (!QDir().mkpath(QFileInfo(path).absolutePath())) {
        error = QStringLiteral("cannot create the folder of ") + path;
        return false;
    }
    QSaveFile file(path);
    // QSaveFile writes to a temporary file that replaces the target only on commit(). A failed
    // open or short write skips the commit, so an existing file keeps its old bytes.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        error = QStringLiteral("cannot write ") + path + QStringLiteral(": ") + file.errorString();
        return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    // Drawing into images needs neither a display nor an application object.
    QStringList arguments;
    for (int i = 1; i < argc; ++i) arguments << QString::fromLocal8Bit(argv[i]);
    const auto parsed = zivo::buddy::assetgen::parseAssetgenOptions(arguments);
    if (!parsed.options) return fail(parsed.error);
    const auto& options = *parsed.options;

    // The folder is created first, because isWritable() is false for a path that does not exist.
    if (!QDir().mkpath(options.out) || !QFileInfo(options.out).isWritable())
        return fail(QStringLiteral("cannot write to the folder ") + options.out);

    zivo::buddy::assetgen::AssetSet set;
    try {
        // Everything is drawn in memory before the first write, so an exception here leaves no
        // partial set of files.
        set = zivo::buddy::assetgen::generateAssets();
    } catch (const std::exception& error) {
        std::fprintf(stderr, "mascot-assetgen: %s\n", error.what());
        return 1;
    }

    QString error;
    const QDir out(options.out);
    for (const auto& [path, bytes] : set.files) {
        if (!write(out.filePath(path), bytes, error)) {
            std::fprintf(stderr, "mascot-assetgen: %s\n", qPrintable(error));
            return 1;
        }
    }
    if (options.sheet) {
        // Encoded in memory so that the sheet goes through the same whole-file write as the
        // assets.
        QByteArray bytes;
        {
            QBuffer buffer(&bytes);
            buffer.open(QIODevice::WriteOnly);
            set.sheet.save(&buffer, "PNG");
        }
        if (!write(*options.sheet, bytes, error)) {
            std::fprintf(stderr, "mascot-assetgen: %s\n", qPrintable(error));
            return 1;
        }
    }
    return 0;
}
