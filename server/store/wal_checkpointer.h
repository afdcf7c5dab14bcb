// Copies a SQLite WAL back into the database file on a thread of its own. Left to SQLite, the commit that
// fills the WAL runs the checkpoint itself, with its writes and the file's fsync, while every request of the
// batch behind it waits; here the writer only says how long the WAL has grown.
#pragma once

#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

struct sqlite3;

namespace dh::server {

class WalCheckpointer {
public:
    // Opens its own connection to `path`. Throws StoreError when it cannot.
    explicit WalCheckpointer(const std::string& path);
    ~WalCheckpointer();  // a last checkpoint, then the thread ends
    WalCheckpointer(const WalCheckpointer&) = delete;
    WalCheckpointer& operator=(const WalCheckpointer&) = delete;

    // Makes `writer` tell this checkpointer after each of its commits instead of checkpointing itself.
    void watch(sqlite3* writer);

private:
    static int onCommit(void* self, sqlite3* db, const char* name, int walPages);
    void loop();

    sqlite3* db_ = nullptr;
    std::mutex mutex_;
    std::condition_variable wake_;
    bool due_ = false;
    bool ending_ = false;
    std::thread thread_;
};

}  // namespace dh::server
