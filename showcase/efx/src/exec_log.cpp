// The replace/append rules of the wrappers' message text.
#include "sonivale/exec_log.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

namespace sonivale {

void ExecLog::SetMessage(const char *text) {
    if (text == nullptr) {
        text = "";
    }
    std::snprintf(m_message, kCapacity, "%s", text);
}

void ExecLog::AddMessage(const char *text) {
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

void ExecLog::ClearMessage() {
    m_message[0] = '\0';
}

void ExecLog::SetMessagef(const char *format, ...) {
    char text[kCapacity];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    SetMessage(text);
}

void ExecLog::AddMessagef(const char *format, ...) {
    char text[kCapacity];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    AddMessage(text);
}

} // namespace sonivale
