/*
 * Connects the notes to the backend: their table, their list in the snapshot, their tools and
 * three POST routes. Each route checks its request first and then hands the write to replyAfter,
 * whose reply is the snapshot.
 */
#include "backend/notes/notes_module.h"

#include "backend/notes/notes.h"
#include "backend/notes/notes_tools.h"

namespace zivo::notes {
namespace {

using shell::BackendContext;
using shell::Reply;
using shell::RouteRequest;

void addRoutes(BackendContext& context, shell::RouteTable& routes) {
    // The handlers run after addRoutes has returned, so they copy this pointer; the context must
    // live as long as the routes do.
    BackendContext* ctx = &context;
    context.snapshot().addList("notes", notesSnapshot());
    addNotesTools(context.serverTools());

    routes.addPost("/bootstrap", [ctx](const RouteRequest& request) {
        // Parsing stays outside replyAfter, so a malformed list throws before a write starts.
        // Whether importNotesOnce imported is ignored: the reply is the same kind either way.
        const std::vector<NoteDraft> notes = readImport(request.body);
        return ctx->snapshot().replyAfter([&](store::Database& db) { importNotesOnce(db, notes); });
    });

    routes.addPost("/notes/save", [ctx](const RouteRequest& request) {
        const NoteDraft note = readNoteDraft(request.body);
        return ctx->snapshot().replyAfter([&](store::Database& db) { saveNote(db, note); });
    });

    routes.addPost("/notes/delete", [ctx](const RouteRequest& request) {
        const auto id = readNoteId(request.body);
        return ctx->snapshot().replyAfter([&](store::Database& db) { deleteNote(db, id); });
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
