#pragma once

#include "app/base/json_value.h"
#include "app/documents/unsaved_change.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace zivo::documents {

// The changes a document could not take when Zivo ended, kept to be applied
// at the next start: each reminder added or changed whole, the ids of the
// deleted ones, and the settings' members that changed. Applied over what
// the document holds then, so a document that could not be read at the time
// loses nothing it held.
struct HeldChanges {
    // The reminders' records as the document would hold them.
    QList<Json> reminders;
    QStringList deleted;
    Json settings = Json::object();

    bool isEmpty() const { return reminders.isEmpty() && deleted.isEmpty() && settings.empty(); }
    int size() const;

    // What `memory` holds that `onDisk` lacks; `record` is a reminder's record.
    static HeldChanges between(const DocumentState& onDisk, const DocumentState& memory,
                               const std::function<Json(const reminders::Reminder&)>& record);

    // The text kept.
    QString toText() const;
    // Nothing when the text is not of this form.
    static std::optional<HeldChanges> fromText(const QString& text);
};

}  // namespace zivo::documents
