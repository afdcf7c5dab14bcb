// The schema, as numbered migrations shared by SQLite and PostgreSQL; applied once each, in order.
#pragma once

#include "server/store/database.h"

namespace dh::server {

// Brings the database to the newest schema version. Safe when several servers start at once.
void migrate(Database& database);

// The newest schema version this build knows.
int schemaVersion();

}  // namespace dh::server
