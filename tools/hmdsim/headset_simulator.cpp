/* The headset simulator's thread: command replies, the IMU stream, IPD changes and faults. */
#include "headset_simulator.h"

#include "pty.h"

#include <cerrno>
#include <cmath>
#include <cstring>
#include <deque>
#include <future>
#include <set>
#include <stdexcept>

#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <nlohmann/json.hpp>

namespace hmdsim {

using Clock = std::chrono::steady_clock;
using nlohmann::json;

// Copies the double's eight bytes into an integer instead of converting its value, so the text is
// the raw bit pattern; for 1.0 that is 4607182418800017408.
std::string
bitImage(double value) {
    uint64_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    return std::to_string(bits);
}

namespace {

constexpr double kPi = 3.14159265358979323846;

// Appends strerror(errno), so it must be called right after the failing system call, before
// anything else can change errno.
std::string
systemError(const char* what) {
    return std::string(what) + ": " + std::strerror(errno);
}

// The "orientation" key is only present when the panel has a non-empty orientation, so such a
// panel sends five keys instead of six.
json
panelJson(const PanelIdentity& panel) {
    json object = {{"id", panel.id},
                   {"sn", panel.sn},
                   {"dpsn", panel.dpsn},
                   {"manufacturer_id", panel.manufacturer_id},
                   {"product_id", panel.product_id}};
    if (!panel.orientation.empty())
        object["orientation"] = panel.orientation;
    return object;
}

} // namespace

// Fields under the mutex are shared with caller threads; the rest are touched only by the
// simulator's thread, or by the caller while no thread runs. Other threads never write to the
// descriptor themselves: they queue bytes in outbox or closures in actions and wake the thread
// through the eventfd.
struct Simulator::Impl {
    Simulator& owner;
    Config config;

    mutable std::mutex mutex; // guards everything below that other threads touch
    int masterFd = -1;
    int slaveFd = -1; // kept open so the master never sees a hang-up of its own
    std::string slavePath;
    std::string link;
    // A set, so injecting the same fault twice before it fires still changes only one event.
    std::set<Fault> faults;
    // Bytes queued by sendRaw, written in order by the thread near the top of each loop pass.
    std::deque<std::string> outbox;
    // Closures queued by onThread; each runs once, in order, before the outbox is flushed.
    std::deque<std::function<void()>> actions;
    // Grows with every completed line, keepalives included, and is never trimmed.
    std::vector<ReceivedLine> received;

    int wakeFd = -1;
    std::thread thread;
    std::atomic<bool> stopping{false};

    // Thread-owned state.
    std::string inputLine;
    // Zero point of the motion script; an IMU command with "reset": true moves it to the current
    // time.
    Clock::time_point motionOrigin = Clock::now(); // guarded by mutex
    // Zero point of the "t" field, set when streaming goes from off to on.
    Clock::time_point streamStart;
    Clock::time_point nextSample;
    Clock::time_point nextIpdChange;
    // Counts every sample built, including those dropped for lack of room, so a reader sees gaps
    // in seq when lines are lost; it is not reset when streaming restarts.
    uint32_t seq = 0;
    Clock::time_point masterQuietUntil;
    // Its sign flips after each periodic change, so with the defaults the IPD values alternate
    // 4888, 4908, 4888 and so on.
    int ipdStep = 20;

    Impl(Simulator& s, Config c) : owner(s), config(std::move(c)) {
        // Non-blocking, so draining it in run never blocks; the thread polls it to be woken by
        // other threads.
        wakeFd = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
        if (wakeFd < 0)
            throw std::runtime_error(systemError("eventfd"));
    }

    ~Impl() {
        closePty();
        ::close(wakeFd);
    }

    // Adding one makes the eventfd readable, which ends the thread's ppoll early; a failed write
    // is ignored.
    void wake() {
        const uint64_t one = 1;
        (void)!::write(wakeFd, &one, sizeof one);
    }

    // --- pty ----------------------------------------------------------------------------------

    std::string openPty() {
        // Replaces any current connection: the old master, slave and link go first, then the new
        // pty is opened, the link is pointed at its slave and the thread is woken so its next poll
        // watches the new master.
        std::lock_guard lock(mutex);
        closePtyLocked();
        platform::serial::PtyEnds ends = platform::serial::openRawPty();
        masterFd = ends.master;
        slaveFd = ends.slave;
        slavePath = std::move(ends.slavePath);
        relinkLocked();
        wake();
        return slavePath;
    }

    void adoptFd(int fd) {
        std::lock_guard lock(mutex);
        closePtyLocked();
        // The thread's reads and writeAll rely on EAGAIN instead of blocking, so an adopted
        // descriptor is switched to non-blocking mode; slavePath stays empty, so no link is made
        // for it.
        fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
        masterFd = fd;
        wake();
    }

    void relinkLocked() {
        // A link is made only once both the link path and a pty slave path are known, so linkTo
        // before openPty creates it later, and with an adopted descriptor never.
        if (link.empty() || slavePath.empty())
            return;
        ::unlink(link.c_str());
        if (::symlink(slavePath.c_str(), link.c_str()) != 0)
            throw std::runtime_error(systemError(("symlink " + link).c_str()));
    }

    // Removes the link file but keeps its path, so a later openPty recreates it.
    void closePtyLocked() {
        if (!link.empty())
            ::unlink(link.c_str());
        if (masterFd >= 0)
            ::close(masterFd);
        if (slaveFd >= 0)
            ::close(slaveFd);
        masterFd = slaveFd = -1;
        slavePath.clear();
        // Keeps bytes of a partial line from the old connection from being prefixed to the first
        // command on the next one.
        inputLine.clear();
    }

    void closePty() {
        std::lock_guard lock(mutex);
        closePtyLocked();
    }

    // --- output -------------------------------------------------------------------------------

    bool hasFault(Fault fault) {
        std::lock_guard lock(mutex);
        return faults.count(fault) != 0;
    }

    // One-shot faults are used up by the event they change.
    bool takeFault(Fault fault) {
        std::lock_guard lock(mutex);
        return faults.erase(fault) != 0;
    }

    // Writes all bytes. Before the first byte goes out it waits at most patienceMs for room (a host
    // that does not read loses what does not fit); once a line has started it is finished however
    // slowly the host reads (until the simulator stops), so the host never sees half a line.
    bool writeAll(int fd, const char* data, size_t size, int patienceMs) {
        // Switches the poll timeout: before any byte the caller's patience, afterwards 100 ms
        // slices repeated until the rest fits or stopping is set.
        bool started = false;
        while (size > 0) {
            const ssize_t n = ::write(fd, data, size);
            if (n > 0) {
                started = true;
                data += n;
                size -= static_cast<size_t>(n);
                continue;
            }
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0 && errno == EAGAIN) {
                pollfd p{fd, POLLOUT, 0};
                const int ready = ::poll(&p, 1, started ? 100 : patienceMs);
                // Gives up on a poll error, on a timeout before the first byte (at once with
                // patience 0), or on a timeout mid-line once a stop was asked for.
                if (ready < 0 || (ready == 0 && (!started || stopping.load())))
                    return false;
                continue;
            }
            return false;
        }
        return true;
    }

    bool send(const std::string& bytes, int patienceMs = 200) {
        // Read once so the whole line goes to the same descriptor.
        const int fd = masterFd;
        if (fd < 0)
            return false;
        // Trickle is checked on each call and never consumed here, so it lasts until clearFaults.
        if (!hasFault(Fault::Trickle))
            return writeAll(fd, bytes.data(), bytes.size(), patienceMs);
        // Each byte gets its own writeAll with the full patience, so a 10-byte line takes at least
        // 10 ms.
        for (char byte : bytes) {
            if (!writeAll(fd, &byte, 1, patienceMs))
                return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }

    // --- commands -----------------------------------------------------------------------------

    std::string identPayload() {
        const json ident = {{"sn", config.identity.sn},
                            {"left_panel", panelJson(config.identity.left)},
                            {"right_panel", panelJson(config.identity.right)}};
        return ident.dump();
    }

    std::string ipdPayload() {
        // Locked because setIpd on caller threads and the periodic change in run both write these
        // values; the defaults give {"left_panel":{"ipd":4888},"right_panel":{"ipd":4888}}.
        std::lock_guard lock(mutex);
        json ipd = {{"left_panel", {{"ipd", config.ipdLeft}}}, {"right_panel", {{"ipd", config.ipdRight}}}};
        if (config.ipdFocus >= 0)
            ipd["focus"] = {{"ipd", config.ipdFocus}};
        return ipd.dump();
    }

    std::string maybeBroken(std::string payload) {
        // Keeps the first half, rounded down, so the JSON can no longer parse; a 41-character
        // payload keeps 20.
        if (takeFault(Fault::MalformedJson))
            payload.resize(payload.size() / 2);
        return payload;
    }

    void reply(std::string name, const std::string& payload) {
        // Checked in this order, each check consuming only its own fault: a NoReply swallows the
        // command and leaves a pending WrongName or NoOk for the next reply.
        if (takeFault(Fault::NoReply))
            return;
        if (takeFault(Fault::WrongName))
            name = name == "IPD" ? "IDENT" : "IPD";
        std::string status = "OK";
        if (takeFault(Fault::NoOk))
            status = "ERROR";
        std::string line = "[+" + name + "] " + status;
        if (!payload.empty())
            line += " " + payload;
        send(line + "\r\n");
    }

    void handleCommand(const std::string& text) {
        {
            std::lock_guard lock(mutex);
            // Recorded before any parsing, so keepalives and lines with trailing carriage returns
            // appear exactly as received.
            received.push_back({text, Clock::now()});
        }
        std::string body = text;
        // Every trailing carriage return is stripped, so CR LF line ends parse like bare line
        // feeds.
        while (!body.empty() && body.back() == '\r')
            body.pop_back();
        if (body.empty())
            return; // keepalive
        // The name is the text before the first space, upper-cased, so "ipd" and "IPD" are the
        // same command; the rest is the argument.
        const size_t blank = body.find(' ');
        std::string name = body.substr(0, blank);
        for (char& c : name)
            c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        const std::string argument = blank == std::string::npos ? "" : body.substr(blank + 1);
        if (name == "IDENT")
            reply(name, maybeBroken(identPayload()));
        else if (name == "IPD")
            reply(name, maybeBroken(ipdPayload()));
        else if (name == "IMU")
            handleImu(argument);
        else if (name == "LCD_RESOLUTION")
            reply(name, "");
        else {
            // Only capital letters and underscores are echoed, so "FOO-1" is answered as "[+FOO]
            // ERROR unknown command" and a name with none of them gets no answer; these error
            // lines bypass reply, so no fault is consumed.
            std::string replyName;
            for (char c : name)
                if ((c >= 'A' && c <= 'Z') || c == '_')
                    replyName += c;
            if (!replyName.empty())
                send("[+" + replyName + "] ERROR unknown command\r\n");
        }
    }

    void handleImu(const std::string& argument) {
        // Parsed without exceptions: malformed text gives a discarded value, which is not an
        // object, and "enabled" must be present and boolean, so {"enabled":1} is rejected too.
        const json flags = json::parse(argument, nullptr, false);
        if (!flags.is_object() || !flags.value("enabled", json()).is_boolean()) {
            send("[+IMU] ERROR bad arguments\r\n");
            return;
        }
        const bool enabled = flags["enabled"].get<bool>();
        // Restarts the motion script whether streaming is being turned on, kept on or turned off.
        if (flags.value("reset", false)) {
            std::lock_guard lock(mutex);
            motionOrigin = Clock::now();
        }
        // Only an off-to-on change restarts the time stamps and makes the first sample due at
        // once; enabling while on keeps the running schedule.
        if (enabled && !owner.imuEnabled_.load()) {
            streamStart = Clock::now();
            nextSample = streamStart;
        }
        // The OK goes out before the flag changes, so the reply precedes the first sample and
        // imuEnabled() turns true only after it is written.
        reply("IMU", "");
        owner.imuEnabled_ = enabled;
    }

    // --- IMU stream ---------------------------------------------------------------------------

    std::array<double, 4> orientationAt(Clock::time_point at) const {
        // Copies the settings under the lock so one sample never mixes values from before and
        // after setMotion.
        Motion motion;
        double yaw, amplitude, hz;
        Clock::time_point origin;
        {
            std::lock_guard lock(mutex);
            origin = motionOrigin;
            motion = config.motion;
            yaw = config.yawDegPerS;
            amplitude = config.nodAmplitudeDeg;
            hz = config.nodHz;
        }
        const double seconds = std::chrono::duration<double>(at - origin).count();
        switch (motion) {
        case Motion::Yaw: {
            // Degrees to half-angle radians in one step; at 90 deg/s after 1 s the half-angle is
            // pi/4, giving y = w = 0.707, a quarter turn about y.
            const double half = yaw * seconds * kPi / 360.0;
            return {0.0, std::sin(half), 0.0, std::cos(half)};
        }
        case Motion::Nod: {
            // The pitch swings as amplitude times sin(2 pi hz t) about x; at 20 degrees and 0.5 Hz
            // it peaks at 20 degrees after 0.5 s and is back to 0 after 1 s.
            const double half = amplitude * std::sin(2 * kPi * hz * seconds) * kPi / 360.0;
            return {std::sin(half), 0.0, 0.0, std::cos(half)};
        }
        case Motion::Still:
            break;
        }
        return {0.0, 0.0, 0.0, 1.0};
    }

    std::chrono::nanoseconds samplePeriod() {
        std::lock_guard lock(mutex);
        // A rate of zero or below falls back to 1000 Hz; 1000 Hz gives 1,000,000 ns and 250 Hz
        // gives 4,000,000 ns.
        const double hz = config.imuRateHz > 0 ? config.imuRateHz : 1000.0;
        return std::chrono::nanoseconds(static_cast<int64_t>(1e9 / hz));
    }

    void sendSample(Clock::time_point now) {
        const auto q = orientationAt(now);
        const auto elapsedUs =
            std::chrono::duration_cast<std::chrono::microseconds>(now - streamStart).count();
        // Unsigned 32-bit addition wraps, so a first time stamp 2,000,000 below 2^32 makes "t"
        // pass 4294967295 and restart near 0 about 2 s in.
        const uint32_t t = config.firstTimestampUs + static_cast<uint32_t>(elapsedUs);
        ++seq;
        // Components go out in w, x, y, z order as bit-pattern strings, while the array holds x,
        // y, z, w.
        std::string line = "[IMU] {\"data\":{\"w\":\"" + bitImage(q[3]) + "\",\"x\":\"" + bitImage(q[0]) +
                           "\",\"y\":\"" + bitImage(q[1]) + "\",\"z\":\"" + bitImage(q[2]) +
                           "\",\"seq\":" + std::to_string(seq) + ",\"t\":" + std::to_string(t) + "}}";
        // Dropping three characters removes both closing braces and the last digit of "t".
        if (takeFault(Fault::MalformedJson))
            line.resize(line.size() - 3);
        // A sample that finds no room is lost, as on a link nobody reads. The time reported is taken
        // just before the write: a reader may well have the line before the write call returns here.
        const auto handedOver = Clock::now();
        // Patience 0: a sample that does not fit at once is dropped, neither counted nor reported.
        if (send(line + "\r\n", 0)) {
            owner.samplesSent_.fetch_add(1);
            if (owner.onSampleWritten)
                owner.onSampleWritten(seq, handedOver);
        }
    }

    // Writes straight to the descriptor because it runs only on the simulator's thread;
    // Simulator::sendIpdChange goes through the outbox.
    void sendIpdChange() { send("[IPD] " + ipdPayload() + "\r\n"); }

    // --- the thread ---------------------------------------------------------------------------

    void run() {
        pthread_setname_np(pthread_self(), "hmdsim");
        // The first periodic change comes one full interval after the thread starts.
        nextIpdChange = Clock::now() + config.ipdChangeEvery;
        char buffer[4096];
        // Each pass: queued actions, queued bytes, a due sample, a due IPD change, then a ppoll
        // until the next deadline, a wake-up or input.
        while (!stopping.load()) {
            runActions();
            flushOutbox();
            const auto now = Clock::now();
            if (owner.imuEnabled_.load() && now >= nextSample) {
                sendSample(now);
                // Advancing from the previous deadline rather than from now keeps the average rate
                // when one pass runs late.
                nextSample += samplePeriod();
                // Far behind (a stalled machine): skip ahead rather than burst.
                if (Clock::now() - nextSample > samplePeriod() * 10)
                    nextSample = Clock::now() + samplePeriod();
            }
            if (config.ipdChangeEvery.count() > 0 && now >= nextIpdChange) {
                {
                    std::lock_guard lock(mutex);
                    config.ipdLeft += ipdStep;
                    config.ipdRight += ipdStep;
                }
                ipdStep = -ipdStep;
                sendIpdChange();
                // Rescheduled from this pass's time, so a late pass delays every later change.
                nextIpdChange = now + config.ipdChangeEvery;
            }

            // Waits at most 100 ms, so stopping is noticed even without a wake-up.
            Clock::time_point until = Clock::now() + std::chrono::milliseconds(100);
            if (owner.imuEnabled_.load())
                until = std::min(until, nextSample);
            if (config.ipdChangeEvery.count() > 0)
                until = std::min(until, nextIpdChange);
            // A pty master with no one on the other side reports a hang-up at every poll: look again later.
            const bool quiet = Clock::now() < masterQuietUntil;
            if (quiet)
                until = std::min(until, masterQuietUntil);
            // A deadline already passed gives a zero timeout, so ppoll returns at once and the
            // loop sends what is due.
            const auto wait = std::max(until - Clock::now(), Clock::duration::zero());
            timespec timeout{};
            // Splits the wait for ppoll: 1.25 s becomes 1 s and 250,000,000 ns.
            timeout.tv_sec = std::chrono::duration_cast<std::chrono::seconds>(wait).count();
            timeout.tv_nsec =
                (std::chrono::duration_cast<std::chrono::nanoseconds>(wait) % std::chrono::seconds(1))
                    .count();

            pollfd fds[2] = {{wakeFd, POLLIN, 0}, {masterFd, POLLIN, 0}};
            // With no master, or during its quiet period, only the eventfd is watched, so an
            // unattended pty does not spin the loop.
            const nfds_t count = masterFd >= 0 && !quiet ? 2 : 1;
            // Timeouts and interrupted waits just start the next pass.
            if (::ppoll(fds, count, &timeout, nullptr) <= 0)
                continue;
            if (fds[0].revents & POLLIN) {
                // Reading resets the eventfd counter, so several wakes are handled by one pass.
                uint64_t counter;
                (void)!::read(wakeFd, &counter, sizeof counter);
            }
            if (count == 2 && (fds[1].revents & (POLLIN | POLLHUP | POLLERR))) {
                // One read of up to 4096 bytes per pass; whatever is left is seen at the next
                // poll.
                const ssize_t n = ::read(masterFd, buffer, sizeof buffer);
                if (n > 0)
                    consumeInput(buffer, static_cast<size_t>(n));
                else if (n < 0 && errno == EIO)
                    masterQuietUntil = Clock::now() + std::chrono::milliseconds(10); // no host attached now
                else if (n == 0 || (errno != EAGAIN && errno != EINTR))
                    // The other end of an adopted descriptor went away: stop serving it.
                    closePty();
            }
        }
    }

    // A line longer than 65536 bytes keeps only its first 65536; the rest up to the line feed is
    // dropped, and the line is still handled.
    void consumeInput(const char* data, size_t size) {
        for (size_t i = 0; i < size; ++i) {
            if (data[i] != '\n') {
                if (inputLine.size() < 65536)
                    inputLine += data[i];
                continue;
            }
            const std::string line = std::move(inputLine);
            inputLine.clear();
            handleCommand(line);
        }
    }

    // Each action runs after the lock is released, so it may lock the mutex itself, as closePty
    // and openPty do.
    void runActions() {
        for (;;) {
            std::function<void()> action;
            {
                std::lock_guard lock(mutex);
                if (actions.empty())
                    return;
                action = std::move(actions.front());
                actions.pop_front();
            }
            action();
        }
    }

    // Each chunk is written without the lock and with the default 200 ms patience; a chunk that
    // gets no room is lost.
    void flushOutbox() {
        for (;;) {
            std::string bytes;
            {
                std::lock_guard lock(mutex);
                if (outbox.empty())
                    return;
                bytes = std::move(outbox.front());
                outbox.pop_front();
            }
            send(bytes);
        }
    }

    // Runs an action on the simulator's thread and waits for it, or at once when it is not running.
    void onThread(std::function<void()> action) {
        // From the simulator's own thread, or while no thread runs, the action runs at once;
        // queuing it would wait for a thread that never takes it.
        if (!thread.joinable() || thread.get_id() == std::this_thread::get_id()) {
            action();
            return;
        }
        // Shared so the queued closure keeps the promise alive; the caller blocks until the thread
        // has run the action.
        auto done = std::make_shared<std::promise<void>>();
        auto finished = done->get_future();
        {
            std::lock_guard lock(mutex);
            actions.push_back([action = std::move(action), done] {
                action();
                done->set_value();
            });
        }
        wake();
        finished.wait();
    }
};

// Impl keeps a reference to this object for imuEnabled_, samplesSent_ and onSampleWritten;
// Simulator can be neither copied nor moved, so the reference stays valid.
Simulator::Simulator(Config config) : impl_(std::make_unique<Impl>(*this, std::move(config))) {
}

// Joins the thread before impl_ is destroyed, so the thread never runs on freed state.
Simulator::~Simulator() {
    stop();
}

std::string
Simulator::openPty() {
    return impl_->openPty();
}

void
Simulator::adoptFd(int fd) {
    impl_->adoptFd(fd);
}

void
Simulator::linkTo(const std::string& link) {
    // Locked so it cannot interleave with openPty; with a pty open the link is made at once,
    // otherwise at the next openPty.
    std::lock_guard lock(impl_->mutex);
    impl_->link = link;
    impl_->relinkLocked();
}

void
Simulator::start() {
    if (impl_->thread.joinable())
        return;
    // Reset so the simulator can be started again after stop.
    impl_->stopping = false;
    impl_->thread = std::thread([this] { impl_->run(); });
}

void
Simulator::stop() {
    impl_->stopping = true;
    // The wake cuts the current ppoll short, so join waits only for the pass in progress,
    // including a line writeAll is finishing.
    impl_->wake();
    if (impl_->thread.joinable())
        impl_->thread.join();
    // Closing after the join means no send is using the descriptor.
    impl_->closePty();
}

std::string
Simulator::slavePath() const {
    std::lock_guard lock(impl_->mutex);
    return impl_->slavePath;
}

void
Simulator::hangUp() {
    // Runs on the thread so the close cannot race a write; streaming is switched off, so after
    // plugIn no samples flow until the host sends IMU again.
    impl_->onThread([this] {
        imuEnabled_ = false;
        impl_->closePty();
    });
}

std::string
Simulator::plugIn() {
    std::string path;
    // path is written on the thread before the promise is set, so it is filled in when onThread
    // returns.
    impl_->onThread([this, &path] { path = impl_->openPty(); });
    return path;
}

void
Simulator::setIpd(int left, int right, int focus) {
    // Nothing is sent; the values reach the host with the next IPD reply or change line.
    std::lock_guard lock(impl_->mutex);
    impl_->config.ipdLeft = left;
    impl_->config.ipdRight = right;
    impl_->config.ipdFocus = focus;
}

void
Simulator::sendIpdChange() {
    // Queued like sendRaw, so the line is written by the thread between other lines, never inside
    // one.
    sendRaw("[IPD] " + impl_->ipdPayload() + "\r\n");
}

void
Simulator::sendRaw(const std::string& bytes) {
    {
        std::lock_guard lock(impl_->mutex);
        impl_->outbox.push_back(bytes);
    }
    impl_->wake();
    // Without a running thread the queue is written here, on the caller's thread.
    if (!impl_->thread.joinable())
        impl_->flushOutbox();
}

void
Simulator::setMotion(Motion motion) {
    std::lock_guard lock(impl_->mutex);
    // Takes effect from the next sample; the origin is kept, so switching scripts may jump the
    // orientation.
    impl_->config.motion = motion;
}

void
Simulator::setImuRate(double hz) {
    std::lock_guard lock(impl_->mutex);
    // samplePeriod reads it after each sample, so the new rate applies from the next deadline.
    impl_->config.imuRateHz = hz;
}

void
Simulator::inject(Fault fault) {
    // Not stored as a fault: "[IMU] " and endlessLineBytes 'x' characters are queued at once with
    // no line feed, so the next line sent is glued to their end.
    if (fault == Fault::EndlessLine) {
        sendRaw("[IMU] " + std::string(endlessLineBytes, 'x'));
        return;
    }
    std::lock_guard lock(impl_->mutex);
    impl_->faults.insert(fault);
}

void
Simulator::clearFaults() {
    std::lock_guard lock(impl_->mutex);
    // Also ends Trickle, the only fault no event uses up.
    impl_->faults.clear();
}

std::vector<ReceivedLine>
Simulator::received() const {
    std::lock_guard lock(impl_->mutex);
    // Returns a copy, so the caller can read it while the thread keeps appending.
    return impl_->received;
}

std::array<double, 4>
Simulator::orientationAt(std::chrono::steady_clock::time_point at) const {
    // Same computation the stream uses, so a test can check received samples against it.
    return impl_->orientationAt(at);
}

} // namespace hmdsim
