/*
 * Message boxes as standard-error lines plus the host's handler.
 */
#include "message_box.h"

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

} // namespace

void
showMessageBox(const char* title, const char* text) noexcept {
    const char* shownTitle = title ? title : "";
    const char* shownText = text ? text : "";
    writeLine(shownTitle, shownText);
    const InstalledHandler installed = currentHandler();
    if (installed.handler)
        installed.handler(shownTitle, shownText, installed.context);
}

void
setMessageBoxHandler(MessageBoxHandler handler, void* context) noexcept {
    std::lock_guard<std::mutex> lock(gHandlerMutex);
    gInstalled = InstalledHandler{handler, context};
}

} // namespace platform
