#pragma once

#include <QByteArray>
#include <QString>

namespace zivo::supervision {

// The helper's writes, which fail by throwing so an operation stops at the
// first file it could not make.
void makeFolder(const QString& folder);
void replaceFile(const QString& path, const QByteArray& bytes);

}  // namespace zivo::supervision
