// sonivale-efx: inspects, creates and round-trips effect preset banks.
//   tree FILE | show FILE PRESET | new FILE [--defaults] | resave IN OUT
#include "efx_tool_commands.h"

#include <cstdio>
#include <cstring>
#include <string>

namespace {

int
Usage() {
    std::fprintf(stderr, "usage: sonivale-efx tree FILE\n"
                         "       sonivale-efx show FILE PRESET\n"
                         "       sonivale-efx new FILE [--defaults]\n"
                         "       sonivale-efx resave IN OUT\n"
                         "PRESET is the path of names from the effect down, joined with '/'.\n");
    // Exit status 2 marks wrong usage, which keeps it apart from status 1, returned by a failed
    // command.
    return 2;
}

} // namespace

int
main(int argc, char** argv) {
    if (argc < 2) {
        return Usage();
    }
    const std::string command = argv[1];
    std::string error;
    int status = -1;
    // Each command is accepted only with its exact argument count; anything else prints the usage
    // text.
    if (command == "tree" && argc == 3) {
        status = sonivale::tool::PrintTree(argv[2], error);
    } else if (command == "show" && argc == 4) {
        status = sonivale::tool::ShowPreset(argv[2], argv[3], error);
    } else if (command == "new" && (argc == 3 || (argc == 4 && std::strcmp(argv[3], "--defaults") == 0))) {
        status = sonivale::tool::NewBank(argv[2], argc == 4, error);
    } else if (command == "resave" && argc == 4) {
        status = sonivale::tool::Resave(argv[2], argv[3], error);
    } else {
        return Usage();
    }
    // The commands set error only when they fail, so it is printed only for a nonzero status.
    if (status != 0) {
        std::fprintf(stderr, "sonivale-efx: %s\n", error.c_str());
    }
    return status;
}
