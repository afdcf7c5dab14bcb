// An event loop's own PostgreSQL connection for reads (libpq, non-blocking, pipeline mode): the statements of
// many requests go out together and their results come back in order, none waiting for a thread.
#pragma once

#include <memory>
#include <string>

#include "server/store/database.h"

namespace dh::server {

// Connects to `url` (tables in `schema` when not empty). Throws StoreError when it cannot.
std::unique_ptr<AsyncReads> openPostgresAsyncReads(const std::string& url, const std::string& schema);

}  // namespace dh::server
