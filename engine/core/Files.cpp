// Whole-file reads that refuse what is not a regular file before reading a byte.
#include "engine/core/Files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace ph {

namespace {

// Closes the descriptor on every way out.
struct Fd {
    int fd;
    ~Fd() {
        if (fd >= 0) ::close(fd);
    }
};

}  // namespace

bool ReadRegularFile(const std::string& path, std::string& out, std::string& error,
                     size_t maxBytes) {
    out.clear();
    // O_NONBLOCK: opening a FIFO for reading would otherwise wait for a writer, forever.
    Fd file{::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY)};
    if (file.fd < 0) {
        error = std::string("cannot open: ") + std::strerror(errno);
        return false;
    }
    struct stat st {};
    if (::fstat(file.fd, &st) != 0) {
        error = std::string("cannot read: ") + std::strerror(errno);
        return false;
    }
    if (S_ISDIR(st.st_mode)) {
        error = "is a directory";
        return false;
    }
    if (!S_ISREG(st.st_mode)) {
        error = "is not a regular file";
        return false;
    }
    const std::string tooLarge = "is larger than " + std::to_string(maxBytes >> 20) + " MiB";
    if (static_cast<unsigned long long>(st.st_size) > maxBytes) {
        error = tooLarge;
        return false;
    }
    out.reserve(static_cast<size_t>(st.st_size));
    // The file may grow while it is read: the cap holds for what is read, not what was stat'ed.
    char buf[1 << 16];
    while (true) {
        ssize_t n = ::read(file.fd, buf, sizeof buf);
        if (n == 0) break;
        if (n < 0) {
            if (errno == EINTR) continue;
            error = std::string("cannot read: ") + std::strerror(errno);
            return false;
        }
        if (out.size() + static_cast<size_t>(n) > maxBytes) {
            error = tooLarge;
            return false;
        }
        out.append(buf, static_cast<size_t>(n));
    }
    return true;
}

}  // namespace ph
