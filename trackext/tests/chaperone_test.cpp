/*
 * The chaperone scan and the play area: SteamVR's layout, the frame the corners
 * are placed in, and files that are truncated, garbled or huge.
 */
#include "chaperone_scan.h"
#include "play_area.h"
#include "temp_folder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

namespace {

using namespace orvixt;
using orvixt_test::kTwoWallChaperone;
using orvixt_test::TempFolder;

TEST(ChaperoneScan, TwoWallsOfFourCornersGiveEightCornersInFileOrder) {
    const auto scan = scanChaperone(kTwoWallChaperone);
    EXPECT_TRUE(scan.hasBounds);
    ASSERT_EQ(scan.corners.size(), 8u);
    // The first corner of the second wall has its own x and y.
    EXPECT_FLOAT_EQ(scan.corners[4].x, 1.5f);
    EXPECT_FLOAT_EQ(scan.corners[4].y, 0.0f);
    EXPECT_FLOAT_EQ(scan.corners[4].z, -1.0f);
    EXPECT_FLOAT_EQ(scan.corners[6].y, 2.43f);
    EXPECT_FLOAT_EQ(scan.corners[7].z, 1.0f);
    ASSERT_TRUE(scan.yaw);
    EXPECT_EQ(*scan.yaw, 0.0f); // the standing yaw, not the seated one before it
}

TEST(ChaperoneScan, StandingTranslationYawAndCompactLayout) {
    const auto scan = scanChaperone(R"({"collision_bounds":[[[1,2,3]]],"seated":{"yaw":7},)"
                                    R"("standing":{"translation":[0.5,-1,2.25],"yaw":0.75}})");
    ASSERT_EQ(scan.corners.size(), 1u);
    EXPECT_FLOAT_EQ(scan.corners[0].z, 3.0f);
    EXPECT_FLOAT_EQ(scan.standing.x, 0.5f);
    EXPECT_FLOAT_EQ(scan.standing.y, -1.0f);
    EXPECT_FLOAT_EQ(scan.standing.z, 2.25f);
    ASSERT_TRUE(scan.yaw);
    EXPECT_FLOAT_EQ(*scan.yaw, 0.75f);

    const auto bare = scanChaperone(R"({ "collision_bounds" : [ [ [ 1, 2, 3 ] ] ] })");
    EXPECT_FLOAT_EQ(bare.standing.x, 0.0f);
    EXPECT_FALSE(bare.yaw);
}

TEST(ChaperoneScan, PlacingCorners) {
    // No standing translation, yaw 0 and no calibration: z is mirrored.
    auto placed = placeCorners({{1, 2, 3}}, {}, 0.0f, {});
    EXPECT_FLOAT_EQ(placed[0].x, 1.0f);
    EXPECT_FLOAT_EQ(placed[0].y, 2.0f);
    EXPECT_FLOAT_EQ(placed[0].z, -3.0f);

    // A quarter-turn yaw takes (1, 0, 0) to about (0, 0, 1).
    placed = placeCorners({{1, 0, 0}}, {}, kQuarterTurn, {});
    EXPECT_NEAR(placed[0].x, 0.0f, 1e-6);
    EXPECT_NEAR(placed[0].z, 1.0f, 1e-6);

    // The standing translation and the calibration offset are taken off.
    placed = placeCorners({{1, 2, 3}}, {0.5f, 0.25f, 1.0f}, 0.0f, {0.1f, 0.2f, 0.3f});
    EXPECT_NEAR(placed[0].x, 1 - 0.5f - 0.1f, 1e-6);
    EXPECT_NEAR(placed[0].y, 2 - 0.25f - 0.2f, 1e-6);
    EXPECT_NEAR(placed[0].z, -(3 - 1.0f - 0.3f), 1e-6);
}

TEST(ChaperoneScan, FilesWithoutWallsOrWithUnusableNumbers) {
    const auto none = scanChaperone(R"({ "universes" : [ ] })");
    EXPECT_FALSE(none.hasBounds);
    EXPECT_TRUE(none.corners.empty());
    EXPECT_FALSE(scanChaperone("").hasBounds);
    EXPECT_TRUE(scanChaperone(R"({ "collision_bounds" : [ ] })").corners.empty());

    const char* unusable[] = {
        R"({ "collision_bounds" : [ [ [ 1, x, 3 ] ] ] })",     // not a number
        R"({ "collision_bounds" : [ [ [ 1, 2, 1e999 ] ] ] })", // beyond the float range
        R"({ "collision_bounds" : [ [ [ 1, nan, 3 ] ] ] })",   // not finite
        R"({ "collision_bounds" : [ [ [ 1, 2, inf ] ] ] })",
        R"({ "collision_bounds" : [ [ [ ] ] ] })",           // an empty corner
        R"({ "collision_bounds" : [ [ [ 1, 2, 3 ], [ 4, 5)", // truncated
        R"({ "collision_bounds" : [ [ [ 1, 2, 3 ] ] ], "standing" : { "translation" : [ 1, 2)",
        R"({ "collision_bounds" : [ [ [ 1, 2, 3 ] ] ], "standing" : { "translation" : [ a ] } })",
        R"({ "collision_bounds" : [ [ [ 1, 2, 3 ] ] ], "standing" : { "yaw" : } })",
    };
    for (const char* text : unusable)
        EXPECT_THROW(scanChaperone(text), ChaperoneError) << text;

    // Trailing text after a number is tolerated as the text-to-float reading does; numbers after
    // the third of a triple are read but dropped, also the last one before the closing bracket.
    const auto lenient = scanChaperone(R"({ "collision_bounds" : [ [ [ 1, 2, 3, 4 ], [ 5m, 6, 7 ],
        [ 1, 2, 3, 4, 5, 6, 7 ] ] ], "standing" : { "translation" : [ 0.5, 0.25, 2, 9 ] } })");
    ASSERT_EQ(lenient.corners.size(), 3u);
    EXPECT_FLOAT_EQ(lenient.corners[0].z, 3.0f);
    EXPECT_FLOAT_EQ(lenient.corners[1].x, 5.0f);
    EXPECT_EQ(lenient.corners[2].x, 1.0f);
    EXPECT_EQ(lenient.corners[2].y, 2.0f);
    EXPECT_EQ(lenient.corners[2].z, 3.0f);
    EXPECT_EQ(lenient.standing.z, 2.0f);
    EXPECT_THROW(scanChaperone(R"({ "collision_bounds" : [ [ [ 1, 2, 3, x ] ] ] })"), ChaperoneError);
}

TEST(ChaperoneScan, MutatedFilesNeverCrashAndGiveFiniteCorners) {
    // A fixed seed: the same few thousand byte-level mutations of a real file every run.
    std::mt19937 random(20240601);
    const std::string original = kTwoWallChaperone;
    const std::string alphabet = "[],:\"{} \n0123456789.-eE+xn";
    for (int round = 0; round < 3000; ++round) {
        std::string text = original;
        const int edits = 1 + int(random() % 8);
        for (int e = 0; e < edits && !text.empty(); ++e) {
            const size_t at = random() % text.size();
            switch (random() % 4) {
            case 0:
                text[at] = alphabet[random() % alphabet.size()];
                break;
            case 1:
                text.erase(at, 1 + random() % 16);
                break;
            case 2:
                text.insert(at, 1, alphabet[random() % alphabet.size()]);
                break;
            default:
                text.resize(at); // truncated
                break;
            }
        }
        try {
            for (const Vec3& c : scanChaperone(text).corners)
                ASSERT_TRUE(std::isfinite(c.x) && std::isfinite(c.y) && std::isfinite(c.z)) << text;
        } catch (const ChaperoneError&) {
        }
    }
}

TEST(PlayArea, FolderFileAndKeptYaw) {
    TempFolder folder;
    PlayArea area;
    EXPECT_FALSE(area.obtain(folder.path() / "missing", {}));
    EXPECT_FALSE(area.obtain({}, {}));

    const auto config = folder.path() / "config";
    std::filesystem::create_directories(config);
    auto points = area.obtain(config, {}); // no chaperone file
    ASSERT_TRUE(points);
    EXPECT_TRUE(points->empty());

    folder.write("config/chaperone_info.vrchap",
                 R"({ "collision_bounds" : [ [ [ 1, 0, 0 ] ] ], "standing" : { "translation" : [ 0, 0, 0 ],
                     "yaw" : 1.5707964
                     } })");
    points = area.obtain(config, {0.0f, 0.5f, 0.0f});
    ASSERT_EQ(points->size(), 3u);
    EXPECT_NEAR((*points)[0], 0.0f, 1e-6);
    EXPECT_NEAR((*points)[1], -0.5f, 1e-6);
    EXPECT_NEAR((*points)[2], 1.0f, 1e-6);

    // A later file without a yaw keeps the last one read.
    folder.write("config/chaperone_info.vrchap", R"({ "collision_bounds" : [ [ [ 1, 0, 0 ] ] ] })");
    points = area.obtain(config, {});
    EXPECT_NEAR((*points)[2], 1.0f, 1e-6);

    folder.write("config/chaperone_info.vrchap", R"({ "collision_bounds" : [ [ [ 1, 0, zz ] ] ] })");
    points = area.obtain(config, {});
    ASSERT_TRUE(points);
    EXPECT_TRUE(points->empty());
}

TEST(PlayArea, AHugeFileIsNotRead) {
    TempFolder folder;
    std::string huge = R"({ "collision_bounds" : [ [ [ 1, 2, 3 ] ] ], "pad" : ")";
    huge.append(kMaxChaperoneBytes, 'x');
    huge += "\" }";
    folder.write("chaperone_info.vrchap", huge);
    PlayArea area;
    const auto points = area.obtain(folder.path(), {});
    ASSERT_TRUE(points);
    EXPECT_TRUE(points->empty());
}

} // namespace
