#include "backend/notes/notes_module.h"

#include "backend/notes/notes.h"
#include "backend/notes/notes_tools.h"

namespace zivo::notes {
namespace {

using shell::BackendContext;
using shell::Reply;
using shell::RouteRequest;

void addRoutes(BackendContext& context, shell::RouteTable& routes) {
    BackendContext* ctx = &context;
    context.snapshot().addList("notes", notesSnapshot());
    addNotesTools(context.serverTools());

    routes.addPost("/bootstrap", [ctx](const RouteRequest& request) {
        const std::vector<NoteDraft> notes = readImport(request.body);
        ctx->store().write([&](store::Database& db) { importNotesOnce(db, notes); });
        store::Database db = ctx->connect();
        return ctx->snapshot().reply(db);
    });

    routes.addPost("/notes/save", [ctx](const RouteRequest& request) {
        const NoteDraft note = readNoteDraft(request.body);
        ctx->store().write([&](store::Database& db) { saveNote(db, note); });
        store::Database db = ctx->connect();
        return ctx->snapshot().reply(db);
    });

    routes.addPost("/notes/delete", [ctx](const RouteRequest& request) {
        const auto id = readNoteId(request.body);
        ctx->store().write([&](store::Database& db) { deleteNote(db, id); });
        store::Database db = ctx->connect();
        return ctx->snapshot().reply(db);
    });
}

}  // namespace

shell::BackendModule backendModule() {
    shell::BackendModule module;
    module.name = "notes";
    module.addTables = [](store::SchemaRegistry& schema) { schema.add("notes", createNotesTables); };
    module.addRoutes = addRoutes;
    return module;
}

}  // namespace zivo::notes
