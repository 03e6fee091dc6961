/*
 * A serial port as the link's I/O thread needs it: exclusive open at 9600 8N1
 * raw without flow control, a read and a write that can each be left pending,
 * one wait on wake-up / readable / write progress with a millisecond time-out,
 * and a text for an error code. OS headers stay in the .cpp file.
 *
 * One thread drives read(), write(), continueWrite() and wait(); wake() may be
 * called from any thread.
 */
#pragma once

#include <memory>
#include <string>
#include <string_view>

namespace platform::serial {

enum class IoStatus {
    Done,    // the operation completed
    Pending, // nothing could be done now; wait() reports when to go on
    Failed,  // an I/O error or a hang-up; lastError() tells which
};

struct WaitResult {
    bool failed = false;   // the wait itself failed
    bool timedOut = false; // nothing became ready in time
    bool woken = false;    // wake() was called since the last wait
    bool readable = false; // a pending read can go on (data, or a hang-up to report)
    bool writable = false; // a pending write can go on
};

class SerialPort {
public:
    /* Opens and configures `path`, locked against any other open of it.
     * Throws std::runtime_error with one of the texts
     * "cannot open port: %s, reason: %s", "cannot BuildCommDCB port: %s, reason: %s",
     * "cannot SetCommState port: %s, reason: %s", "cannot SetCommTimeouts port: %s, reason: %s",
     * "cannot CreateEvent userEvent port: %s, reason: %s", filled with the path and the system's reason. */
    explicit SerialPort(const std::string& path);
    ~SerialPort();
    SerialPort(const SerialPort&) = delete;
    SerialPort& operator=(const SerialPort&) = delete;

    const std::string& path() const { return path_; }

    /* Reads what has arrived, up to capacity bytes. Done with got > 0; Pending when nothing
     * has arrived; Failed on an error or at end of input (the device hung up). */
    IoStatus read(char* buffer, size_t capacity, size_t& got);

    /* Starts writing all of data (copied). Done when all of it went out, Pending when some
     * remains for continueWrite(), Failed on an error. */
    IoStatus write(std::string_view data);
    /* Goes on with a pending write after wait() reported it writable. */
    IoStatus continueWrite();

    /* Waits for wake(), input (when wantRead) or progress of a pending write, at most
     * timeoutMs milliseconds (negative: no limit). */
    WaitResult wait(bool wantRead, int timeoutMs);

    /* Wakes the thread in wait(); the wake-up is remembered until the next wait(). */
    void wake();

    /* The system's code of the last failed operation (errno, or GetLastError() on Windows). */
    int lastError() const { return lastError_; }

private:
    std::string path_;
    std::string pendingWrite_;
    size_t pendingOffset_ = 0;
    int lastError_ = 0;
#ifdef _WIN32
    struct Overlapped; // the handles and overlapped I/O state, in the .cpp file
    std::unique_ptr<Overlapped> io_;
    bool startRead();
    bool finishRead(char* buffer, size_t capacity, size_t& got);
#else
    int fd_ = -1;
    int wakeFd_ = -1;
    bool exclusive_ = false; // TIOCEXCL was set and must be cleared at close
#endif

    IoStatus writeSome();
    void closeAll();
};

/* The system's text for an error number, with no trailing line break; empty when it has none. */
std::string errorText(int code);

} // namespace platform::serial
