/*
 * The Plug and Play entities that headset discovery reads: for each serial
 * port, its texts in the shapes discovery matches ("... (COM<n>)" and
 * "USB\VID_xxxx&PID_xxxx\..."), the same facts as typed fields, and the node to
 * open.
 *
 * Two sources: USB serial ports from udev (/dev/ttyACM<n> is port n), and
 * virtual ports described by text (for example a simulator's pty). Safe to call
 * from any thread.
 */
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace platform::pnp {

struct Entity {
    std::string name;     // "USB Serial Device (COM5)"
    std::string deviceId; // "USB\VID_1D6B&PID_0008\0001"
    std::string node;     // the device node to open, "/dev/ttyACM5"
    uint16_t vendorId = 0;
    uint16_t productId = 0;
    int portNumber = -1; // the n of "(COM<n>)"
};

/* USB serial ports: on Linux those udev knows with a USB device parent named ttyACM<n>; on Windows
 * the Plug and Play entities WMI lists with "(COM<n>)" in their name and a USB device id. */
std::vector<Entity> listUsbSerialPorts();

/* The virtual ports of a text of "<n>=<path>[@<VID>:<PID>]" entries separated by ';' (vendor and
 * product default to 1D6B:0008). Only ports whose path exists are reported, so removing the path
 * unplugs the port. On Windows the path is a port name such as COM7, which exists while the system
 * has a device of that name. Malformed entries are skipped and, when malformed is given, appended to it. */
std::vector<Entity> parseVirtualPorts(std::string_view text, std::vector<std::string>* malformed = nullptr);

} // namespace platform::pnp
