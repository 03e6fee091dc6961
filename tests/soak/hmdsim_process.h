/*
 * hmdsim as a separate process, the way a user runs it beside a host: started
 * with a symbolic link for its port, driven by control commands on its
 * standard input, asked to quit at the end.
 */
#pragma once

#include <string>
#include <vector>

#include <sys/types.h>

class HmdsimProcess {
public:
    /* Starts program with arguments and waits for the port path it prints first. Throws
     * std::runtime_error when it cannot start or prints nothing. */
    HmdsimProcess(const std::string& program, const std::vector<std::string>& arguments);
    ~HmdsimProcess();
    HmdsimProcess(const HmdsimProcess&) = delete;
    HmdsimProcess& operator=(const HmdsimProcess&) = delete;

    /* Sends one control command ("hangup", "plugin", "fault noreply", ...). */
    void command(const std::string& line);
    /* Returns once every command sent before has taken effect (false after 5 s without an answer). */
    bool sync();

private:
    pid_t pid_ = -1;
    int input_ = -1;  // its standard input
    int output_ = -1; // its standard output
};
