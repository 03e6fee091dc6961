/*
 * The folders on Linux, and replacing a file through a temporary file and rename().
 */
#include "paths.h"
#include "paths_backend.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace platform::paths {
namespace {

// A non-empty HOME wins; otherwise the password entry of the real user id gives the folder, and
// empty is returned when neither does.
std::filesystem::path
homeFolder() {
    if (const char* home = std::getenv("HOME"); home && home[0])
        return home;
    // sysconf gives -1 when it has no fixed limit, so the buffer then holds 16384 bytes.
    long size = sysconf(_SC_GETPW_R_SIZE_MAX);
    std::vector<char> buffer(size > 0 ? size_t(size) : 16384);
    passwd entry{};
    passwd* found = nullptr;
    if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found && found->pw_dir)
        return found->pw_dir;
    return {};
}

bool
writeAll(int fd, const unsigned char* data, size_t size) {
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
        if (n < 0 && errno == EINTR)
            continue;
        // A zero-byte write counts as failure, so the loop cannot spin forever.
        if (n <= 0)
            return false;
        data += n;
        size -= size_t(n);
    }
    return true;
}

} // namespace

std::filesystem::path
platformMachineDataFolder() {
    return "/var/lib";
}

std::filesystem::path
platformSteamConfigFolder() {
    const std::filesystem::path home = homeFolder();
    if (home.empty())
        return {};
    return home / ".local/share/Steam/config";
}

bool
replaceFile(const std::filesystem::path& file, const void* data, size_t size) {
    try {
        std::string temporary = file.string() + ".XXXXXX";
        // The temporary sits beside the target, so rename() replaces it in one step on the same
        // file system; mkstemp creates it with mode 0600, which fchmod widens to 0644.
        const int fd = mkstemp(temporary.data());
        if (fd < 0)
            return false;
        const bool written =
            writeAll(fd, static_cast<const unsigned char*>(data), size) && fchmod(fd, 0644) == 0;
        const bool closed = ::close(fd) == 0;
        // Any failure removes the temporary and leaves the target untouched.
        if (!written || !closed || std::rename(temporary.c_str(), file.c_str()) != 0) {
            ::unlink(temporary.c_str());
            return false;
        }
        return true;
    } catch (...) {
        return false; // no memory for the temporary name
    }
}

} // namespace platform::paths
