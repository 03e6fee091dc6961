/*
 * Runs hmdsim as a child process whose standard input and output are pipes, and waits until it
 * prints its port path. After that, commands are sent to it as newline-ended lines. sync sends
 * "sync" and reads output until that word comes back on a line of its own. The destructor sends
 * "quit", waits up to 2 s for the child to exit, kills and reaps it if it has not, and then closes
 * both pipe ends.
 */
#include "hmdsim_process.h"

#include "orvix_testing/wait_for.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <stdexcept>

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

HmdsimProcess::HmdsimProcess(const std::string& program, const std::vector<std::string>& arguments) {
    int toChild[2], fromChild[2];
    // With O_CLOEXEC no other pipe end reaches the child; dup2 onto descriptors 0 and 1 clears
    // that flag, so the child keeps its standard input and output.
    if (::pipe2(toChild, O_CLOEXEC) != 0 || ::pipe2(fromChild, O_CLOEXEC) != 0)
        throw std::runtime_error(std::string("pipe: ") + std::strerror(errno));
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, toChild[0], STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&actions, fromChild[1], STDOUT_FILENO);
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    // posix_spawn returns an error number instead of setting errno, hence strerror(spawned).
    const int spawned = posix_spawn(&pid_, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(toChild[0]);
    ::close(fromChild[1]);
    // The parent keeps only the write end of the child's input and the read end of its output, so
    // end of file shows once the child exits.
    input_ = toChild[1];
    output_ = fromChild[0];
    if (spawned != 0) {
        pid_ = -1;
        throw std::runtime_error(std::string("cannot start ") + program + ": " + std::strerror(spawned));
    }
    // The first line is the port's path: the port exists once it has been printed.
    std::string line;
    char byte;
    pollfd ready{output_, POLLIN, 0};
    // One byte is read at a time so nothing past the first line is taken from the pipe; each byte
    // may wait up to 5 s, and the loop also stops at end of file or on a read error.
    while (line.find('\n') == std::string::npos && ::poll(&ready, 1, 5000) > 0 &&
           ::read(output_, &byte, 1) == 1)
        line += byte;
    if (line.find('\n') == std::string::npos)
        throw std::runtime_error(program + " printed no port");
}

HmdsimProcess::~HmdsimProcess() {
    if (pid_ > 0) {
        command("quit");
        // It stops within a poll period; a stuck one is ended rather than waited for.
        int status = 0;
        // With WNOHANG, waitpid returns 0 while the child runs and a nonzero value once it is
        // reaped or on error; either ends the wait.
        const bool ended = orvix_testing::waitFor([&] { return ::waitpid(pid_, &status, WNOHANG) != 0; },
                                                  std::chrono::seconds(2));
        if (!ended) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, &status, 0);
        }
    }
    if (input_ >= 0)
        ::close(input_);
    if (output_ >= 0)
        ::close(output_);
}

bool
HmdsimProcess::sync() {
    command("sync");
    // Lines before the answer (the paths "plugin" prints) are passed over.
    std::string line;
    char byte;
    pollfd ready{output_, POLLIN, 0};
    while (::poll(&ready, 1, 5000) > 0 && ::read(output_, &byte, 1) == 1) {
        if (byte != '\n') {
            line += byte;
            continue;
        }
        // Only a whole line "sync" counts as the answer; partial lines are cleared at each
        // newline.
        if (line == "sync")
            return true;
        line.clear();
    }
    return false;
}

void
HmdsimProcess::command(const std::string& line) {
    // Each command is one newline-ended line; a short or failed write goes unreported.
    const std::string text = line + "\n";
    (void)!::write(input_, text.data(), text.size());
}
