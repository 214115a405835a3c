#pragma once

#include "app/base/local_zone.h"

#include <QByteArray>
#include <QtGlobal>

namespace zivo::testing {

// Moves the test process to another zone, as a user who changes the
// computer's zone does: TZ names it (Qt reads TZ at each look), and the app
// sees it at its next LocalZone::followSystemZone. The zone the test started
// in is restored on destruction.
class SystemZoneChange {
public:
    SystemZoneChange() : hadTz_(qEnvironmentVariableIsSet("TZ")), tz_(qgetenv("TZ")) {}
    ~SystemZoneChange() {
        if (hadTz_) {
            qputenv("TZ", tz_);
        } else {
            qunsetenv("TZ");
        }
        LocalZone::followSystemZone();
    }
    SystemZoneChange(const SystemZoneChange&) = delete;
    SystemZoneChange& operator=(const SystemZoneChange&) = delete;

    // Names `zone` as the system's, without telling the app.
    void moveTo(const char* zone) { qputenv("TZ", zone); }

private:
    bool hadTz_;
    QByteArray tz_;
};

}  // namespace zivo::testing
