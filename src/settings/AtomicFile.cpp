#include "settings/AtomicFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <filesystem>

namespace fs = std::filesystem;

namespace {

// As the kernel's own limit on links followed in one path.
constexpr int kMaxLinkHops = 40;

bool WriteAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

} // namespace

std::optional<std::string> FileToWrite(const std::string& path) {
    std::error_code ec;
    fs::path p = fs::absolute(path, ec);
    if (ec)
        p = path;
    for (int hop = 0; hop <= kMaxLinkHops; ++hop) {
        struct stat st {};
        if (::lstat(p.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) {
            // The last name is no link (or nothing yet): only its folders may be.
            const fs::path real = fs::weakly_canonical(p, ec);
            return ec || real.empty() ? p.string() : real.string();
        }
        const fs::path link = fs::read_symlink(p, ec);
        if (ec)
            return std::nullopt;
        p = link.is_absolute() ? link : p.parent_path() / link;
    }
    errno = ELOOP;
    return std::nullopt;
}

bool ReplaceFileAtomically(const std::string& path, std::string_view bytes,
                           std::optional<mode_t> mode, const struct stat* old) {
    static std::atomic<unsigned> counter{0};
    const fs::path target(path);
    const std::string dir = target.has_parent_path() ? target.parent_path().string() : ".";
    std::string tmp;
    int fd = -1;
    for (int attempt = 0; attempt < 8 && fd < 0; ++attempt) {
        tmp = dir + "/." + target.filename().string() + ".tmp" + std::to_string(::getpid()) + "-" +
              std::to_string(counter.fetch_add(1, std::memory_order_relaxed));
        // Private until it has its mode: a macro library holds recorded keystrokes.
        fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode ? 0600 : 0666);
        if (fd < 0 && errno != EEXIST)
            return false;
    }
    if (fd < 0)
        return false;
    bool ok = WriteAll(fd, bytes);
    if (mode)
        ok = ok && ::fchmod(fd, *mode & 07777) == 0;
    // Keeps the owner too where we may (we may not unless we are root).
    if (ok && old && (old->st_uid != ::geteuid() || old->st_gid != ::getegid())) {
        [[maybe_unused]] const int ignored = ::fchown(fd, old->st_uid, old->st_gid);
    }
    ok = ok && ::fsync(fd) == 0;
    ok = ::close(fd) == 0 && ok;
    ok = ok && ::rename(tmp.c_str(), path.c_str()) == 0;
    if (!ok) {
        const int error = errno; // for the caller's report, past the clean-up
        ::unlink(tmp.c_str());
        errno = error;
    }
    return ok;
}
