/*
 * An X server of the benchmark's own (Xvfb with GLX), started when no display
 * is set, so the benchmark runs the same from a terminal, CI or `./x bench`.
 */
#pragma once

#include <sys/types.h>

class PrivateXServer {
public:
    /* When DISPLAY is empty, starts Xvfb with a 6400 x 2560 screen and sets DISPLAY to it;
     * exits the program when it does not come up within 10 s. */
    PrivateXServer();
    /* Stops the server it started. */
    ~PrivateXServer();
    PrivateXServer(const PrivateXServer&) = delete;
    PrivateXServer& operator=(const PrivateXServer&) = delete;

private:
    pid_t pid_ = -1;
    // Read end of the display number pipe, open while the server runs: Xvfb writes the number
    // again each time it resets (when its last client leaves) and stops when it cannot.
    int numberPipe_ = -1;
};
