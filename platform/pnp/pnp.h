/*
 * The list of Plug and Play entities that headset discovery reads: for each
 * serial port, a display name of the form "... (COM<n>)", a device id of the form
 * "USB\VID_xxxx&PID_xxxx\...", and the node to open for it.
 *
 * Two sources, both asked on every listing: USB serial ports from udev
 * (/dev/ttyACM<n> gives COM<n>), and the virtual ports named in TETHRA_PORTS
 * (for example a simulator's pty). Safe to call from any thread.
 */
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace platform::pnp {

struct Entity {
    std::string name;     // "USB Serial Device (COM5)"
    std::string deviceId; // "USB\VID_1D6B&PID_0008\0001"
    std::string path;     // the node to open, "/dev/ttyACM5"
};

/* All entities of every source: udev first, then TETHRA_PORTS. */
std::vector<Entity> listEntities();

/* USB serial ports known to udev (those with a USB device parent named ttyACM<n>). */
std::vector<Entity> listUdevSerialPorts();

/* The virtual ports of a TETHRA_PORTS text: "<n>=<path>[@<VID>:<PID>]" entries separated by ';'.
 * Only ports whose path exists are reported, so removing the path unplugs the port.
 * Malformed entries are skipped with a diagnostic on the standard error stream. */
std::vector<Entity> parseVirtualPorts(std::string_view text);

} // namespace platform::pnp
