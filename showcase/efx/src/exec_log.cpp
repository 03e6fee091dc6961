// The replace/append rules of the wrappers' message text.
#include "sonivale/exec_log.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

namespace sonivale {
namespace {

// Wrapping the array lets Format return it by value; since it matches the message capacity,
// SetMessage truncates no further.
struct Formatted {
    char text[ExecLog::kCapacity];
};

Formatted
Format(const char* format, va_list args) {
    Formatted out;
    std::vsnprintf(out.text, sizeof out.text, format, args);
    return out;
}

} // namespace

void
ExecLog::SetMessage(const char* text) {
    if (text == nullptr) {
        text = "";
    }
    std::snprintf(m_message, kCapacity, "%s", text);
}

// Appends when the combined text and its NUL fit. Otherwise the whole message is replaced: with
// capacity 256, appending 10 characters to 250 leaves only the 10.
void
ExecLog::AddMessage(const char* text) {
    if (text == nullptr) {
        return;
    }
    const std::size_t length = std::strlen(m_message);
    const std::size_t added = std::strlen(text);
    if (length + added >= kCapacity) {
        SetMessage(text);
        return;
    }
    std::memcpy(m_message + length, text, added + 1);
}

void
ExecLog::ClearMessage() {
    m_message[0] = '\0';
}

void
ExecLog::SetMessagef(const char* format, ...) {
    va_list args;
    va_start(args, format);
    SetMessage(Format(format, args).text);
    va_end(args);
}

void
ExecLog::AddMessagef(const char* format, ...) {
    va_list args;
    va_start(args, format);
    AddMessage(Format(format, args).text);
    va_end(args);
}

} // namespace sonivale
