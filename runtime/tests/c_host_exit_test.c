/*
 * A C host of the runtime DLL that starts the serial link and ends without
 * freeHMDDevices: the process must still end (the test's time-out catches a hang
 * at exit), and the public header must serve a C compiler.
 */
#include <orvix.h>

#include <stdio.h>

int
main(void) {
    const int result = initHMDDevices(); /* no headset: -1, and the link goes on scanning */
    printf("version %d, initHMDDevices %d, %u headset(s)\n", getVersion(), result, getHMDDeviceCount());
    return result == -1 && getHMDDeviceCount() == 0 ? 0 : 1;
}
