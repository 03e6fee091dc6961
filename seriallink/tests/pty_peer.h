/* The far end of a pty, driven by a test byte by byte: what a headset would write and read. */
#pragma once

#include <chrono>
#include <stdexcept>
#include <string>
#include <thread>

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

/* Owns both descriptors of one pty: the test keeps the master end and hands path() to the code
   under test, which opens the slave by name and acts as the headset's host. The destructor closes
   both. */
class PtyPeer {
public:
    PtyPeer() {
        char name[128];
        /* openpty writes the slave's device path into name; it becomes path_ only after the
           terminal settings below are applied. */
        if (openpty(&master_, &slave_, name, nullptr, nullptr) != 0)
            throw std::runtime_error("openpty failed");
        termios tio{};
        tcgetattr(slave_, &tio);
        /* Raw mode on the slave stops the line discipline from echoing or turning CR and LF into
           each other, so the test sees exactly the bytes the device code wrote. */
        cfmakeraw(&tio);
        tcsetattr(slave_, TCSANOW, &tio);
        /* A non-blocking master lets write() see a full buffer as a failed write instead of
           stalling, and keeps reads from hanging once poll() has reported data. */
        fcntl(master_, F_SETFL, fcntl(master_, F_GETFL) | O_NONBLOCK);
        path_ = name;
    }
    ~PtyPeer() {
        close(master_);
        close(slave_);
    }
    const std::string& path() const { return path_; }

    void write(const std::string& bytes) {
        size_t done = 0;
        /* Partial writes are resumed from done; a failed write (a full buffer) waits up to 100 ms
           for room and then tries again. */
        while (done < bytes.size()) {
            const ssize_t n = ::write(master_, bytes.data() + done, bytes.size() - done);
            if (n > 0)
                done += static_cast<size_t>(n);
            else {
                pollfd p{master_, POLLOUT, 0};
                poll(&p, 1, 100);
            }
        }
    }

    /* Everything the device wrote within the time given. */
    std::string readFor(std::chrono::milliseconds duration) {
        std::string result;
        const auto end = std::chrono::steady_clock::now() + duration;
        for (;;) {
            /* Truncation to whole milliseconds means that under 1 ms left counts as none. The loop
               keeps reading after data arrives and only returns at the deadline. */
            const auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
            if (left.count() <= 0)
                return result;
            pollfd p{master_, POLLIN, 0};
            if (poll(&p, 1, static_cast<int>(left.count())) > 0) {
                char buffer[256];
                const ssize_t n = ::read(master_, buffer, sizeof buffer);
                if (n > 0)
                    result.append(buffer, static_cast<size_t>(n));
            }
        }
    }

    /* Reads until a line feed arrives (or the time runs out); returns the bytes read. */
    std::string readLine(std::chrono::milliseconds limit = std::chrono::milliseconds(2000)) {
        std::string result;
        const auto end = std::chrono::steady_clock::now() + limit;
        while (std::chrono::steady_clock::now() < end) {
            pollfd p{master_, POLLIN, 0};
            /* One byte per read, so anything after the line feed stays in the pty for the next
               call; the 10 ms poll bounds how late the deadline is noticed. */
            if (poll(&p, 1, 10) > 0) {
                char byte;
                if (::read(master_, &byte, 1) == 1) {
                    result += byte;
                    if (byte == '\n')
                        return result;
                }
            }
        }
        /* On timeout the partial line comes back, empty if nothing arrived. */
        return result;
    }

    /* Closes both ends: the device sees a hang-up. */
    void hangUp() {
        close(master_);
        close(slave_);
        /* Both fields then hold open /dev/null descriptors, and dup gives slave_ its own, so later
           writes, reads and the destructor each act on a distinct valid descriptor rather than on
           closed numbers. */
        master_ = slave_ = open("/dev/null", O_RDWR);
        slave_ = dup(master_);
    }

private:
    int master_ = -1;
    int slave_ = -1;
    std::string path_;
};
