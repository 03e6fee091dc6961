/* USB serial ports from udev, in the text shapes discovery parses and as typed fields. */
#include "pnp.h"

#include <cctype>
#include <charconv>
#include <memory>

#include <libudev.h>

namespace platform::pnp {

namespace {

// One deleter with an overload per udev type, so UdevPtr releases each object with its own unref
// call.
struct UdevDeleter {
    void operator()(udev* u) const { udev_unref(u); }
    void operator()(udev_enumerate* e) const { udev_enumerate_unref(e); }
    void operator()(udev_device* d) const { udev_device_unref(d); }
};
template <typename T> using UdevPtr = std::unique_ptr<T, UdevDeleter>;

// Upper-cases the ASCII letters of text, as Windows spells device ids; null gives an empty string.
std::string
upper(const char* text) {
    std::string result = text ? text : "";
    for (char& c : result)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return result;
}

// The n of "ttyACM<n>", or -1.
int
acmNumber(const char* sysname) {
    constexpr std::string_view prefix = "ttyACM";
    const std::string_view name = sysname ? sysname : "";
    // Rejects any other prefix and a bare "ttyACM"; from_chars must then consume the whole rest,
    // so "ttyACM5" gives 5 and "ttyACM5x" gives -1.
    if (name.substr(0, prefix.size()) != prefix || name.size() == prefix.size())
        return -1;
    int number = -1;
    const auto [end, ec] = std::from_chars(name.data() + prefix.size(), name.data() + name.size(), number);
    return ec == std::errc() && end == name.data() + name.size() ? number : -1;
}

// A sysfs id attribute ("1d6b") as a number; 0 when it is not one to four hex digits.
uint16_t
hexId(const char* text) {
    const std::string_view digits = text ? text : "";
    unsigned value = 0;
    const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value, 16);
    // An empty text or one with a non-hex character fails from_chars or leaves end short; for
    // example "1d6b" gives 0x1D6B, that is 7531.
    if (ec != std::errc() || end != digits.data() + digits.size() || digits.size() > 4)
        return 0;
    return static_cast<uint16_t>(value);
}

} // namespace

std::vector<Entity>
listUsbSerialPorts() {
    std::vector<Entity> entities;
    UdevPtr<udev> context(udev_new());
    if (!context)
        return entities;
    UdevPtr<udev_enumerate> enumerate(udev_enumerate_new(context.get()));
    // Only devices of the tty subsystem are enumerated; a failure at any setup step yields an
    // empty list.
    if (!enumerate || udev_enumerate_add_match_subsystem(enumerate.get(), "tty") < 0 ||
        udev_enumerate_scan_devices(enumerate.get()) < 0)
        return entities;
    udev_list_entry* entry;
    udev_list_entry_foreach(entry, udev_enumerate_get_list_entry(enumerate.get())) {
        UdevPtr<udev_device> tty(
            udev_device_new_from_syspath(context.get(), udev_list_entry_get_name(entry)));
        if (!tty)
            continue;
        const int number = acmNumber(udev_device_get_sysname(tty.get()));
        const char* node = udev_device_get_devnode(tty.get());
        // The parent is owned by the child device; it must not be unreferenced.
        udev_device* usb = udev_device_get_parent_with_subsystem_devtype(tty.get(), "usb", "usb_device");
        // Skips ttys that are not ttyACM<n>, that have no device node, or that have no USB device
        // above them.
        if (number < 0 || !node || !usb)
            continue;
        const char* vendor = udev_device_get_sysattr_value(usb, "idVendor");
        const char* product = udev_device_get_sysattr_value(usb, "idProduct");
        // Without both ids the port cannot be matched, so it is left out.
        if (!vendor || !product)
            continue;
        const char* label = udev_device_get_sysattr_value(usb, "product");
        const char* serial = udev_device_get_sysattr_value(usb, "serial");
        Entity entity;
        entity.name = std::string(label && *label ? label : "USB Serial Device") + " (COM" +
                      std::to_string(number) + ")";
        // Without a serial the tty's sysname stands in: vendor "1d6b", product "0008" and no
        // serial on ttyACM5 give "USB\VID_1D6B&PID_0008\TTYACM5" and, without a product label, the
        // name "USB Serial Device (COM5)".
        entity.deviceId = "USB\\VID_" + upper(vendor) + "&PID_" + upper(product) + "\\" +
                          (serial && *serial ? upper(serial) : upper(udev_device_get_sysname(tty.get())));
        entity.node = node;
        entity.vendorId = hexId(vendor);
        entity.productId = hexId(product);
        entity.portNumber = number;
        entities.push_back(std::move(entity));
    }
    return entities;
}

} // namespace platform::pnp
