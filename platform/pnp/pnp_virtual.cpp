/* Virtual serial ports described by text, reported in the same shapes as USB ones. */
#include "pnp.h"

#include <cctype>
#include <charconv>

#ifdef _WIN32
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>
#else
#include <sys/stat.h>
#endif

namespace platform::pnp {

namespace {

bool
parseNumber(std::string_view text, int base, unsigned long& out) {
    if (text.empty())
        return false;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out, base);
    return ec == std::errc() && end == text.data() + text.size();
}

// One to four hex digits.
bool
parseUsbId(std::string_view text, uint16_t& out) {
    unsigned long value = 0;
    if (text.size() > 4 || !parseNumber(text, 16, value))
        return false;
    out = static_cast<uint16_t>(value);
    return true;
}

// Four upper-case hex digits, as Windows spells ids.
std::string
usbIdText(uint16_t value) {
    static const char digits[] = "0123456789ABCDEF";
    return {digits[(value >> 12) & 15], digits[(value >> 8) & 15], digits[(value >> 4) & 15],
            digits[value & 15]};
}

bool
parseEntry(std::string_view entry, Entity& out) {
    const size_t equals = entry.find('=');
    unsigned long number = 0;
    if (equals == std::string_view::npos || !parseNumber(entry.substr(0, equals), 10, number) ||
        number > 0x7fffffff)
        return false;
    std::string_view path = entry.substr(equals + 1);
    constexpr uint16_t kDefaultVendor = 0x1D6B, kDefaultProduct = 0x0008;
    uint16_t vendor = kDefaultVendor, product = kDefaultProduct;
    // "@VID:PID" only counts when it parses, so a path may itself contain '@'.
    const size_t at = path.rfind('@');
    if (at != std::string_view::npos) {
        const std::string_view ids = path.substr(at + 1);
        const size_t colon = ids.find(':');
        if (colon != std::string_view::npos && parseUsbId(ids.substr(0, colon), vendor) &&
            parseUsbId(ids.substr(colon + 1), product))
            path = path.substr(0, at);
        else {
            vendor = kDefaultVendor;
            product = kDefaultProduct;
        }
    }
    if (path.empty())
        return false;
    const std::string n = std::to_string(number);
    out.name = "Virtual serial port (COM" + n + ")";
    out.deviceId = "USB\\VID_" + usbIdText(vendor) + "&PID_" + usbIdText(product) + "\\VIRTUAL" + n;
    out.node = std::string(path);
    out.vendorId = vendor;
    out.productId = product;
    out.portNumber = static_cast<int>(number);
    return true;
}

bool
nodeExists(const std::string& node) {
#ifdef _WIN32
    // A port name ("COM7") exists while the system has a DOS device of that name. Wine has none for
    // its dosdevices ports; there the device path answers "not a device" (ERROR_BAD_DEV_TYPE) once
    // the port's target is gone, and another error (or none) while it is there.
    char target[1024];
    if (QueryDosDeviceA(node.c_str(), target, sizeof target) != 0)
        return true;
    const std::string path = node.rfind("\\\\", 0) == 0 ? node : "\\\\.\\" + node;
    if (GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES)
        return true;
    const DWORD code = GetLastError();
    return code != ERROR_FILE_NOT_FOUND && code != ERROR_PATH_NOT_FOUND && code != ERROR_BAD_DEV_TYPE &&
           code != ERROR_BAD_PATHNAME && code != ERROR_INVALID_NAME;
#else
    struct stat info;
    return ::stat(node.c_str(), &info) == 0;
#endif
}

} // namespace

std::vector<Entity>
parseVirtualPorts(std::string_view text, std::vector<std::string>* malformed) {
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
            if (malformed)
                malformed->emplace_back(entry);
            continue;
        }
        if (nodeExists(entity.node))
            entities.push_back(std::move(entity));
    }
    return entities;
}

} // namespace platform::pnp
