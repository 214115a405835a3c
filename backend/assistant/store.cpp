/*
 * Plain SQL access to the notes and devices tables for the assistant's rules. Reads copy their
 * rows into vectors in a fixed order; writes run at once.
 */
#include "store.h"

namespace zivo::assistant {

std::vector<NoteRow> notes_newest_first(server::Database& db) {
    std::vector<NoteRow> out;
    auto st = db.prepare("SELECT id, title, body FROM notes ORDER BY id DESC");
    while (st.step()) out.push_back(NoteRow{st.integer("id"), st.text("title"), st.text("body")});
    return out;
}

std::int64_t insert_note(server::Database& db, const std::string& title, const std::string& body) {
    db.run("INSERT INTO notes (title, body) VALUES (?1, ?2)", title, body);
    // Must follow the insert directly, as it reports the last row inserted on this connection.
    return db.lastInsertId();
}

std::vector<DeviceRow> devices_in_order(server::Database& db) {
    std::vector<DeviceRow> out;
    auto st = db.prepare("SELECT name, active FROM devices ORDER BY rowid");
    while (st.step()) out.push_back(DeviceRow{st.text("name"), st.integer("active") != 0});
    return out;
}

void set_device(server::Database& db, const std::string& name, bool active) {
    // A name that matches no row changes nothing and gives no sign of it to the caller.
    db.run("UPDATE devices SET active = ?1 WHERE name = ?2", active, name);
}

}  // namespace zivo::assistant
