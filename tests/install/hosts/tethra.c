/* A C host of the flat interface: the header must be plain C. */
#include <tethra.h>

#include <stdio.h>
#include <string.h>

int
main(void) {
    char text[64];
    if (!Test(3, "three", text, sizeof text) || strcmp(text, "you gave me number: 3, string: three") != 0)
        return 1;
    if (TestSimple(40, 2) != 42)
        return 1;
    /* No headset here: nothing is registered. */
    vid_pid_pair_t pairs[1] = {{"VID_1D6B", "PID_0008"}};
    Init(pairs, 1, NULL, NULL, NULL);
    const size_t count = GetIds(NULL, 0);
    Deinit();
    printf("tethra C host: %zu headsets\n", count);
    return 0;
}
