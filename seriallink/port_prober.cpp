/*
 * Finds the serial ports of headsets by matching plug-and-play entities against VID/PID pairs.
 * listHeadsetPortEntities gathers the USB serial ports plus virtual ones from TETHRA_PORTS.
 * FindPorts turns matches into COM numbers and node strings up to a caller's capacity, while
 * counting every match. PortProber::probe calls its lister and repeats FindPorts with doubled
 * buffers until every match fits, then pairs the numbers with the nodes.
 */
#include "port_prober.h"

#include "diagnostics.h"

#include <cstdlib>
#include <cstring>
#include <mutex>
#include <set>

namespace tethra {

namespace {

constexpr size_t kInitialPortCapacity = 32;

// Compares `expected` over its own length (at most 9 bytes, NUL-terminated) with text at `at`.
bool
startsWith(const std::string& text, size_t at, const char (&expected)[9]) {
    // strnlen stops at 9, so an unterminated field is compared in full without reading past the
    // array.
    const size_t length = strnlen(expected, sizeof expected);
    return text.compare(at, length, expected, length) == 0;
}

// Scans run every second: each bad entry is said once, not once a second.
void
reportMalformedOnce(const std::vector<std::string>& entries) {
    static std::mutex mutex;
    // The set is process-wide and is touched only under the mutex. The lock is released before
    // diagnose, so logging runs unlocked.
    static std::set<std::string, std::less<>> reported;
    for (const std::string& entry : entries) {
        {
            std::lock_guard lock(mutex);
            // insert returns false for an entry already reported, so that entry is skipped.
            if (!reported.insert(entry).second)
                continue;
        }
        diagnose(Diagnostic::VirtualPortMalformed,
                 "ignoring malformed entry \"" + entry + "\" (expected <n>=<path>[@<VID>:<PID>])");
    }
}

} // namespace

std::vector<platform::pnp::Entity>
listHeadsetPortEntities() {
    std::vector<platform::pnp::Entity> entities = platform::pnp::listUsbSerialPorts();
    if (const char* ports = std::getenv("TETHRA_PORTS")) {
        std::vector<std::string> malformed;
        for (platform::pnp::Entity& entity : platform::pnp::parseVirtualPorts(ports, &malformed))
            entities.push_back(std::move(entity));
        reportMalformedOnce(malformed);
    }
    return entities;
}

size_t
FindPorts(const std::vector<platform::pnp::Entity>& entities,
          const vid_pid_pair_t* pairs,
          size_t pairCount,
          int* ports,
          size_t capacity,
          std::vector<std::string>* nodes) {
    size_t count = 0;
    // nodes is resized and blanked on every call, so slots past the count stay empty strings.
    if (nodes)
        nodes->assign(capacity, std::string());
    for (const platform::pnp::Entity& entity : entities) {
        const size_t com = entity.name.find("(COM");
        const size_t vid = entity.deviceId.find("VID_");
        const size_t pid = entity.deviceId.find("PID_");
        // An entity needs "(COM" in its name and both "VID_" and "PID_" in its device id.
        if (com == std::string::npos || vid == std::string::npos || pid == std::string::npos)
            continue;
        for (size_t p = 0; p < pairCount; ++p) {
            // The comparison starts at the "V" of "VID_" (and the "P" of "PID_"), so a pair's
            // fields must carry those prefixes. The first matching pair wins.
            if (!startsWith(entity.deviceId, vid, pairs[p].vid) ||
                !startsWith(entity.deviceId, pid, pairs[p].pid))
                continue;
            // The count grows for every match, even past capacity, so the result tells the caller
            // how many slots it needs.
            ++count;
            // The token between "(" and ")" is "COM<n>"; the number is read as atoi reads it.
            const size_t tokenStart = com + 1;
            const size_t tokenEnd = entity.name.find(')', tokenStart);
            const std::string token = entity.name.substr(tokenStart, tokenEnd - tokenStart);
            if (count <= capacity) {
                // Skipping the three letters of "COM" leaves the digits: "COM12" gives 12.
                ports[count - 1] = std::atoi(token.c_str() + 3);
                if (nodes)
                    (*nodes)[count - 1] = entity.node;
            }
            break;
        }
    }
    return count;
}

std::vector<FoundPort>
PortProber::probe(const std::vector<vid_pid_pair_t>& pairs) const {
    const std::vector<platform::pnp::Entity> entities = lister_();
    std::vector<int> ports(kInitialPortCapacity, 0);
    std::vector<std::string> nodes;
    size_t found = FindPorts(entities, pairs.data(), pairs.size(), ports.data(), ports.size(), &nodes);
    // With 40 matches, the first pass returns 40, which is more than 32, and the second pass with
    // 64 slots fits. The entity list is reused, so the count stays the same between passes.
    while (found > ports.size()) {
        ports.assign(ports.size() * 2, 0);
        found = FindPorts(entities, pairs.data(), pairs.size(), ports.data(), ports.size(), &nodes);
    }
    std::vector<FoundPort> result;
    result.reserve(found);
    for (size_t i = 0; i < found; ++i)
        result.push_back({ports[i], nodes[i]});
    return result;
}

} // namespace tethra
