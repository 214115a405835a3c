#pragma once

#include "app/supervision/env_text.h"

#include <QString>

namespace zivo::supervision {

// The backend's key file in its data folder.
class BackendKeys {
public:
    BackendKeys(QString dataDir, QString envPath);

    // Sets or removes (an empty value) keys, keeping the rest of the file.
    // Throws on a value no line can hold, and when the file cannot be written.
    void write(const EnvUpdates& keys) const;
    // The keys set now; none when the file is refused.
    SavedKeys saved() const;

private:
    QString dataDir_;
    QString envPath_;
};

}  // namespace zivo::supervision
