/*
 * Windows backend of the display layer. Every call asks Windows afresh, so a
 * display plugged in or turned since the last call is seen; Windows serialises
 * the calls itself, so this backend keeps no lock.
 */
#include "win32_displays.h"

#include <windows.h>

#include <array>
#include <string>

namespace platform::display {

namespace {

// Converts in the system ANSI code page: the first call only measures and the second fills. A
// conversion that fails measures 0 and yields an empty string rather than a string of nulls.
std::wstring
widen(const std::string& text) {
    if (text.empty())
        return {};
    const int length = MultiByteToWideChar(CP_ACP, 0, text.data(), int(text.size()), nullptr, 0);
    std::wstring wide(size_t(length > 0 ? length : 0), L'\0');
    if (length > 0)
        MultiByteToWideChar(CP_ACP, 0, text.data(), int(text.size()), wide.data(), length);
    return wide;
}

// Passing -1 makes the measured length include the terminating null, so 1 means an empty text and
// 0 a failure, and both give an empty string. For example, L"AB" measures 3, and the resize cuts
// the written null off to leave "AB".
std::string
narrow(const wchar_t* text) {
    const int length = WideCharToMultiByte(CP_ACP, 0, text, -1, nullptr, 0, nullptr, nullptr);
    if (length <= 1)
        return {};
    std::string out(size_t(length), '\0');
    WideCharToMultiByte(CP_ACP, 0, text, -1, out.data(), length, nullptr, nullptr);
    out.resize(size_t(length - 1));
    return out;
}

// dmSize must be set before the query; nullopt when Windows reports no current mode for the
// device.
std::optional<DEVMODEW>
currentMode(const std::wstring& device) {
    DEVMODEW mode{};
    mode.dmSize = sizeof mode;
    if (!EnumDisplaySettingsW(device.c_str(), ENUM_CURRENT_SETTINGS, &mode))
        return std::nullopt;
    return mode;
}

// Position and size on the virtual desktop, taken from the current mode; when there is none the
// rect stays default-constructed.
Rect
desktopRect(const std::wstring& device) {
    Rect rect;
    if (auto mode = currentMode(device)) {
        rect.x = mode->dmPosition.x;
        rect.y = mode->dmPosition.y;
        rect.width = int32_t(mode->dmPelsWidth);
        rect.height = int32_t(mode->dmPelsHeight);
    }
    return rect;
}

// The active paths of the display configuration; empty when Windows cannot report them.
std::vector<Output>
configurationOutputs() {
    std::vector<DISPLAYCONFIG_PATH_INFO> paths;
    std::vector<DISPLAYCONFIG_MODE_INFO> modes;
    // Starting at ERROR_INSUFFICIENT_BUFFER lets the loop make its first attempt.
    LONG status = ERROR_INSUFFICIENT_BUFFER;
    // The configuration may change between the size query and the query itself: ask again then.
    for (int attempt = 0; attempt < 4 && status == ERROR_INSUFFICIENT_BUFFER; ++attempt) {
        UINT32 pathCount = 0;
        UINT32 modeCount = 0;
        // A failing size query gives an empty list, which makes outputs() fall back to
        // adapterOutputs().
        if (GetDisplayConfigBufferSizes(QDC_ONLY_ACTIVE_PATHS, &pathCount, &modeCount) != ERROR_SUCCESS)
            return {};
        paths.resize(pathCount);
        modes.resize(modeCount);
        status = QueryDisplayConfig(QDC_ONLY_ACTIVE_PATHS, &pathCount, paths.data(), &modeCount, modes.data(),
                                    nullptr);
        // QueryDisplayConfig writes back the counts it actually filled, so the vectors shrink to
        // the entries holding data.
        paths.resize(pathCount);
        modes.resize(modeCount);
    }
    // A buffer still too small after four attempts, or any other error, gives an empty list.
    if (status != ERROR_SUCCESS)
        return {};

    std::vector<Output> outputs;
    for (const DISPLAYCONFIG_PATH_INFO& path : paths) {
        DISPLAYCONFIG_SOURCE_DEVICE_NAME source{};
        source.header.type = DISPLAYCONFIG_DEVICE_INFO_GET_SOURCE_NAME;
        source.header.size = sizeof source;
        source.header.adapterId = path.sourceInfo.adapterId;
        source.header.id = path.sourceInfo.id;
        // A path whose source name cannot be read is left out, because the GDI device name is the
        // string edid(), currentSettings() and apply() are given.
        if (DisplayConfigGetDeviceInfo(&source.header) != ERROR_SUCCESS)
            continue;
        DISPLAYCONFIG_TARGET_DEVICE_NAME target{};
        target.header.type = DISPLAYCONFIG_DEVICE_INFO_GET_TARGET_NAME;
        target.header.size = sizeof target;
        target.header.adapterId = path.targetInfo.adapterId;
        target.header.id = path.targetInfo.id;
        Output output;
        output.device = narrow(source.viewGdiDeviceName);
        // A target whose name cannot be read keeps an empty friendly name but is still listed.
        if (DisplayConfigGetDeviceInfo(&target.header) == ERROR_SUCCESS)
            output.friendlyName = narrow(target.monitorFriendlyDeviceName);
        output.targetId = path.targetInfo.id;
        output.rect = desktopRect(source.viewGdiDeviceName);
        outputs.push_back(std::move(output));
    }
    return outputs;
}

// The first monitor of a display device that is active and attached, else the last one listed.
std::optional<DISPLAY_DEVICEW>
monitorOf(const std::wstring& device) {
    // Stays nullopt only when the device lists no monitor at all.
    std::optional<DISPLAY_DEVICEW> found;
    for (DWORD i = 0;; ++i) {
        DISPLAY_DEVICEW monitor{};
        monitor.cb = sizeof monitor;
        if (!EnumDisplayDevicesW(device.c_str(), i, &monitor, 0))
            break;
        found = monitor;
        if ((monitor.StateFlags & DISPLAY_DEVICE_ACTIVE) && (monitor.StateFlags & DISPLAY_DEVICE_ATTACHED))
            break;
    }
    return found;
}

// Desktop devices from EnumDisplayDevicesW, for systems whose display configuration cannot be queried.
std::vector<Output>
adapterOutputs() {
    std::vector<Output> outputs;
    for (DWORD i = 0;; ++i) {
        DISPLAY_DEVICEW adapter{};
        adapter.cb = sizeof adapter;
        // Index i walks the adapters until EnumDisplayDevicesW reports no more.
        if (!EnumDisplayDevicesW(nullptr, i, &adapter, 0))
            break;
        if (!(adapter.StateFlags & DISPLAY_DEVICE_ATTACHED_TO_DESKTOP))
            continue;
        Output output;
        output.device = narrow(adapter.DeviceName);
        if (auto monitor = monitorOf(adapter.DeviceName))
            output.friendlyName = narrow(monitor->DeviceString);
        // Here targetId is the adapter's enumeration index, not a display-configuration target id.
        output.targetId = i;
        output.rect = desktopRect(adapter.DeviceName);
        outputs.push_back(std::move(output));
    }
    return outputs;
}

// The plug-and-play id of an EDID block: three letters of the manufacturer and four hex digits of the
// product.
std::wstring
plugAndPlayId(const std::vector<uint8_t>& edid) {
    // Bytes 8 and 9 hold the manufacturer and bytes 10 and 11 the product, so a shorter block has
    // no id.
    if (edid.size() < 12)
        return {};
    const wchar_t* hex = L"0123456789ABCDEF";
    std::wstring id;
    // Each letter is five bits plus 64, so 1 becomes 'A'. For example, bytes 8 to 11 of 0x04 0x21
    // 0x34 0x12 give "AAA", then the product's high byte 0x12 before its low byte 0x34, making
    // "AAA1234".
    id += wchar_t(((edid[8] & 0x7C) >> 2) + 64);
    id += wchar_t(((edid[8] & 3) << 3) + ((edid[9] & 0xE0) >> 5) + 64);
    id += wchar_t((edid[9] & 0x1F) + 64);
    id += hex[edid[11] >> 4];
    id += hex[edid[11] & 0x0F];
    id += hex[edid[10] >> 4];
    id += hex[edid[10] & 0x0F];
    return id;
}

// A registry key closed when it goes out of scope.
class Key {
public:
    // A failed open leaves key_ null, which operator bool reports and the destructor skips.
    Key(HKEY parent, const std::wstring& name) {
        if (RegOpenKeyExW(parent, name.c_str(), 0, KEY_READ, &key_) != ERROR_SUCCESS)
            key_ = nullptr;
    }
    ~Key() {
        if (key_)
            RegCloseKey(key_);
    }
    // Copies are deleted so one handle is not closed twice.
    Key(const Key&) = delete;
    Key& operator=(const Key&) = delete;
    explicit operator bool() const { return key_ != nullptr; }
    HKEY get() const { return key_; }

private:
    HKEY key_ = nullptr;
};

std::wstring
stringValue(HKEY key, const wchar_t* name) {
    // The size passed leaves out the last element, so the zero-initialised array ends in a null
    // even when the stored string has none. A longer value fails the query and reads as empty, as
    // does any type but REG_SZ.
    std::array<wchar_t, 256> value{};
    DWORD type = 0;
    DWORD size = DWORD(sizeof(wchar_t) * (value.size() - 1));
    if (RegQueryValueExW(key, name, nullptr, &type, reinterpret_cast<BYTE*>(value.data()), &size) !=
            ERROR_SUCCESS ||
        type != REG_SZ)
        return {};
    return std::wstring(value.data());
}

std::vector<uint8_t>
binaryValue(HKEY key, const wchar_t* name) {
    // Reads at most 256 bytes: a longer value fails the query and yields empty, as does any type
    // but REG_BINARY. On success, size becomes the number of bytes stored.
    std::vector<uint8_t> value(256);
    DWORD type = 0;
    DWORD size = DWORD(value.size());
    if (RegQueryValueExW(key, name, nullptr, &type, value.data(), &size) != ERROR_SUCCESS ||
        type != REG_BINARY)
        return {};
    value.resize(size);
    return value;
}

} // namespace

std::vector<Output>
Win32Displays::outputs() {
    // An empty configuration list falls back to the adapter list, whether it comes from a failure,
    // from no active path or from every path being skipped.
    try {
        std::vector<Output> outputs = configurationOutputs();
        return outputs.empty() ? adapterOutputs() : outputs;
    } catch (...) {
        return {}; // out of memory
    }
}

std::string
Win32Displays::primaryDevice() {
    try {
        // The primary flag alone is not enough: the adapter must also be attached to the desktop.
        // Failing that, the first output's device is used, or an empty string when there is no
        // output.
        for (DWORD i = 0;; ++i) {
            DISPLAY_DEVICEW adapter{};
            adapter.cb = sizeof adapter;
            if (!EnumDisplayDevicesW(nullptr, i, &adapter, 0))
                break;
            if ((adapter.StateFlags & DISPLAY_DEVICE_PRIMARY_DEVICE) &&
                (adapter.StateFlags & DISPLAY_DEVICE_ATTACHED_TO_DESKTOP))
                return narrow(adapter.DeviceName);
        }
        std::vector<Output> all = outputs();
        return all.empty() ? std::string() : all.front().device;
    } catch (...) {
        return {};
    }
}

std::vector<uint8_t>
Win32Displays::edid(const std::string& device) {
    try {
        // The monitor is the device's first active, attached one, else its last; a monitor with an
        // empty DeviceID gives no EDID.
        const auto monitor = monitorOf(widen(device));
        if (!monitor || !monitor->DeviceID[0])
            return {};
        // MONITOR\<model>\<driver key>
        const std::wstring id = monitor->DeviceID;
        // For "MONITOR\AAA1234\X", first is 7 and second is 15, which gives model "AAA1234" and
        // driver key "X". An id with fewer than two backslashes gives no EDID.
        const size_t first = id.find(L'\\');
        const size_t second = first == std::wstring::npos ? first : id.find(L'\\', first + 1);
        if (second == std::wstring::npos)
            return {};
        // The model is cut to seven characters, the length plugAndPlayId() produces, so the two
        // can be compared.
        const std::wstring model = id.substr(first + 1, second - first - 1).substr(0, 7);
        const std::wstring driverKey = id.substr(second + 1);

        Key instances(HKEY_LOCAL_MACHINE, L"SYSTEM\\CurrentControlSet\\Enum\\DISPLAY\\" + model);
        if (!instances)
            return {};
        std::vector<uint8_t> found;
        // Every instance key under the model is checked; instances whose Driver value differs, or
        // that lack Device Parameters, are skipped.
        for (DWORD i = 0;; ++i) {
            std::array<wchar_t, 256> name{};
            DWORD length = DWORD(name.size());
            const LONG status =
                RegEnumKeyExW(instances.get(), i, name.data(), &length, nullptr, nullptr, nullptr, nullptr);
            if (status == ERROR_NO_MORE_ITEMS)
                break;
            // An instance name that cannot be read, such as one longer than the buffer, is skipped
            // rather than ending the walk.
            if (status != ERROR_SUCCESS)
                continue;
            Key instance(instances.get(), name.data());
            if (!instance || stringValue(instance.get(), L"Driver") != driverKey)
                continue;
            Key parameters(instance.get(), L"Device Parameters");
            if (!parameters)
                continue;
            // Comparing the block's own id with the model discards a block that is too short or
            // that belongs to another monitor.
            std::vector<uint8_t> edid = binaryValue(parameters.get(), L"EDID");
            // A later instance of the same model and driver key replaces an earlier one.
            if (plugAndPlayId(edid) == model)
                found = std::move(edid);
        }
        // Empty when no instance matched.
        return found;
    } catch (...) {
        return {};
    }
}

std::optional<Settings>
Win32Displays::currentSettings(const std::string& device) {
    try {
        const auto mode = currentMode(widen(device));
        if (!mode)
            return std::nullopt;
        Settings settings;
        settings.width = int32_t(mode->dmPelsWidth);
        settings.height = int32_t(mode->dmPelsHeight);
        // The DEVMODE orientation value, which apply() accepts in the range 0 to 3.
        settings.orientation = int32_t(mode->dmDisplayOrientation);
        settings.bitsPerPixel = int32_t(mode->dmBitsPerPel);
        // A reported rate of 0 or 1 stands for the hardware default and is returned as 0, which
        // apply() likewise treats as leaving the rate to Windows.
        settings.frequency = mode->dmDisplayFrequency > 1 ? int32_t(mode->dmDisplayFrequency) : 0;
        return settings;
    } catch (...) {
        return std::nullopt;
    }
}

int
Win32Displays::apply(const std::string& device, const Settings& settings) {
    try {
        // A bits-per-pixel or frequency of 0 is accepted and means that field is left out of the
        // change.
        if (settings.width <= 0 || settings.height <= 0 || settings.orientation < 0 ||
            settings.orientation > 3 || settings.bitsPerPixel < 0 || settings.frequency < 0)
            return kChangeFailed;
        DEVMODEW mode{};
        mode.dmSize = sizeof mode;
        mode.dmPelsWidth = DWORD(settings.width);
        mode.dmPelsHeight = DWORD(settings.height);
        mode.dmDisplayOrientation = DWORD(settings.orientation);
        // Windows applies only the fields flagged in dmFields, so width, height and orientation
        // are always requested and the others only when given.
        mode.dmFields = DM_PELSWIDTH | DM_PELSHEIGHT | DM_DISPLAYORIENTATION;
        if (settings.bitsPerPixel > 0) {
            mode.dmBitsPerPel = DWORD(settings.bitsPerPixel);
            mode.dmFields |= DM_BITSPERPEL;
        }
        // 0 and 1 stand for the hardware's default rate, which Windows picks when the field is left out.
        if (settings.frequency > 1) {
            mode.dmDisplayFrequency = DWORD(settings.frequency);
            mode.dmFields |= DM_DISPLAYFREQUENCY;
        }
        // No CDS_UPDATEREGISTRY: the change lasts for the session only.
        const LONG result = ChangeDisplaySettingsExW(widen(device).c_str(), &mode, nullptr, 0, nullptr);
        // Any other result, including one asking for a restart, counts as failure.
        return result == DISP_CHANGE_SUCCESSFUL ? kChangeSuccessful : kChangeFailed;
    } catch (...) {
        return kChangeFailed;
    }
}

} // namespace platform::display
