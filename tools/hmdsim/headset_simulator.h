/*
 * The headset's firmware stand-in: answers the line protocol on the master side
 * of a pty (or on any file descriptor it is given), streams IMU samples along a
 * motion script, sends IPD changes and injects faults on request.
 *
 * Used in process by tests and wrapped by the hmdsim program. All public
 * operations are thread-safe; the simulator runs one thread of its own, started
 * by start() and joined by stop() or the destructor.
 */
#pragma once

#include <array>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace hmdsim {

struct PanelIdentity {
    std::string id;
    int sn = 0;
    std::string dpsn;
    std::string manufacturer_id = "QRV";
    std::string product_id = "1001";
    std::string orientation; // "landscape", "portrait", ...; empty sends no key
};

struct Identity {
    std::string sn = "QV1-000001";
    PanelIdentity left{"L", 4242, "DP-L-4242", "QRV", "1001", "portrait"};
    PanelIdentity right{"R", 4243, "DP-R-4243", "QRV", "1001", "portrait-flipped"};
};

enum class Motion {
    Still, // identity orientation
    Yaw,   // constant turn about the vertical axis at yawDegPerS
    Nod,   // sinusoidal pitch of nodAmplitudeDeg at nodHz
};

struct Config {
    Identity identity;
    int ipdLeft = 4888; // raw encoder values (about 32.5 mm each)
    int ipdRight = 4888;
    int ipdFocus = -1; // -1 sends no "focus" object
    double imuRateHz = 1000.0;
    Motion motion = Motion::Still;
    double yawDegPerS = 90.0;
    double nodAmplitudeDeg = 20.0;
    double nodHz = 0.5;
    uint32_t firstTimestampUs = 0;               // "t" of the first sample; near 2^32 to test the wrap
    std::chrono::milliseconds ipdChangeEvery{0}; // 0: only on request
};

/* One fault, applied to the next matching event. */
enum class Fault {
    NoReply,       // the next command gets no answer
    WrongName,     // the next command is answered under another name
    NoOk,          // the next command is answered without "OK"
    MalformedJson, // the next reply carrying JSON (IDENT, IPD) and the next IMU line are broken
    Trickle,       // every byte goes out in its own write, 1 ms apart, until cleared
    EndlessLine,   // sends bytes without a line feed (see endlessLineBytes)
};

/* A command line as received, with the time it completed. */
struct ReceivedLine {
    std::string text; // without the line feed; a bare keepalive is an empty text
    std::chrono::steady_clock::time_point at;
};

class Simulator {
public:
    explicit Simulator(Config config = {});
    ~Simulator();
    Simulator(const Simulator&) = delete;
    Simulator& operator=(const Simulator&) = delete;

    /* Opens a new pty in raw mode; returns the slave path. Throws std::runtime_error.
     * openPty() and adoptFd() are for before start(); afterwards plugIn() opens a new pty. */
    std::string openPty();
    /* Serves an already open descriptor (for example a pty master from a test bed); takes ownership. */
    void adoptFd(int fd);
    /* Makes `link` a symbolic link to the slave path (replacing an old link); removed at hang-up and stop. */
    void linkTo(const std::string& link);

    void start();
    void stop();

    /* The slave path of the current pty (empty when serving an adopted descriptor or hung up). */
    std::string slavePath() const;

    /* Closes the master: the other side sees a hang-up. The link, if any, is removed. */
    void hangUp();
    /* After a hang-up: opens a new pty (and relinks) so the port comes back. Returns the slave path. */
    std::string plugIn();

    void setIpd(int left, int right, int focus = -1);
    /* Sends an unsolicited IPD change line with the current values. */
    void sendIpdChange();
    /* Sends any raw bytes as they are. */
    void sendRaw(const std::string& bytes);
    void setMotion(Motion motion);
    void setImuRate(double hz);

    void inject(Fault fault);
    void clearFaults();
    size_t endlessLineBytes = 100000;

    bool imuEnabled() const { return imuEnabled_.load(); }
    uint32_t samplesSent() const { return samplesSent_.load(); }
    /* Every line received so far (commands and keepalives). */
    std::vector<ReceivedLine> received() const;
    /* The orientation the motion script gives at a moment (x, y, z, w). */
    std::array<double, 4> orientationAt(std::chrono::steady_clock::time_point at) const;
    /* Called after each IMU line is fully written, with its seq and the time just before its write
     * call: the earliest moment a reader could have it, so latencies measured from it are not short. */
    std::function<void(uint32_t seq, std::chrono::steady_clock::time_point written)> onSampleWritten;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
    std::atomic<bool> imuEnabled_{false};
    std::atomic<uint32_t> samplesSent_{0};
};

/* Text of a double's bit pattern as an unsigned decimal number, as the headset sends quaternion components.
 */
std::string bitImage(double value);

} // namespace hmdsim
