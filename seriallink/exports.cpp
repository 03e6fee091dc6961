/*
 * The exported interface: the namespace Tethra and the flat unmangled
 * functions. Each is a thin forwarder to the manager through the one exception
 * barrier: nothing thrown inside crosses into the host, and a failure is a line
 * on the link's logger and the export's failure result.
 */
#include "tethra.h"

#include "diagnostics.h"
#include "orvix_common/abi_barrier.h"
#include "quorvelix_manager.h"
#include "transaction.h"

#include <cstdio>
#include <cstring>

namespace {

using orvix_common::guardedCall;
using orvix_common::guardedVoidCall;
using tethra::libraryManager;

void
reportFailure(const char* exportName, const char* what) noexcept {
    // Built without allocating: the failure may be an allocation that failed.
    char text[512];
    std::snprintf(text, sizeof text, "%s failed: %s", exportName, what);
    tethra::diagnose(tethra::Diagnostic::ExportFailed, text);
}

// Runs a transaction on a device; true only when the device took it and it ended with status 0.
bool
runTransaction(int id, Transaction::BaseTransaction& transaction) {
    return libraryManager().Execute(id, transaction) && transaction.status == Transaction::StatusOk;
}

} // namespace

namespace Tethra {

void
Init(const vid_pid_pair_t* pairs,
     size_t count,
     MessageCallback message,
     MessageTextCallback messageText,
     ConnectedCallback connected,
     DisconnectedCallback disconnected,
     ImuCallback imu,
     IpdCallback ipd) noexcept {
    guardedVoidCall("Init", reportFailure, [&] {
        libraryManager().Init(pairs, count, message, messageText, connected, disconnected, imu, ipd);
    });
}

void
GetIds(std::vector<int>& ids) noexcept {
    guardedVoidCall("GetIds", reportFailure, [&] { libraryManager().GetIds(ids); });
}

bool
SendCmd(int id,
        const std::string& cmd,
        std::string& response,
        const std::chrono::milliseconds& timeout) noexcept {
    return guardedCall("SendCmd", reportFailure, false, [&] {
        Transaction::TextTransaction transaction(cmd, timeout);
        if (!libraryManager().Execute(id, transaction))
            return false;
        response = transaction.response;
        return transaction.status == Transaction::StatusOk;
    });
}

bool
GetIdent(int id, Ident& ident) noexcept {
    return guardedCall("GetIdent", reportFailure, false, [&] {
        Transaction::IdentTransaction transaction(ident);
        return runTransaction(id, transaction);
    });
}

bool
GetIpd(int id, Ipd& ipd) noexcept {
    return guardedCall("GetIpd", reportFailure, false, [&] {
        Transaction::IpdTransaction transaction(ipd);
        return runTransaction(id, transaction);
    });
}

bool
Imu(int id, bool enabled, bool reset, bool mag_enabled) noexcept {
    return guardedCall("Imu", reportFailure, false, [&] {
        Transaction::ImuTransaction transaction(enabled, reset, mag_enabled);
        return runTransaction(id, transaction);
    });
}

const std::chrono::steady_clock::time_point&
GetTimePoint() noexcept {
    static const std::chrono::steady_clock::time_point kBeforeAnyInit{};
    return *guardedCall("GetTimePoint", reportFailure, &kBeforeAnyInit,
                        [] { return &libraryManager().InitTime(); });
}

} // namespace Tethra

extern "C" {

TETHRA_API void
Init(const vid_pid_pair_t* pairs,
     size_t count,
     void (*message)(int, const char*),
     void (*connected)(int),
     void (*disconnected)(int)) noexcept {
    guardedVoidCall("Init", reportFailure, [&] {
        libraryManager().Init(pairs, count, nullptr, message, connected, disconnected, nullptr, nullptr);
    });
}

TETHRA_API void
Deinit(void) noexcept {
    guardedVoidCall("Deinit", reportFailure, [] { libraryManager().Deinit(); });
}

TETHRA_API size_t
GetIds(int* ids, size_t capacity) noexcept {
    return guardedCall("GetIds", reportFailure, size_t{0},
                       [&] { return libraryManager().GetIds(ids, capacity); });
}

TETHRA_API bool
SendCmd(int id, const char* cmd, char* response, size_t responseLen, int timeoutMs) noexcept {
    return guardedCall("SendCmd", reportFailure, false, [&] {
        if (!cmd)
            return false;
        const std::string command(cmd);
        Transaction::TextTransaction transaction(command, std::chrono::milliseconds(timeoutMs));
        if (!libraryManager().Execute(id, transaction))
            return false;
        if (response && responseLen != 0) {
            const size_t length = std::min(responseLen, transaction.response.size());
            std::memcpy(response, transaction.response.data(), length);
            response[length] = '\0';
        }
        return transaction.status == Transaction::StatusOk;
    });
}

// Test and TestSimple only format and add: nothing in them can throw, so they need no barrier.
TETHRA_API bool
Test(unsigned number, const char* text, char* out, size_t outLen) noexcept {
    if (!out && outLen != 0)
        return false;
    const int length = std::snprintf(out, outLen, "you gave me number: %d, string: %s",
                                     static_cast<int>(number), text ? text : "(null)");
    return length >= 0 && static_cast<size_t>(length) < outLen;
}

TETHRA_API int
TestSimple(int a, int b) noexcept {
    // Wraps like the two's-complement addition callers expect, without signed overflow.
    return static_cast<int>(static_cast<unsigned>(a) + static_cast<unsigned>(b));
}

} // extern "C"
