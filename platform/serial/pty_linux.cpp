/* Pseudo-terminal pairs through posix_openpt. */
#include "pty.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <stdexcept>

#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

namespace platform::serial {

namespace {

// Reads errno at once, so callers build the text before closing anything that could change errno.
std::string
systemError(const char* what) {
    return std::string(what) + ": " + std::strerror(errno);
}

// Setting both descriptors to -1 makes a second call do nothing, so hangUp() followed by the
// destructor closes each descriptor once.
void
closeEnds(PtyEnds& ends) {
    if (ends.master >= 0)
        ::close(ends.master);
    if (ends.slave >= 0)
        ::close(ends.slave);
    ends.master = ends.slave = -1;
}

} // namespace

PtyEnds
openRawPty() {
    PtyEnds ends;
    // O_NOCTTY keeps the pty from becoming the process's controlling terminal.
    ends.master = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (ends.master < 0)
        throw std::runtime_error(systemError("posix_openpt"));
    char name[128];
    // The slave can only be opened after grantpt and unlockpt; ptsname_r writes the slave's path
    // into name.
    if (grantpt(ends.master) != 0 || unlockpt(ends.master) != 0 ||
        ptsname_r(ends.master, name, sizeof name) != 0) {
        const std::string error = systemError("pty setup");
        closeEnds(ends);
        throw std::runtime_error(error);
    }
    ends.slave = ::open(name, O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (ends.slave < 0) {
        const std::string error = systemError("open pty slave");
        closeEnds(ends);
        throw std::runtime_error(error);
    }
    // No echo and no line editing: each side sees exactly the bytes the other wrote.
    termios tio{};
    // If the attributes cannot be read, the slave keeps its default line discipline and no error
    // is raised.
    if (tcgetattr(ends.slave, &tio) == 0) {
        cfmakeraw(&tio);
        tcsetattr(ends.slave, TCSANOW, &tio);
    }
    // A non-blocking master makes writeAll() get EAGAIN when the buffer is full, so it waits in
    // poll() instead of blocking in write().
    fcntl(ends.master, F_SETFL, fcntl(ends.master, F_GETFL) | O_NONBLOCK);
    ends.slavePath = name;
    return ends;
}

Pty::Pty() : ends_(openRawPty()) {
}

Pty::~Pty() {
    closeEnds(ends_);
}

void
Pty::writeAll(const std::string& bytes) {
    size_t done = 0;
    while (ends_.master >= 0 && done < bytes.size()) {
        const ssize_t n = ::write(ends_.master, bytes.data() + done, bytes.size() - done);
        if (n > 0) {
            done += static_cast<size_t>(n);
        } else if (n < 0 && errno != EAGAIN && errno != EINTR) {
            return; // the other side is gone
        } else {
            // Nothing written, a full buffer or a signal: wait up to 100 ms for room, then try
            // again.
            pollfd p{ends_.master, POLLOUT, 0};
            ::poll(&p, 1, 100);
        }
    }
}

std::string
Pty::readFor(std::chrono::milliseconds duration) {
    std::string result;
    const auto end = std::chrono::steady_clock::now() + duration;
    // Keeps reading until the whole duration has passed, even after data arrived; it stops early
    // only when the master is closed.
    for (;;) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
        if (left.count() <= 0 || ends_.master < 0)
            return result;
        pollfd p{ends_.master, POLLIN, 0};
        if (::poll(&p, 1, static_cast<int>(left.count())) > 0) {
            char buffer[256];
            const ssize_t n = ::read(ends_.master, buffer, sizeof buffer);
            if (n > 0)
                result.append(buffer, static_cast<size_t>(n));
        }
    }
}

std::string
Pty::readLine(std::chrono::milliseconds limit) {
    std::string result;
    const auto end = std::chrono::steady_clock::now() + limit;
    // One byte per read, so nothing after the line feed is taken from the pty; the 10 ms poll
    // keeps the limit checked.
    while (ends_.master >= 0 && std::chrono::steady_clock::now() < end) {
        pollfd p{ends_.master, POLLIN, 0};
        if (::poll(&p, 1, 10) <= 0)
            continue;
        char byte;
        if (::read(ends_.master, &byte, 1) == 1) {
            result += byte;
            if (byte == '\n')
                return result;
        }
    }
    // On time-out or after hangUp() the partial line is returned.
    return result;
}

void
Pty::hangUp() {
    closeEnds(ends_);
}

} // namespace platform::serial
