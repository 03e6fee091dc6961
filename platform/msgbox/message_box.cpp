/*
 * Message boxes as standard-error lines plus the host's handler; on Windows a
 * real message box when no handler is installed.
 */
#include "message_box.h"

#ifdef _WIN32
#include <windows.h>
#endif

#include <cstdio>
#include <mutex>
#include <string>

namespace platform {
namespace {

struct InstalledHandler {
    MessageBoxHandler handler = nullptr;
    void* context = nullptr;
};

std::mutex gHandlerMutex;
InstalledHandler gInstalled;

InstalledHandler
currentHandler() {
    std::lock_guard<std::mutex> lock(gHandlerMutex);
    return gInstalled;
}

/* One line, written with a single call so lines of boxes on other threads do not interleave. */
void
writeLine(const char* title, const char* text) noexcept {
    try {
        std::string line = title;
        line += ": ";
        line += text;
        while (!line.empty() && (line.back() == '\n' || line.back() == '\r'))
            line.pop_back();
        for (char& c : line)
            if (c == '\n' || c == '\r')
                c = ' ';
        line += '\n';
        std::fwrite(line.data(), 1, line.size(), stderr);
    } catch (...) {
        // Out of memory while building the line: the handler still gets the box.
    }
}

#ifdef _WIN32
std::wstring
widen(const char* text) {
    const int length = MultiByteToWideChar(CP_UTF8, 0, text, -1, nullptr, 0);
    if (length <= 1)
        return {};
    std::wstring wide(size_t(length), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, text, -1, wide.data(), length);
    wide.resize(size_t(length - 1));
    return wide;
}

// A modal box owned by no window, kept in front so the user sees it over the panel windows.
void
showSystemBox(const char* title, const char* text) noexcept {
    try {
        MessageBoxW(nullptr, widen(text).c_str(), widen(title).c_str(),
                    MB_OK | MB_ICONERROR | MB_TOPMOST | MB_SETFOREGROUND);
    } catch (...) {
        // Out of memory for the wide texts: the standard-error line stands.
    }
}
#endif

} // namespace

void
showMessageBox(const char* title, const char* text) noexcept {
    const char* shownTitle = title ? title : "";
    const char* shownText = text ? text : "";
    writeLine(shownTitle, shownText);
    const InstalledHandler installed = currentHandler();
    if (installed.handler)
        installed.handler(shownTitle, shownText, installed.context);
#ifdef _WIN32
    else
        showSystemBox(shownTitle, shownText);
#endif
}

void
setMessageBoxHandler(MessageBoxHandler handler, void* context) noexcept {
    std::lock_guard<std::mutex> lock(gHandlerMutex);
    gInstalled = InstalledHandler{handler, context};
}

} // namespace platform
