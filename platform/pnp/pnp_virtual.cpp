/* Virtual serial ports named in TETHRA_PORTS, reported in the same text shapes as USB ones. */
#include "pnp.h"

#include <cctype>
#include <charconv>
#include <iostream>
#include <mutex>
#include <set>

#include <sys/stat.h>

namespace platform::pnp {

namespace {

bool
parseNumber(std::string_view text, int base, unsigned long& out) {
    if (text.empty())
        return false;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out, base);
    return ec == std::errc() && end == text.data() + text.size();
}

// Four upper-case hex digits, as Windows spells ids.
bool
parseUsbId(std::string_view text, std::string& out) {
    unsigned long value = 0;
    if (text.size() > 4 || !parseNumber(text, 16, value))
        return false;
    static const char digits[] = "0123456789ABCDEF";
    out = {digits[(value >> 12) & 15], digits[(value >> 8) & 15], digits[(value >> 4) & 15],
           digits[value & 15]};
    return true;
}

// Scans run every second: say each bad entry once, not once a second.
void
warnOnce(std::string_view entry) {
    static std::mutex mutex;
    static std::set<std::string, std::less<>> warned;
    std::lock_guard lock(mutex);
    if (warned.insert(std::string(entry)).second)
        std::cerr << "TETHRA_PORTS: ignoring malformed entry \"" << entry
                  << "\" (expected <n>=<path>[@<VID>:<PID>])\n";
}

bool
parseEntry(std::string_view entry, Entity& out) {
    const size_t equals = entry.find('=');
    unsigned long number = 0;
    if (equals == std::string_view::npos || !parseNumber(entry.substr(0, equals), 10, number) ||
        number > 0x7fffffff)
        return false;
    std::string_view path = entry.substr(equals + 1);
    std::string vid = "1D6B", pid = "0008";
    // "@VID:PID" only counts when it parses, so a path may itself contain '@'.
    const size_t at = path.rfind('@');
    if (at != std::string_view::npos) {
        const std::string_view ids = path.substr(at + 1);
        const size_t colon = ids.find(':');
        if (colon != std::string_view::npos && parseUsbId(ids.substr(0, colon), vid) &&
            parseUsbId(ids.substr(colon + 1), pid))
            path = path.substr(0, at);
        else {
            vid = "1D6B";
            pid = "0008";
        }
    }
    if (path.empty())
        return false;
    const std::string n = std::to_string(number);
    out.name = "Virtual serial port (COM" + n + ")";
    out.deviceId = "USB\\VID_" + vid + "&PID_" + pid + "\\VIRTUAL" + n;
    out.path = std::string(path);
    return true;
}

} // namespace

std::vector<Entity>
parseVirtualPorts(std::string_view text) {
    std::vector<Entity> entities;
    while (!text.empty()) {
        const size_t semicolon = text.find(';');
        std::string_view entry = text.substr(0, semicolon);
        text = semicolon == std::string_view::npos ? std::string_view() : text.substr(semicolon + 1);
        while (!entry.empty() && std::isspace(static_cast<unsigned char>(entry.front())))
            entry.remove_prefix(1);
        while (!entry.empty() && std::isspace(static_cast<unsigned char>(entry.back())))
            entry.remove_suffix(1);
        if (entry.empty())
            continue;
        Entity entity;
        if (!parseEntry(entry, entity)) {
            warnOnce(entry);
            continue;
        }
        struct stat info;
        if (::stat(entity.path.c_str(), &info) == 0)
            entities.push_back(std::move(entity));
    }
    return entities;
}

} // namespace platform::pnp
