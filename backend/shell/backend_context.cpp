/*
 * Builds the shared context; members initialise in the header's order, so both folders are stored
 * before the preferences, secrets and database derive their paths from them, and the store exists
 * before the snapshot takes it.
 */
#include "backend/shell/backend_context.h"

namespace zivo::shell {

BackendContext::BackendContext(std::filesystem::path dataDir, std::filesystem::path programDir, bool packaged, int port,
                               store::SchemaRegistry schema, store::SecretReader::Environment environment)
    : dataDir_(std::move(dataDir)),
      programDir_(std::move(programDir)),
      packaged_(packaged),
      port_(port),
      preferences_(dataDir_ / store::kPreferencesFileName),
      secrets_(store::envFilesFor(dataDir_, programDir_, packaged_), std::move(environment)),
      store_(dataDir_ / store::kDatabaseFileName, std::move(schema)),
      snapshot_(store_) {}

}  // namespace zivo::shell
