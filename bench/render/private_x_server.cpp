/*
 * Starting Xvfb: it writes its display number to the descriptor given with
 * -displayfd once it accepts connections.
 */
#include "private_x_server.h"

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

PrivateXServer::PrivateXServer() {
    // A non-empty DISPLAY returns at once, leaving pid_ and numberPipe_ at -1, so the destructor
    // does nothing.
    const char* display = std::getenv("DISPLAY");
    if (display && *display) {
        return;
    }
    int fds[2];
    if (pipe(fds) != 0) {
        std::perror("pipe");
        std::exit(1);
    }
    pid_ = fork();
    // Xvfb gets the pipe's write end through -displayfd. execlp returns only on failure, and _exit
    // then skips the parent's exit handlers in the child.
    if (pid_ == 0) {
        close(fds[0]);
        const std::string fd = std::to_string(fds[1]);
        execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "6400x2560x24", "-nolisten", "tcp",
               "+extension", "GLX", "+extension", "RANDR", static_cast<char*>(nullptr));
        std::perror("Xvfb");
        _exit(127);
    }
    // Once the parent closes its write end, a child that dies before writing leaves the read at
    // end of file, which counts as not started.
    close(fds[1]);
    pollfd ready{fds[0], POLLIN, 0};
    char number[16] = {};
    if (pid_ < 0 || poll(&ready, 1, 10000) != 1 || read(fds[0], number, sizeof number - 1) <= 0) {
        std::fprintf(stderr, "bench: Xvfb did not start\n");
        std::exit(1);
    }
    numberPipe_ = fds[0];
    char name[24];
    // The display number read from the pipe becomes ":N".
    std::snprintf(name, sizeof name, ":%ld", std::strtol(number, nullptr, 10));
    setenv("DISPLAY", name, 1);
}

PrivateXServer::~PrivateXServer() {
    if (pid_ > 0) {
        kill(pid_, SIGTERM);
        waitpid(pid_, nullptr, 0);
    }
    if (numberPipe_ >= 0) {
        close(numberPipe_);
    }
}
