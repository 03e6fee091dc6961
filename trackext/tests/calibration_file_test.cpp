/*
 * The calibration file: exact bytes, where it lives, and files that are missing,
 * short, longer or garbled.
 */
#include "calibration_file.h"
#include "temp_folder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <sstream>

namespace {

using namespace orvixt;
using orvixt_test::TempFolder;

std::string
bytesOf(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

std::string
floatBytes(std::initializer_list<float> values) {
    // Appends each float's raw bytes in host order, the layout the file is expected to hold.
    std::string bytes;
    for (float v : values)
        bytes.append(reinterpret_cast<const char*>(&v), sizeof v); // the test machine is little-endian
    return bytes;
}

TEST(CalibrationFile, LivesUnderTheDataFolderWhichIsCreated) {
    TempFolder folder;
    // The override changes the whole process's environment, so it is unset again at the end of the
    // test.
    setenv("ORVIXT_DATA_DIR", (folder.path() / "data").c_str(), 1);
    const auto path = calibrationFilePath();
    // The file is "cal" inside "kyv" under the data folder, and asking for the path creates that
    // parent.
    EXPECT_EQ(path, folder.path() / "data/kyv/cal");
    EXPECT_TRUE(std::filesystem::is_directory(folder.path() / "data/kyv"));
    unsetenv("ORVIXT_DATA_DIR");
}

TEST(CalibrationFile, SixteenRawBytesWrittenAndReadUnchanged) {
    TempFolder folder;
    const auto path = folder.path() / "cal";
    // 0x0A and 0x1A bytes are stored as they are.
    float awkward;
    // These bytes go into one float to check that the write and read paths keep every byte as it
    // is.
    const unsigned char pattern[4] = {0x0A, 0x1A, 0x0D, 0x3F};
    std::memcpy(&awkward, pattern, 4);
    const std::array<float, 4> values{0.25f, awkward, -3.5f, 0.0f};
    ASSERT_TRUE(writeCalibrationFile(path, values));
    EXPECT_EQ(bytesOf(path), floatBytes({0.25f, awkward, -3.5f, 0.0f}));
    EXPECT_EQ(readCalibrationFile(path), values);

    // A second write replaces the first and leaves no other file behind.
    ASSERT_TRUE(writeCalibrationFile(path, {1, 2, 3, 4}));
    EXPECT_EQ(readCalibrationFile(path), (std::array<float, 4>{1, 2, 3, 4}));
    // A single entry shows the replacing write left no temporary or backup file beside it.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.path()), {}), 1);
}

TEST(CalibrationFile, UnusableFilesReadAsAbsent) {
    TempFolder folder;
    EXPECT_FALSE(readCalibrationFile(folder.path() / "missing"));
    EXPECT_FALSE(readCalibrationFile(folder.write("empty", "")));
    // Twelve bytes, short of the sixteen needed for four floats.
    EXPECT_FALSE(readCalibrationFile(folder.write("short", floatBytes({1, 2, 3}))));
    // A non-finite value anywhere rejects the whole file.
    EXPECT_FALSE(readCalibrationFile(folder.write("nan", floatBytes({1, NAN, 3, 4}))));
    EXPECT_FALSE(readCalibrationFile(folder.write("inf", floatBytes({1, 2, 3, INFINITY}))));
    EXPECT_FALSE(readCalibrationFile(folder.path())); // a folder

    // Bytes after the sixteenth are ignored.
    std::string longer = floatBytes({1, 2, 3, 4});
    // One mebibyte of trailing bytes, still ignored.
    longer.append(1 << 20, 'x');
    EXPECT_EQ(readCalibrationFile(folder.write("long", longer)), (std::array<float, 4>{1, 2, 3, 4}));
}

TEST(CalibrationFile, AWriteThatCannotHappenReportsFalse) {
    TempFolder folder;
    // The write does not create a missing parent folder.
    EXPECT_FALSE(writeCalibrationFile(folder.path() / "missing/cal", {1, 2, 3, 4}));
    std::filesystem::create_directories(folder.path() / "dir/cal/inner");
    // The target is an existing directory that is not empty, so it cannot be replaced.
    EXPECT_FALSE(writeCalibrationFile(folder.path() / "dir/cal", {1, 2, 3, 4}));
    // Still a single entry: the failed write left nothing else in the folder.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.path() / "dir"), {}), 1);
}

} // namespace
