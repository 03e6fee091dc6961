/* The exported interface: the namespace Tethra and the flat unmangled functions. */
#include "tethra.h"

#include "QuorvelixManager.h"
#include "Transactions.h"

#include <cstdio>
#include <cstring>

using tethra::TheManager;

namespace Tethra {

void
Init(const vid_pid_pair_t* pairs,
     size_t count,
     MessageCallback message,
     MessageTextCallback messageText,
     ConnectedCallback connected,
     DisconnectedCallback disconnected,
     ImuCallback imu,
     IpdCallback ipd) {
    TheManager().Init(pairs, count, message, messageText, connected, disconnected, imu, ipd);
}

void
GetIds(std::vector<int>& ids) {
    TheManager().GetIds(ids);
}

bool
SendCmd(int id, const std::string& cmd, std::string& response, const std::chrono::milliseconds& timeout) {
    Transaction::TextTransaction transaction(cmd, timeout);
    if (!TheManager().Execute(id, transaction))
        return false;
    response = transaction.response;
    return transaction.status == Transaction::StatusOk;
}

bool
GetIdent(int id, Ident& ident) {
    Transaction::IdentTransaction transaction(ident);
    return TheManager().Execute(id, transaction) && transaction.status == Transaction::StatusOk;
}

bool
GetIpd(int id, Ipd& ipd) {
    Transaction::IpdTransaction transaction(ipd);
    return TheManager().Execute(id, transaction) && transaction.status == Transaction::StatusOk;
}

bool
Imu(int id, bool enabled, bool reset, bool mag_enabled) {
    Transaction::ImuTransaction transaction(enabled, reset, mag_enabled);
    return TheManager().Execute(id, transaction) && transaction.status == Transaction::StatusOk;
}

const std::chrono::steady_clock::time_point&
GetTimePoint() {
    return TheManager().InitTime();
}

} // namespace Tethra

extern "C" {

TETHRA_API void
Init(const vid_pid_pair_t* pairs,
     size_t count,
     void (*message)(int, const char*),
     void (*connected)(int),
     void (*disconnected)(int)) {
    TheManager().Init(pairs, count, nullptr, message, connected, disconnected, nullptr, nullptr);
}

TETHRA_API void
Deinit(void) {
    TheManager().Deinit();
}

TETHRA_API size_t
GetIds(int* ids, size_t capacity) {
    return TheManager().GetIds(ids, capacity);
}

TETHRA_API bool
SendCmd(int id, const char* cmd, char* response, size_t responseLen, int timeoutMs) {
    if (!cmd)
        return false;
    const std::string command(cmd);
    Transaction::TextTransaction transaction(command, std::chrono::milliseconds(timeoutMs));
    if (!TheManager().Execute(id, transaction))
        return false;
    if (response && responseLen != 0) {
        const size_t length = std::min(responseLen, transaction.response.size());
        std::memcpy(response, transaction.response.data(), length);
        response[length] = '\0';
    }
    return transaction.status == Transaction::StatusOk;
}

TETHRA_API bool
Test(unsigned number, const char* text, char* out, size_t outLen) {
    if (!out && outLen != 0)
        return false;
    const int length = std::snprintf(out, outLen, "you gave me number: %d, string: %s",
                                     static_cast<int>(number), text ? text : "(null)");
    return length >= 0 && static_cast<size_t>(length) < outLen;
}

TETHRA_API int
TestSimple(int a, int b) {
    // Wraps like the two's-complement addition callers expect, without signed overflow.
    return static_cast<int>(static_cast<unsigned>(a) + static_cast<unsigned>(b));
}

} // extern "C"
