/*
 * Serial port over Win32 overlapped I/O. The port is opened without sharing, so
 * no other process can open it while the link holds it. A one-byte overlapped
 * read stays outstanding while the link waits for input; once it completes, the
 * bytes the driver holds are read behind it. wait() is one
 * WaitForMultipleObjects on the user event, the read event and the write event.
 */
#include "serial_port.h"

#include <algorithm>
#include <cstdio>
#include <stdexcept>

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

namespace platform::serial {

struct SerialPort::Overlapped {
    HANDLE port = INVALID_HANDLE_VALUE;
    HANDLE userEvent = nullptr; // auto-reset: set by wake(), consumed by wait()
    OVERLAPPED readIo{};
    OVERLAPPED writeIo{};
    bool readPending = false;  // the one-byte read is outstanding
    bool readReady = false;    // the one-byte read completed; readByte holds its byte
    bool writePending = false; // a WriteFile is outstanding
    char readByte = 0;
};

namespace {

[[noreturn]] void
throwOpenError(const char* format, const std::string& path, DWORD code) {
    const std::string reason = errorText(static_cast<int>(code));
    const int size = std::snprintf(nullptr, 0, format, path.c_str(), reason.c_str());
    std::string text(static_cast<size_t>(size), '\0');
    std::snprintf(text.data(), text.size() + 1, format, path.c_str(), reason.c_str());
    throw std::runtime_error(text);
}

// "COM12" must be opened as "\\.\COM12" (only COM1-COM9 work without the prefix).
std::string
devicePath(const std::string& path) {
    if (path.rfind("\\\\", 0) == 0)
        return path;
    if (path.size() > 3 && _strnicmp(path.c_str(), "COM", 3) == 0)
        return "\\\\.\\" + path;
    return path;
}

} // namespace

std::string
errorText(int code) {
    char* buffer = nullptr;
    const DWORD length = FormatMessageA(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
        static_cast<DWORD>(code), MAKELANGID(LANG_NEUTRAL, SUBLANG_DEFAULT), reinterpret_cast<LPSTR>(&buffer),
        0, nullptr);
    std::string result = length && buffer ? std::string(buffer, length) : std::string();
    LocalFree(buffer);
    while (!result.empty() && (result.back() == '\n' || result.back() == '\r' || result.back() == ' '))
        result.pop_back();
    return result;
}

SerialPort::SerialPort(const std::string& path) : path_(path), io_(std::make_unique<Overlapped>()) {
    io_->port = CreateFileA(devicePath(path).c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                            FILE_FLAG_OVERLAPPED, nullptr);
    if (io_->port == INVALID_HANDLE_VALUE)
        throwOpenError("cannot open port: %s, reason: %s", path_, GetLastError());

    DCB dcb{};
    dcb.DCBlength = sizeof dcb;
    if (!GetCommState(io_->port, &dcb) || !BuildCommDCBA("baud=9600 parity=N data=8 stop=1", &dcb)) {
        const DWORD code = GetLastError();
        closeAll();
        throwOpenError("cannot BuildCommDCB port: %s, reason: %s", path_, code);
    }
    // Raw bytes, no flow control, DTR and RTS off: the headset expects no modem control.
    dcb.fBinary = TRUE;
    dcb.fOutxCtsFlow = dcb.fOutxDsrFlow = FALSE;
    dcb.fDtrControl = DTR_CONTROL_DISABLE;
    dcb.fRtsControl = RTS_CONTROL_DISABLE;
    dcb.fDsrSensitivity = FALSE;
    dcb.fOutX = dcb.fInX = FALSE;
    dcb.fErrorChar = dcb.fNull = dcb.fAbortOnError = FALSE;
    if (!SetCommState(io_->port, &dcb)) {
        const DWORD code = GetLastError();
        closeAll();
        throwOpenError("cannot SetCommState port: %s, reason: %s", path_, code);
    }
    // No time-outs: a read completes once it has its bytes, a write once all went out.
    COMMTIMEOUTS timeouts{};
    if (!SetCommTimeouts(io_->port, &timeouts)) {
        const DWORD code = GetLastError();
        closeAll();
        throwOpenError("cannot SetCommTimeouts port: %s, reason: %s", path_, code);
    }
    // Bytes that arrived before anyone listened belong to no transaction.
    (void)PurgeComm(io_->port, PURGE_RXCLEAR | PURGE_TXCLEAR);

    io_->userEvent = CreateEventA(nullptr, FALSE, FALSE, nullptr);
    io_->readIo.hEvent = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    io_->writeIo.hEvent = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    if (!io_->userEvent || !io_->readIo.hEvent || !io_->writeIo.hEvent) {
        const DWORD code = GetLastError();
        closeAll();
        throwOpenError("cannot CreateEvent userEvent port: %s, reason: %s", path_, code);
    }
}

SerialPort::~SerialPort() {
    closeAll();
}

void
SerialPort::closeAll() {
    if (io_->port != INVALID_HANDLE_VALUE) {
        // The driver writes into readByte and reads pendingWrite_ until the operations end.
        if (io_->readPending || io_->writePending) {
            CancelIo(io_->port);
            DWORD ignored;
            if (io_->readPending)
                (void)GetOverlappedResult(io_->port, &io_->readIo, &ignored, TRUE);
            if (io_->writePending)
                (void)GetOverlappedResult(io_->port, &io_->writeIo, &ignored, TRUE);
            io_->readPending = io_->writePending = false;
        }
        CloseHandle(io_->port);
        io_->port = INVALID_HANDLE_VALUE;
    }
    for (HANDLE* event : {&io_->userEvent, &io_->readIo.hEvent, &io_->writeIo.hEvent}) {
        if (*event)
            CloseHandle(*event);
        *event = nullptr;
    }
}

// Starts the one-byte read unless one is outstanding or done. False on failure.
bool
SerialPort::startRead() {
    if (io_->readPending || io_->readReady)
        return true;
    DWORD got = 0;
    if (ReadFile(io_->port, &io_->readByte, 1, &got, &io_->readIo)) {
        if (got == 0) {
            // A read without time-outs ends empty only when the device went away.
            lastError_ = ERROR_BROKEN_PIPE;
            return false;
        }
        io_->readReady = true;
        return true;
    }
    const DWORD code = GetLastError();
    if (code != ERROR_IO_PENDING) {
        lastError_ = static_cast<int>(code);
        return false;
    }
    io_->readPending = true;
    return true;
}

// Hands over the completed byte and whatever else the driver holds.
bool
SerialPort::finishRead(char* buffer, size_t capacity, size_t& got) {
    buffer[0] = io_->readByte;
    io_->readReady = false;
    got = 1;
    DWORD errors = 0;
    COMSTAT status{};
    if (capacity < 2 || !ClearCommError(io_->port, &errors, &status) || status.cbInQue == 0)
        return true;
    const DWORD want = static_cast<DWORD>(std::min<size_t>(capacity - 1, status.cbInQue));
    DWORD more = 0;
    if (!ReadFile(io_->port, buffer + 1, want, &more, &io_->readIo)) {
        // The bytes are already in the driver, so the read ends at once.
        if (GetLastError() != ERROR_IO_PENDING ||
            !GetOverlappedResult(io_->port, &io_->readIo, &more, TRUE)) {
            lastError_ = static_cast<int>(GetLastError());
            return false;
        }
    }
    got += more;
    return true;
}

IoStatus
SerialPort::read(char* buffer, size_t capacity, size_t& got) {
    got = 0;
    if (capacity == 0)
        return IoStatus::Pending;
    if (!startRead())
        return IoStatus::Failed;
    if (io_->readPending) {
        DWORD transferred = 0;
        if (!GetOverlappedResult(io_->port, &io_->readIo, &transferred, FALSE)) {
            const DWORD code = GetLastError();
            if (code == ERROR_IO_INCOMPLETE)
                return IoStatus::Pending;
            io_->readPending = false;
            lastError_ = static_cast<int>(code);
            return IoStatus::Failed;
        }
        io_->readPending = false;
        if (transferred == 0) {
            lastError_ = ERROR_BROKEN_PIPE;
            return IoStatus::Failed;
        }
        io_->readReady = true;
    }
    return finishRead(buffer, capacity, got) ? IoStatus::Done : IoStatus::Failed;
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
    while (pendingOffset_ < pendingWrite_.size() || io_->writePending) {
        DWORD written = 0;
        if (io_->writePending) {
            if (!GetOverlappedResult(io_->port, &io_->writeIo, &written, FALSE)) {
                const DWORD code = GetLastError();
                if (code == ERROR_IO_INCOMPLETE)
                    return IoStatus::Pending;
                io_->writePending = false;
                lastError_ = static_cast<int>(code);
                return IoStatus::Failed;
            }
            io_->writePending = false;
        } else if (!WriteFile(io_->port, pendingWrite_.data() + pendingOffset_,
                              static_cast<DWORD>(pendingWrite_.size() - pendingOffset_), &written,
                              &io_->writeIo)) {
            const DWORD code = GetLastError();
            if (code == ERROR_IO_PENDING) {
                io_->writePending = true;
                return IoStatus::Pending;
            }
            lastError_ = static_cast<int>(code);
            return IoStatus::Failed;
        }
        if (written == 0) {
            lastError_ = ERROR_WRITE_FAULT;
            return IoStatus::Failed;
        }
        pendingOffset_ += written;
    }
    pendingWrite_.clear();
    pendingOffset_ = 0;
    return IoStatus::Done;
}

WaitResult
SerialPort::wait(bool wantRead, int timeoutMs) {
    WaitResult result;
    if (wantRead && !startRead()) {
        // The failure is reported by the read that follows.
        result.readable = true;
        return result;
    }
    if (wantRead && io_->readReady) {
        result.readable = true;
        result.woken = WaitForSingleObject(io_->userEvent, 0) == WAIT_OBJECT_0;
        return result;
    }
    HANDLE handles[3] = {io_->userEvent};
    DWORD count = 1;
    const DWORD readSlot = wantRead ? count++ : MAXDWORD;
    if (wantRead)
        handles[readSlot] = io_->readIo.hEvent;
    const DWORD writeSlot = io_->writePending ? count++ : MAXDWORD;
    if (io_->writePending)
        handles[writeSlot] = io_->writeIo.hEvent;
    const DWORD ready = WaitForMultipleObjects(count, handles, FALSE,
                                               timeoutMs < 0 ? INFINITE : static_cast<DWORD>(timeoutMs));
    if (ready == WAIT_TIMEOUT) {
        result.timedOut = true;
        return result;
    }
    if (ready == WAIT_FAILED || ready >= WAIT_OBJECT_0 + count) {
        lastError_ = static_cast<int>(GetLastError());
        result.failed = true;
        return result;
    }
    // Several may be ready; the auto-reset user event is consumed by the wait that sees it.
    result.woken = ready == WAIT_OBJECT_0 || WaitForSingleObject(io_->userEvent, 0) == WAIT_OBJECT_0;
    if (wantRead)
        result.readable = WaitForSingleObject(io_->readIo.hEvent, 0) == WAIT_OBJECT_0;
    if (io_->writePending)
        result.writable = WaitForSingleObject(io_->writeIo.hEvent, 0) == WAIT_OBJECT_0;
    else if (!pendingWrite_.empty())
        result.writable = true;
    return result;
}

void
SerialPort::wake() {
    SetEvent(io_->userEvent);
}

} // namespace platform::serial
