// The PostgreSQL writer's connection (plain libpq in pipeline mode): one transaction per batch, a savepoint
// per request, and statements sent without waiting where nothing needs their answer. A request's writes and
// the end of its savepoint go out together, so a request costs two round trips (its locked read, then the
// rest) instead of one per statement.
#pragma once

#include <memory>
#include <string>

#include "server/store/group_commit.h"

namespace dh::server {

// Connects to `url` (tables in `schema` when not empty). Throws StoreError when it cannot.
std::unique_ptr<WriteBatch> openPostgresWriteBatch(const std::string& url, const std::string& schema);

}  // namespace dh::server
