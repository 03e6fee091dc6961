/* Merges the discovery sources. */
#include "pnp.h"

#include <cstdlib>

namespace platform::pnp {

// The udev ports come first; virtual ports from TETHRA_PORTS follow, and only those whose path
// exists.
std::vector<Entity>
listEntities() {
    std::vector<Entity> entities = listUdevSerialPorts();
    if (const char* ports = std::getenv("TETHRA_PORTS")) {
        for (Entity& entity : parseVirtualPorts(ports))
            entities.push_back(std::move(entity));
    }
    return entities;
}

} // namespace platform::pnp
