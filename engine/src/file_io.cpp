/*
 * Reads whole regular files into memory and replaces files whole, reporting failure as false with
 * a sentence in error. A read opens the file, checks type and size on the open descriptor, then
 * fills a buffer sized in advance. A write goes to a temporary file in the target's own folder,
 * which is renamed over the target as the last step, so another process opening the path gets the
 * old contents or the new ones, not a half-written mix.
 */
#include "engine/file_io.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace eng {

namespace {

// Copied into a string at once, because strerror may reuse its buffer on the next call.
std::string reason(int code) { return std::strerror(code); }

std::string kindOf(mode_t mode) {
    if (S_ISDIR(mode)) return "a folder";
    if (S_ISFIFO(mode)) return "a pipe";
    if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
    if (S_ISSOCK(mode)) return "a socket";
    return "not a regular file";
}

}  // namespace

std::string byteCount(uint64_t n) { return std::to_string(n) + (n == 1 ? " byte" : " bytes"); }

bool readRegularFile(const std::string& path, size_t limit, std::vector<uint8_t>& out, std::string& error) {
    out.clear();
    // Non-blocking, so that opening a pipe cannot hang; the type is checked on the open file.
    int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        error = "cannot open " + path + ": " + reason(errno);
        return false;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        // The message is built before close, which could overwrite errno.
        error = "cannot read " + path + ": " + reason(errno);
        ::close(fd);
        return false;
    }
    if (!S_ISREG(st.st_mode)) {
        error = "cannot read " + path + ": it is " + kindOf(st.st_mode) + ", not a file";
        ::close(fd);
        return false;
    }
    const uint64_t size = static_cast<uint64_t>(st.st_size);
    // The limit is inclusive: a file of exactly limit bytes is read.
    if (size > limit) {
        error = "cannot read " + path + ": it is " + byteCount(size) + ", more than the " + byteCount(limit) +
                " such a file may have";
        ::close(fd);
        return false;
    }
    try {
        out.resize(static_cast<size_t>(size));
    } catch (const std::bad_alloc&) {
        error = "cannot read " + path + ": not enough memory for " + byteCount(size);
        ::close(fd);
        return false;
    }
    size_t have = 0;
    // One read may return less than was asked for, so have advances until the size taken from
    // fstat is reached. Bytes appended to the file after that point are not read.
    while (have < out.size()) {
        ssize_t got = ::read(fd, out.data() + have, out.size() - have);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) {
            error = "cannot read " + path + ": " + reason(errno);
            ::close(fd);
            out.clear();
            return false;
        }
        if (got == 0) break;
        have += static_cast<size_t>(got);
    }
    ::close(fd);
    if (have != out.size()) {
        error = "cannot read " + path + ": it shrank while being read";
        out.clear();
        return false;
    }
    return true;
}

bool writeFileReplacing(const std::string& path, const std::vector<uint8_t>& bytes, std::string& error) {
    struct stat st {};
    // lstat does not follow links, so a symbolic link is refused here instead of being replaced by
    // the rename. A path that does not exist fails lstat and goes on to be created.
    if (::lstat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
        error = "cannot write " + path + ": it is " + kindOf(st.st_mode) + ", which is left alone";
        return false;
    }
    // mkstemp fills in the X's in place. The name stays in the same folder because rename cannot
    // cross file systems.
    std::string tmp = path + ".XXXXXX";
    int fd = ::mkstemp(tmp.data());
    if (fd < 0) {
        error = "cannot write " + path + ": cannot make a file beside it (" + reason(errno) + ")";
        return false;
    }
    ::fchmod(fd, 0644);
    size_t done = 0;
    int fault = 0;
    while (done < bytes.size()) {
        ssize_t put = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (put < 0 && errno == EINTR) continue;
        if (put <= 0) {
            // A write that accepts nothing counts as a full disk; otherwise the loop would spin
            // forever.
            fault = put < 0 ? errno : ENOSPC;
            break;
        }
        done += static_cast<size_t>(put);
    }
    // close can report a write error that came late, so it is checked before the rename; an
    // earlier fault keeps its own code.
    if (::close(fd) != 0 && fault == 0) fault = errno;
    if (fault == 0 && ::rename(tmp.c_str(), path.c_str()) != 0) fault = errno;
    if (fault != 0) {
        ::unlink(tmp.c_str());
        error = "cannot write " + path + ": " + reason(fault) + " (left as it was)";
        return false;
    }
    return true;
}

}  // namespace eng
