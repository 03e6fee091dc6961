// A C++ host of the namespaced interface.
#include <tethra.h>

#include <cstdio>

int
main() {
    std::vector<int> ids;
    Tethra::GetIds(ids);
    const vid_pid_pair_t pairs[] = {{"VID_1D6B", "PID_0008"}};
    Tethra::Init(pairs, 1, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
    Tethra::Ident ident;
    const bool found = Tethra::GetIdent(5, ident); // no such device: false at once
    Deinit();
    std::printf("tethra C++ host: ident %s\n", found ? "found" : "not found");
    return found ? 1 : 0;
}
