/* A C host of the tracking extension: the header must be plain C, and the
 * installed library must find the simulated VR runtime installed beside it. */
#define _GNU_SOURCE
#include <orvixt.h>

#include <math.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

int
main(void) {
    if (strcmp(get_version(), "v1.17, ovr 1.07") != 0)
        return 1;
    char folder[] = "/tmp/orvixt-host-XXXXXX";
    if (!mkdtemp(folder))
        return 1;
    char scene[64];
    snprintf(scene, sizeof scene, "%s/scene.json", folder);
    FILE* file = fopen(scene, "w");
    if (!file)
        return 1;
    fputs("{ \"devices\": [ { \"index\": 1, \"class\": 3, \"position\": [0, 0, 0] } ] }", file);
    fclose(file);
    setenv("ORVIXT_VR_SCENE", scene, 1);
    setenv("ORVIXT_DATA_DIR", folder, 1);
    unsetenv("ORVIXT_VR_RUNTIME");

    float pose[7] = {0};
    const bool started = init();
    get_data(pose);
    char command[96];
    snprintf(command, sizeof command, "rm -rf %s", folder);
    if (system(command) != 0 || !started || fabsf(pose[1] - 0.08f) > 1e-5f || fabsf(pose[2] - 0.07f) > 1e-5f)
        return 1;
    printf("orvixt C host: eye centre %.5f %.5f %.5f\n", pose[0], pose[1], pose[2]);
    return 0;
}
