/*
 * A pseudo-terminal pair standing in for a serial cable: the device side (the
 * slave, opened by the link like any serial port) and the far end (the master,
 * where a simulated headset or a test reads and writes). The slave is in raw
 * mode, so the far end sees exactly the bytes written; the master does not
 * block. Used by the headset simulator, the link's tests and its benchmark.
 */
#pragma once

#include <chrono>
#include <string>

namespace platform::serial {

/* Two open descriptors and the slave's path. */
struct PtyEnds {
    int master = -1;
    int slave = -1;
    std::string slavePath;
};

/* Opens a new raw pty pair (close-on-exec, master non-blocking). The caller owns both descriptors.
 * Throws std::runtime_error with the failing step and the system's reason. */
PtyEnds openRawPty();

/* A pty pair owned for its lifetime, with blocking helpers for the far end. Not thread-safe. */
class Pty {
public:
    Pty();
    ~Pty();
    Pty(const Pty&) = delete;
    Pty& operator=(const Pty&) = delete;

    const std::string& slavePath() const { return ends_.slavePath; }
    int master() const { return ends_.master; }

    /* Writes all of bytes to the far end, waiting while the pty's buffer is full. */
    void writeAll(const std::string& bytes);
    /* Everything the device side wrote within the time given. */
    std::string readFor(std::chrono::milliseconds duration);
    /* Reads up to and including a line feed, or until the limit passes; returns the bytes read. */
    std::string readLine(std::chrono::milliseconds limit = std::chrono::milliseconds(2000));
    /* Closes both ends: the device side sees a hang-up. Later reads and writes do nothing. */
    void hangUp();

private:
    PtyEnds ends_;
};

} // namespace platform::serial
