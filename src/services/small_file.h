// Reads a small file that anyone with access to the folder may have replaced: only a regular file
// up to a size cap is read. A folder, a FIFO, a socket or a device is refused without blocking or
// throwing, and a huge file is refused before it is read.
#pragma once

#include <cstddef>
#include <filesystem>
#include <string>

namespace dh {

struct SmallFile {
    enum class Status { ok, missing, notRegular, tooLarge, unreadable };
    Status status = Status::missing;
    std::string text;   // the whole file when ok
    std::string error;  // one line naming the file when not ok ("" when missing)
    bool ok() const { return status == Status::ok; }
};

SmallFile readSmallFile(const std::filesystem::path& path, std::size_t maxBytes);

}  // namespace dh
