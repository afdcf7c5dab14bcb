/*
 * Picks the storage backend by the URL's prefix and runs the migrations before handing the
 * database over, so callers get it at the newest schema; an unknown prefix throws StoreError.
 */
#include <string_view>

#include "server/store/database.h"
#include "server/store/migrations.h"
#ifndef DH_SERVER_SQLITE_ONLY
#include "server/store/postgres_database.h"
#endif
#include "server/store/sqlite_database.h"

namespace dh::server {

std::unique_ptr<Database> openDatabase(const std::string& url, const std::string& schema, int writers) {
    const std::string_view u = url;
    std::unique_ptr<Database> database;
    if (u.rfind("sqlite:", 0) == 0) {
        // Skips the seven characters of the prefix: `sqlite:data.db` opens `data.db`.
        const std::string path(u.substr(7));
        if (path.empty()) throw StoreError("sqlite: needs a file path");
        database = std::make_unique<SqliteDatabase>(path);
    } else if (u.rfind("postgresql://", 0) == 0 || u.rfind("postgres://", 0) == 0) {
#ifdef DH_SERVER_SQLITE_ONLY
        (void)schema;
        (void)writers;
        throw StoreError("this program stores on SQLite only");
#else
        // A writer count of zero or below becomes 4.
        database = std::make_unique<PostgresDatabase>(url, schema, writers > 0 ? writers : 4);
#endif
    } else {
        throw StoreError("database URL must start with sqlite: or postgresql://");
    }
    migrate(*database);
    return database;
}

}  // namespace dh::server
