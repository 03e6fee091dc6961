// ExecLog: the one-line report every EFX wrapper keeps of its last operations.
// A 512-character text that operations replace or append to; the UI copies it to its console.
#pragma once

#include <cstddef>

namespace sonivale {

class ExecLog {
public:
    // Room for 511 characters and the terminating NUL.
    static constexpr std::size_t kCapacity = 512;

    ExecLog() = default;
    virtual ~ExecLog() = default;

    // Replaces the message by the text (cut to 511 characters; null is empty).
    void SetMessage(const char* text);
    // Appends the text; when the result would reach 512 characters the text replaces the message instead.
    void AddMessage(const char* text);
    void ClearMessage();
    const char* GetMessage() const { return m_message; }

protected:
    // printf-style forms of SetMessage and AddMessage for the per-property messages.
    void SetMessagef(const char* format, ...) __attribute__((format(printf, 2, 3)));
    void AddMessagef(const char* format, ...) __attribute__((format(printf, 2, 3)));

private:
    char m_message[kCapacity] = {};
};

} // namespace sonivale
