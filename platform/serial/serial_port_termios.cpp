/*
 * Serial port over termios, poll and eventfd. Exclusive access is enforced twice:
 * flock() keeps out every other opener that locks (another link, root included),
 * and TIOCEXCL keeps out unprivileged openers that do not.
 */
#include "serial_port.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <stdexcept>

#include <fcntl.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

namespace platform::serial {

namespace {

[[noreturn]] void
throwOpenError(const char* format, const std::string& path, int code) {
    const std::string reason = errorText(code);
    const int size = std::snprintf(nullptr, 0, format, path.c_str(), reason.c_str());
    std::string text(static_cast<size_t>(size), '\0');
    std::snprintf(text.data(), text.size() + 1, format, path.c_str(), reason.c_str());
    throw std::runtime_error(text);
}

void
configureRaw9600(termios& tio) {
    cfmakeraw(&tio);
    cfsetispeed(&tio, B9600);
    cfsetospeed(&tio, B9600);
    tio.c_cflag &= ~(PARENB | CSTOPB | CSIZE | CRTSCTS);
    tio.c_cflag |= CS8 | CREAD | CLOCAL;
    tio.c_iflag &= ~(IXON | IXOFF | IXANY);
    // VMIN 1 makes a non-blocking read without data fail with EAGAIN; with VMIN 0 it would return 0,
    // which is what a hung-up port returns.
    tio.c_cc[VMIN] = 1;
    tio.c_cc[VTIME] = 0;
}

} // namespace

std::string
errorText(int code) {
    char buffer[512];
    // GNU strerror_r may return a static string instead of filling the buffer.
    const char* text = strerror_r(code, buffer, sizeof buffer);
    std::string result = text ? text : "";
    if (!result.empty() && result.back() == '\n')
        result.pop_back();
    if (!result.empty() && result.back() == '\r')
        result.pop_back();
    return result;
}

SerialPort::SerialPort(const std::string& path) : path_(path) {
    fd_ = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd_ < 0)
        throwOpenError("cannot open port: %s, reason: %s", path_, errno);
    if (::flock(fd_, LOCK_EX | LOCK_NB) != 0) {
        // Report a held lock as the busy device it is, not as "try again".
        const int code = errno == EWOULDBLOCK ? EBUSY : errno;
        closeAll();
        throwOpenError("cannot open port: %s, reason: %s", path_, code);
    }
    // Best effort: emulated nodes answer ENOTTY, and root ignores it anyway.
    exclusive_ = ioctl(fd_, TIOCEXCL) == 0;

    termios tio{};
    if (tcgetattr(fd_, &tio) != 0) {
        const int code = errno;
        closeAll();
        throwOpenError("cannot BuildCommDCB port: %s, reason: %s", path_, code);
    }
    configureRaw9600(tio);
    if (tcsetattr(fd_, TCSANOW, &tio) != 0) {
        const int code = errno;
        closeAll();
        throwOpenError("cannot SetCommState port: %s, reason: %s", path_, code);
    }
    // Bytes that arrived before anyone listened belong to no transaction.
    (void)tcflush(fd_, TCIFLUSH);
    // DTR and RTS stay off, as the headset expects no modem control. Not every tty has the lines.
    int lines = TIOCM_DTR | TIOCM_RTS;
    (void)ioctl(fd_, TIOCMBIC, &lines);

    const int flags = fcntl(fd_, F_GETFL);
    if (flags < 0 || fcntl(fd_, F_SETFL, flags | O_NONBLOCK) != 0) {
        const int code = errno;
        closeAll();
        throwOpenError("cannot SetCommTimeouts port: %s, reason: %s", path_, code);
    }
    wakeFd_ = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    if (wakeFd_ < 0) {
        const int code = errno;
        closeAll();
        throwOpenError("cannot CreateEvent userEvent port: %s, reason: %s", path_, code);
    }
}

SerialPort::~SerialPort() {
    closeAll();
}

void
SerialPort::closeAll() {
    if (fd_ >= 0) {
        // The exclusive flag outlives this descriptor while others keep the tty open.
        if (exclusive_)
            (void)ioctl(fd_, TIOCNXCL);
        ::close(fd_); // also releases the lock
    }
    if (wakeFd_ >= 0)
        ::close(wakeFd_);
    fd_ = wakeFd_ = -1;
}

IoStatus
SerialPort::read(char* buffer, size_t capacity, size_t& got) {
    got = 0;
    for (;;) {
        const ssize_t n = ::read(fd_, buffer, capacity);
        if (n > 0) {
            got = static_cast<size_t>(n);
            return IoStatus::Done;
        }
        if (n == 0) {
            // A tty reads end of input only once the other side hung up.
            lastError_ = EIO;
            return IoStatus::Failed;
        }
        if (errno == EINTR)
            continue;
        if (errno == EAGAIN || errno == EWOULDBLOCK)
            return IoStatus::Pending;
        lastError_ = errno;
        return IoStatus::Failed;
    }
}

IoStatus
SerialPort::write(std::string_view data) {
    pendingWrite_.assign(data);
    pendingOffset_ = 0;
    return writeSome();
}

IoStatus
SerialPort::continueWrite() {
    return writeSome();
}

IoStatus
SerialPort::writeSome() {
    while (pendingOffset_ < pendingWrite_.size()) {
        const ssize_t n =
            ::write(fd_, pendingWrite_.data() + pendingOffset_, pendingWrite_.size() - pendingOffset_);
        if (n > 0) {
            pendingOffset_ += static_cast<size_t>(n);
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
            return IoStatus::Pending;
        lastError_ = n < 0 ? errno : EIO;
        return IoStatus::Failed;
    }
    pendingWrite_.clear();
    pendingOffset_ = 0;
    return IoStatus::Done;
}

WaitResult
SerialPort::wait(bool wantRead, int timeoutMs) {
    WaitResult result;
    pollfd fds[2] = {{wakeFd_, POLLIN, 0}, {fd_, 0, 0}};
    if (wantRead)
        fds[1].events |= POLLIN;
    if (!pendingWrite_.empty())
        fds[1].events |= POLLOUT;
    // The port joins the poll only when something is wanted of it: a hung-up port reports
    // POLLHUP at every poll and would otherwise spin the thread.
    const nfds_t count = fds[1].events ? 2 : 1;
    const int ready = ::poll(fds, count, timeoutMs < 0 ? -1 : timeoutMs);
    if (ready < 0) {
        if (errno == EINTR)
            return result; // nothing ready; the caller's next pass waits again
        lastError_ = errno;
        result.failed = true;
        return result;
    }
    if (ready == 0) {
        result.timedOut = true;
        return result;
    }
    if (fds[0].revents & POLLIN) {
        uint64_t counter;
        while (::read(wakeFd_, &counter, sizeof counter) > 0) {
        }
        result.woken = true;
    }
    if (count == 2) {
        const bool broken = fds[1].revents & (POLLHUP | POLLERR | POLLNVAL);
        result.readable = wantRead && ((fds[1].revents & POLLIN) || broken);
        result.writable = !pendingWrite_.empty() && ((fds[1].revents & POLLOUT) || broken);
    }
    return result;
}

void
SerialPort::wake() {
    const uint64_t one = 1;
    // A full counter still wakes the waiter, so a failed write loses nothing.
    (void)!::write(wakeFd_, &one, sizeof one);
}

} // namespace platform::serial
