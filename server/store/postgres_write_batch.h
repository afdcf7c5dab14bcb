// A PostgreSQL writer's connection (plain libpq in pipeline mode): one transaction per batch, a savepoint per
// request but the first that stands (undone, should it fail, by rolling the whole transaction back and beginning
// again), the batch's own statements prepared once, and statements sent without waiting where nothing needs
// their answer. A request's writes and the
// end of its savepoint go out with the next request's locked read (or the commit), so a request costs one
// round trip instead of one per statement; should they fail there, that request is undone then
// (EarlierSavepointFailed).
#pragma once

#include <memory>
#include <string>

#include "server/store/group_commit.h"

namespace dh::server {

// Connects to `url` (tables in `schema` when not empty). Throws StoreError when it cannot.
std::unique_ptr<WriteBatch> openPostgresWriteBatch(const std::string& url, const std::string& schema);

}  // namespace dh::server
