#include "server/store/wal_checkpointer.h"

#include <sqlite3.h>

#include "server/store/sql_session.h"

namespace dh::server {

namespace {
// SQLite's own default: a checkpoint once the WAL holds this many pages (4 MB of 4 KiB pages).
constexpr int kWalPages = 1000;
}  // namespace

WalCheckpointer::WalCheckpointer(const std::string& path) {
    if (sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr) != SQLITE_OK) {
        const std::string message = db_ ? sqlite3_errmsg(db_) : "out of memory";
        sqlite3_close(db_);
        throw StoreError("open " + path + " for checkpoints: " + message);
    }
    sqlite3_exec(db_, "PRAGMA synchronous=FULL", nullptr, nullptr, nullptr);  // the database file's fsync too
    thread_ = std::thread([this] { loop(); });
}

WalCheckpointer::~WalCheckpointer() {
    {
        std::lock_guard lock(mutex_);
        ending_ = true;
    }
    wake_.notify_one();
    thread_.join();
    sqlite3_close(db_);
}

void WalCheckpointer::watch(sqlite3* writer) { sqlite3_wal_hook(writer, &WalCheckpointer::onCommit, this); }

int WalCheckpointer::onCommit(void* self, sqlite3*, const char*, int walPages) {
    if (walPages < kWalPages) return SQLITE_OK;
    auto* checkpointer = static_cast<WalCheckpointer*>(self);
    {
        std::lock_guard lock(checkpointer->mutex_);
        if (checkpointer->due_) return SQLITE_OK;
        checkpointer->due_ = true;
    }
    checkpointer->wake_.notify_one();
    return SQLITE_OK;
}

void WalCheckpointer::loop() {
    while (true) {
        bool ending = false;
        {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [this] { return due_ || ending_; });
            due_ = false;
            ending = ending_;
        }
        // Passive: takes no lock from the writer or the readers; frames a reader still needs wait for the
        // next one. The writer starts the WAL over once everything in it is copied.
        sqlite3_wal_checkpoint_v2(db_, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
        if (ending) return;
    }
}

}  // namespace dh::server
