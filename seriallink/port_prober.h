/*
 * Headset discovery: which Plug and Play entities are headset ports, and their
 * device ids. An entity is a headset port when its name contains "(COM" and the
 * texts at the first "VID_" and "PID_" of its device id begin with one of the
 * caller's vendor/product pairs (case-sensitive); the device id is the number
 * after "COM" in its name, read as atoi reads it.
 */
#pragma once

#include "pnp.h"
#include "tethra.h"

#include <functional>
#include <string>
#include <vector>

namespace tethra {

using EntityLister = std::function<std::vector<platform::pnp::Entity>()>;

/* The entities the link looks at: udev's USB serial ports, then the virtual ports named in
 * TETHRA_PORTS. Each malformed TETHRA_PORTS entry is reported once per process. */
std::vector<platform::pnp::Entity> listHeadsetPortEntities();

/* Counts the entities that are headset ports for one of the pairs, and stores the device ids of the
 * first `capacity` of them in ports (and their nodes in nodes, if given). Returns the count, which
 * may exceed capacity. */
size_t FindPorts(const std::vector<platform::pnp::Entity>& entities,
                 const vid_pid_pair_t* pairs,
                 size_t pairCount,
                 int* ports,
                 size_t capacity,
                 std::vector<std::string>* nodes = nullptr);

struct FoundPort {
    int id;
    std::string node;
};

class PortProber {
public:
    explicit PortProber(EntityLister lister = listHeadsetPortEntities) : lister_(std::move(lister)) {}

    /* Every headset port for one of the pairs, in the lister's order. Called from one thread at a time;
     * throws what the lister throws. */
    std::vector<FoundPort> probe(const std::vector<vid_pid_pair_t>& pairs) const;

private:
    EntityLister lister_;
};

} // namespace tethra
