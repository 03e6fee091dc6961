// sonivale-efx as a user runs it: output formats, the defaults bank, round trips and failures.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace {

namespace fs = std::filesystem;

// Exit code and combined output of one run of the tool; status is -1 when the tool did not exit
// normally.
struct ToolRun {
    int status = -1;
    std::string output; // standard output and error together
};

// The command goes through the shell, with the arguments appended as given. Callers therefore
// quote anything with spaces, as the show cases do with single quotes. Appending "2>&1" merges
// error output into the captured text.
ToolRun
Tool(const std::string& arguments) {
    ToolRun run;
    const std::string command = std::string(SONIVALE_EFX_PROGRAM) + " " + arguments + " 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    char buffer[4096];
    std::size_t n;
    while ((n = std::fread(buffer, 1, sizeof(buffer), pipe)) > 0) {
        run.output.append(buffer, n);
    }
    const int status = pclose(pipe);
    // A run ended by a signal counts as -1, so it never matches an expected exit code of 0.
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

std::string
ReadAll(const fs::path& path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// Each test gets a directory named after the process id under the temp directory, removed with its
// contents after the test.
class EfxToolTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() / ("sonivale-efx-test-" + std::to_string(getpid()));
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }
    std::string Path(const char* name) const { return (dir / name).string(); }

    fs::path dir;
};

TEST_F(EfxToolTest, NewTreeShowResave) {
    ASSERT_EQ(Tool("new " + Path("empty.efx")).status, 0);
    const ToolRun tree = Tool("tree " + Path("empty.efx"));
    ASSERT_EQ(tree.status, 0) << tree.output;
    // Only the text before the Compressor line is compared: the header line and the first two
    // effects, in order.
    EXPECT_EQ(tree.output.substr(0, tree.output.find("  effect Compressor")),
              "file " + Path("empty.efx") + "\n  effect EAX Reverb\n  effect (generic) Reverb\n");

    const ToolRun made = Tool("new " + Path("defaults.efx") + " --defaults");
    ASSERT_EQ(made.status, 0) << made.output;
    const ToolRun full = Tool("tree " + Path("defaults.efx"));
    EXPECT_NE(full.output.find("  effect EAX Reverb\n    preset my_EAX_Reverb_Preset (edit me)\n"),
              std::string::npos)
        << full.output;
    EXPECT_NE(full.output.find("    preset my_Ring_Modulator_Preset (edit me)\n"), std::string::npos);

    const ToolRun shown =
        Tool("show " + Path("defaults.efx") + " 'EAX Reverb/my_EAX_Reverb_Preset (edit me)'");
    ASSERT_EQ(shown.status, 0) << shown.output;
    EXPECT_NE(shown.output.find("AL_EAXREVERB_GAIN=0.32025802\n"), std::string::npos) << shown.output;
    EXPECT_NE(shown.output.find("AL_EAXREVERB_REFLECTIONS_PAN=[0, 0, 0]\n"), std::string::npos);
    EXPECT_NE(shown.output.find("AL_EAXREVERB_DECAY_HFLIMIT=1\n"), std::string::npos);
    // The exact line count catches both extra and missing lines in the shown preset.
    EXPECT_EQ(std::count(shown.output.begin(), shown.output.end(), '\n'), 23);

    ASSERT_EQ(Tool("resave " + Path("defaults.efx") + " " + Path("again.efx")).status, 0);
    // A file written by new, read and written again, must come out byte for byte the same.
    EXPECT_EQ(ReadAll(dir / "defaults.efx"), ReadAll(dir / "again.efx"));
}

TEST_F(EfxToolTest, FailuresSayWhatAndExitNonZero) {
    std::ofstream(dir / "garbage.efx") << "RIFF\x10\0\0\0WAVEjunk";
    // The std::string of length 12 keeps the NUL bytes; its RIFF size of 0xff claims far more than
    // the 4 bytes that follow.
    std::ofstream(dir / "cut.efx", std::ios::binary) << std::string("RIFF\xff\0\0\0efx ", 12);
    ASSERT_EQ(Tool("new " + Path("bank.efx")).status, 0);
    struct Case {
        std::string arguments;
        std::string says;
    };
    const Case cases[] = {
        {"tree " + Path("missing.efx"), "cannot open"},
        {"tree " + Path("garbage.efx"), "not an effect file"},
        {"resave " + Path("cut.efx") + " " + Path("out.efx"), "cut short"},
        {"show " + Path("bank.efx") + " 'EAX Reverb/nothing'", "no preset 'EAX Reverb/nothing'"},
        {"new " + Path("no/such/dir.efx"), "cannot open"},
        {"frobnicate", "usage:"},
    };
    for (const Case& c : cases) {
        const ToolRun run = Tool(c.arguments);
        EXPECT_NE(run.status, 0) << c.arguments;
        EXPECT_NE(run.output.find(c.says), std::string::npos) << c.arguments << ": " << run.output;
    }
    // The resave that failed on the cut file must not leave an output file behind.
    EXPECT_FALSE(fs::exists(dir / "out.efx"));
}

} // namespace
