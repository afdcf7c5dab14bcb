/*
 * Opens the path once, then checks and reads through that same descriptor, so replacing the path
 * midway cannot swap the file that was checked. The size from fstat gives an early refusal and the
 * first buffer, while the read loop keeps to the cap by itself if the file grows. Failures come
 * back as a status and a message built by refuse().
 */
#include "services/small_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace dh {
namespace {

SmallFile refuse(SmallFile::Status status, std::string error) {
    SmallFile out;
    out.status = status;
    out.error = std::move(error);
    return out;
}

// Closes the file on every return. Copying is deleted because two owners would close the same
// number twice.
class Descriptor {
public:
    explicit Descriptor(int fd) : fd_(fd) {}
    ~Descriptor() {
        if (fd_ >= 0) ::close(fd_);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return fd_; }

private:
    int fd_;
};

}  // namespace

SmallFile readSmallFile(const std::filesystem::path& path, std::size_t maxBytes) {
    const std::string name = path.string();
    // O_NONBLOCK: opening a FIFO for reading would otherwise wait for a writer, for ever.
    Descriptor fd(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (fd.get() < 0) {
        // ENOTDIR means that a parent in the path is not a folder, so the file cannot exist.
        if (errno == ENOENT || errno == ENOTDIR) return refuse(SmallFile::Status::missing, "");
        // Opening a Unix socket file fails with ENXIO, before fstat could tell its type.
        if (errno == ENXIO) return refuse(SmallFile::Status::notRegular, name + " is not a regular file");
        return refuse(SmallFile::Status::unreadable, name + " cannot be read: " + std::strerror(errno));
    }
    struct stat info {};
    if (::fstat(fd.get(), &info) != 0)
        return refuse(SmallFile::Status::unreadable, name + " cannot be read: " + std::strerror(errno));
    if (!S_ISREG(info.st_mode)) return refuse(SmallFile::Status::notRegular, name + " is not a regular file");
    const std::string tooLarge = name + " is larger than " + std::to_string(maxBytes) + " bytes";
    if (info.st_size < 0 || static_cast<std::uintmax_t>(info.st_size) > maxBytes)
        return refuse(SmallFile::Status::tooLarge, tooLarge);

    // Read up to one byte past the cap: the file may have grown since fstat.
    SmallFile out;
    // The spare byte lets an unchanged file reach its end without a larger buffer: 10 bytes get a
    // buffer of 11, one read can fill 10 and the next returns 0. It also keeps the size above
    // zero, which the doubling below needs.
    out.text.resize(static_cast<std::size_t>(info.st_size) + 1);
    std::size_t have = 0;
    for (;;) {
        if (have == out.text.size()) {
            // A full buffer above the cap proves the file too large. Otherwise it doubles up to
            // one past the cap: with a cap of 100 and 61 bytes held, it becomes 101.
            if (have > maxBytes) break;
            out.text.resize(std::min(maxBytes + 1, 2 * have));
        }
        const ssize_t n = ::read(fd.get(), out.text.data() + have, out.text.size() - have);
        if (n < 0) {
            if (errno == EINTR) continue;
            return refuse(SmallFile::Status::unreadable, name + " cannot be read: " + std::strerror(errno));
        }
        if (n == 0) break;
        have += static_cast<std::size_t>(n);
    }
    if (have > maxBytes) return refuse(SmallFile::Status::tooLarge, tooLarge);
    out.text.resize(have);
    out.status = SmallFile::Status::ok;
    return out;
}

}  // namespace dh
