// The rows of the notes and demo devices that the rules read and change.
// Every value travels as a bound parameter.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "server/database.h"

namespace zivo::assistant {

struct NoteRow {
    std::int64_t id = 0;
    std::string title;
    std::string body;
};

struct DeviceRow {
    std::string name;
    bool active = false;
};

std::vector<NoteRow> notes_newest_first(server::Database& db);
std::int64_t insert_note(server::Database& db, const std::string& title, const std::string& body);
std::vector<DeviceRow> devices_in_order(server::Database& db);
void set_device(server::Database& db, const std::string& name, bool active);

}  // namespace zivo::assistant
