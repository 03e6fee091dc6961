/* The tethra tool as a user runs it: device ids it must refuse before it talks to any headset. */
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <sys/wait.h>

namespace {

struct ToolRun {
    int status;
    std::string output;
};

// Runs the tool with no headsets reachable and returns its exit status and everything it printed.
ToolRun
runTool(const std::string& arguments) {
    const std::string command = "TETHRA_PORTS= " TETHRA_TOOL_PATH " " + arguments + " 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe)
        return {-1, ""};
    std::string output;
    char buffer[256];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0)
        output.append(buffer, n);
    const int status = pclose(pipe);
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, output};
}

TEST(TethraTool, IdsOutsideTheIntRangeOrNotNumbersAreRefused) {
    const struct {
        const char* arguments;
        const char* text;
    } cases[] = {
        {"imu 99999999999999 1", "99999999999999"},
        {"ident 2147483648", "2147483648"},
        {"send -2147483649 IDENT", "-2147483649"},
        {"ident 5x", "5x"},
        {"imu COM5 1", "COM5"},
    };
    for (const auto& c : cases) {
        const ToolRun run = runTool(c.arguments);
        EXPECT_EQ(run.status, 2) << c.arguments << "\n" << run.output;
        EXPECT_NE(run.output.find(std::string("tethra: not a device id: ") + c.text), std::string::npos)
            << c.arguments << "\n"
            << run.output;
        EXPECT_EQ(run.output.find("COM2764"), std::string::npos) << run.output; // no wrapped id
    }
}

TEST(TethraTool, IdsInsideTheRangeReachTheLink) {
    // No headset has these ids, so the request fails as a missing headset, not as a bad argument.
    for (const char* arguments : {"ident 2147483647", "ident -5"}) {
        const ToolRun run = runTool(arguments);
        EXPECT_EQ(run.status, 1) << arguments << "\n" << run.output;
        EXPECT_NE(run.output.find("no identity reply"), std::string::npos) << run.output;
    }
}

} // namespace
