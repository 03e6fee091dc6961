// CWaves: formats chosen from the file's layout, the chunk walk, and the error codes for files
// that are missing, truncated, lying about sizes or not RIFF at all.
#include "sonivale/waves.h"

#include "wave_builder.h"

#include <AL/al.h>
#include <gtest/gtest.h>

#include <cstring>

namespace sonivale {
namespace {

using test::Bytes;
using test::ExtensibleFormat;
using test::PcmFormat;
using test::WaveBuilder;
using test::WriteTempFile;

// One row per layout. The name is used both as the temporary file name and as the trace label.
struct FormatCase {
    const char* name;
    Bytes file;
    const char* expectedFormat; // null: no OpenAL format (-16)
};

// Every case shares one 48-byte data chunk, so only the fmt block differs between them. The null
// rows cover channel counts, bit depths and masks that have no OpenAL format.
std::vector<FormatCase>
FormatCases() {
    const Bytes data(48, 0x11);
    auto file = [&](const Bytes& format) {
        return WaveBuilder().Chunk("fmt ", format).Chunk("data", data).Build();
    };
    return {
        {"mono8", file(PcmFormat(1, 22050, 8)), "AL_FORMAT_MONO8"},
        {"mono16", file(PcmFormat(1, 44100, 16)), "AL_FORMAT_MONO16"},
        {"stereo16", file(PcmFormat(2, 48000, 16)), "AL_FORMAT_STEREO16"},
        {"stereo8", file(PcmFormat(2, 8000, 8)), "AL_FORMAT_STEREO8"},
        {"quad16", file(PcmFormat(4, 48000, 16)), "AL_FORMAT_QUAD16"},
        {"ext_mono16", file(ExtensibleFormat(1, 48000, 16, 0x4)), "AL_FORMAT_MONO16"},
        {"ext_stereo8", file(ExtensibleFormat(2, 48000, 8, 0x3)), "AL_FORMAT_STEREO8"},
        {"ext_rear16", file(ExtensibleFormat(2, 48000, 16, 0x30)), "AL_FORMAT_REAR16"},
        {"ext_quad16", file(ExtensibleFormat(4, 48000, 16, 0x33)), "AL_FORMAT_QUAD16"},
        {"ext_51", file(ExtensibleFormat(6, 48000, 16, 0x3F)), "AL_FORMAT_51CHN16"},
        {"ext_61", file(ExtensibleFormat(7, 48000, 16, 0x13F)), "AL_FORMAT_61CHN16"},
        {"ext_71", file(ExtensibleFormat(8, 48000, 16, 0x63F)), "AL_FORMAT_71CHN16"},
        // Layouts OpenAL has no format for.
        {"zero_channels", file(PcmFormat(0, 48000, 16)), nullptr},
        {"three_channels", file(PcmFormat(3, 48000, 16)), nullptr},
        {"quad8", file(PcmFormat(4, 48000, 8)), nullptr},
        {"pcm24", file(PcmFormat(2, 48000, 24)), nullptr},
        {"ext_51_wrong_mask", file(ExtensibleFormat(6, 48000, 16, 0x3)), nullptr},
        {"ext_51_8bit", file(ExtensibleFormat(6, 48000, 8, 0x3F)), nullptr},
    };
}

// Loading has to succeed even for layouts that have no format. Those are told apart only by
// GetWaveALBufferFormat returning kWaveUnknownFormat. Expected names are turned into values with
// alGetEnumValue at run time.
TEST(WavesTest, ChoosesTheOpenALFormatOfEachLayout) {
    for (const FormatCase& c : FormatCases()) {
        SCOPED_TRACE(c.name);
        CWaves waves;
        WaveId id = -1;
        // Each case gets a fresh CWaves and its own file. An ASSERT failure stops the whole loop,
        // and the trace names the case that failed.
        ASSERT_EQ(waves.LoadWaveFile(WriteTempFile(c.name, c.file).c_str(), &id), kWaveOk);
        ALenum format = 0;
        if (c.expectedFormat == nullptr) {
            EXPECT_EQ(waves.GetWaveALBufferFormat(id, &format), kWaveUnknownFormat);
        } else {
            ASSERT_EQ(waves.GetWaveALBufferFormat(id, &format), kWaveOk);
            EXPECT_EQ(format, alGetEnumValue(c.expectedFormat));
        }
    }
}

// The mono file holds 5 frames of 1 byte each, so its size is 5, and ramp byte 1 is 1 x 7 = 7. The
// 5.1 file uses 12 bytes per frame (6 channels x 2 bytes), times 10 frames, which gives 120. Both
// load into one CWaves and get different ids.
TEST(WavesTest, ReportsTypeFrequencySizeAndData) {
    CWaves waves;
    WaveId mono = -1;
    WaveId surround = -1;
    ASSERT_EQ(waves.LoadWaveFile(WriteTempFile("m8.wav", test::SimplePcmFile(1, 11025, 8, 5)).c_str(), &mono),
              kWaveOk);
    const Bytes data(12 * 10, 0x22);
    const Bytes file =
        WaveBuilder().Chunk("fmt ", ExtensibleFormat(6, 48000, 16, 0x3F)).Chunk("data", data).Build();
    ASSERT_EQ(waves.LoadWaveFile(WriteTempFile("s51.wav", file).c_str(), &surround), kWaveOk);
    EXPECT_NE(mono, surround);

    int type = 0;
    std::uint32_t size = 0;
    std::uint32_t frequency = 0;
    const void* samples = nullptr;
    ASSERT_EQ(waves.GetWaveType(mono, &type), kWaveOk);
    EXPECT_EQ(type, CWaves::kWaveTypePcm);
    ASSERT_EQ(waves.GetWaveSize(mono, &size), kWaveOk);
    EXPECT_EQ(size, 5u);
    ASSERT_EQ(waves.GetWaveFrequency(mono, &frequency), kWaveOk);
    EXPECT_EQ(frequency, 11025u);
    ASSERT_EQ(waves.GetWaveData(mono, &samples), kWaveOk);
    EXPECT_EQ(static_cast<const std::uint8_t*>(samples)[1], 7);

    ASSERT_EQ(waves.GetWaveType(surround, &type), kWaveOk);
    EXPECT_EQ(type, CWaves::kWaveTypeExtensible);
    ASSERT_EQ(waves.GetWaveSize(surround, &size), kWaveOk);
    EXPECT_EQ(size, 120u);

    // Once deleted, the id fails both queries and a second delete with kWaveBadId.
    EXPECT_EQ(waves.DeleteWaveFile(mono), kWaveOk);
    EXPECT_EQ(waves.GetWaveType(mono, &type), kWaveBadId);
    EXPECT_EQ(waves.DeleteWaveFile(mono), kWaveBadId);
}

// The 5-byte LIST chunk is followed by a pad byte, so the loader must skip 5 + 1 bytes to reach
// the data chunk. The form id is written in lower case and the file still loads.
TEST(WavesTest, WalksChunksWithPadBytesAndCaseInsensitiveIds) {
    const Bytes list = {'I', 'N', 'F', 'O', 'x'}; // odd size: one pad byte follows
    const Bytes data = {1, 2, 3, 4};
    const Bytes file = WaveBuilder()
                           .Chunk("fmt ", PcmFormat(2, 44100, 16))
                           .Chunk("LIST", list)
                           .Chunk("data", data)
                           .Build("wave");
    CWaves waves;
    WaveId id = -1;
    ASSERT_EQ(waves.LoadWaveFile(WriteTempFile("list.wav", file).c_str(), &id), kWaveOk);
    std::uint32_t size = 0;
    const void* samples = nullptr;
    ASSERT_EQ(waves.GetWaveSize(id, &size), kWaveOk);
    ASSERT_EQ(waves.GetWaveData(id, &samples), kWaveOk);
    ASSERT_EQ(size, 4u);
    // The data payload must come back byte for byte.
    EXPECT_EQ(std::memcmp(samples, data.data(), 4), 0);
}

TEST(WavesTest, RejectsBadFilesWithTheirCodes) {
    const Bytes data(16, 0);
    const Bytes fmt = PcmFormat(1, 48000, 16);
    struct Case {
        const char* name;
        Bytes file;
        WaveResult expected;
    } cases[] = {
        {"not_riff", {'R', 'I', 'F', 'X', 0, 0, 0, 0, 'W', 'A', 'V', 'E'}, kWaveBadFile},
        {"not_wave", WaveBuilder().Chunk("fmt ", fmt).Chunk("data", data).Build("AVI "), kWaveBadFile},
        {"short_header", {'R', 'I', 'F', 'F', 0, 0}, kWaveBadFile},
        {"empty", {}, kWaveBadFile},
        {"no_data", WaveBuilder().Chunk("fmt ", fmt).Build(), kWaveBadFile},
        {"no_fmt", WaveBuilder().Chunk("data", data).Build(), kWaveBadFile},
        {"fmt_over_40", WaveBuilder().Chunk("fmt ", Bytes(42, 1)).Chunk("data", data).Build(), kWaveBadFile},
        {"fmt_too_short", WaveBuilder().Chunk("fmt ", Bytes{1, 0, 1, 0}).Chunk("data", data).Build(),
         kWaveBadFile},
        {"extensible_too_short",
         WaveBuilder()
             .Chunk("fmt ", Bytes{0xFE, 0xFF, 1, 0, 0x80, 0xBB, 0, 0, 0, 0, 0, 0, 2, 0, 16, 0})
             .Chunk("data", data)
             .Build(),
         kWaveBadFile},
        {"float_format",
         [&] {
             // Only the tag is changed to 3 in an otherwise valid PCM block, so this rejection
             // rests on the tag alone.
             Bytes f = fmt;
             f[0] = 3;
             return WaveBuilder().Chunk("fmt ", f).Chunk("data", data).Build();
         }(),
         kWaveBadFile},
        // A data chunk that claims more bytes than the file holds, up to the 4 GiB limit.
        {"data_truncated", WaveBuilder().Chunk("fmt ", fmt).LyingChunk("data", 64, data).Build(),
         kWaveBadFile},
        {"data_absurd", WaveBuilder().Chunk("fmt ", fmt).LyingChunk("data", 0xFFFFFFF0u, data).Build(),
         kWaveBadFile},
        // A chunk whose size runs past the end hides everything after it.
        {"chunk_past_end",
         WaveBuilder().Chunk("fmt ", fmt).LyingChunk("JUNK", 0x7FFFFFFFu, {}).Chunk("data", data).Build(),
         kWaveBadFile},
        {"fmt_truncated", WaveBuilder().LyingChunk("fmt ", 16, {1, 0, 1}).Build(), kWaveBadFile},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CWaves waves;
        WaveId id = -1;
        // Each file must fail with exactly its listed code.
        EXPECT_EQ(waves.LoadWaveFile(WriteTempFile(c.name, c.file).c_str(), &id), c.expected);
        // A count of 0 shows that a failed load leaves no entry behind.
        EXPECT_EQ(waves.GetWaveCount(), 0);
    }
}

// A null path or a null id pointer returns kWaveBadParameter, while a path that does not exist
// returns kWaveOpenFailed.
TEST(WavesTest, RejectsBadArgumentsAndIds) {
    CWaves waves;
    WaveId id = -1;
    EXPECT_EQ(waves.LoadWaveFile(nullptr, &id), kWaveBadParameter);
    EXPECT_EQ(waves.LoadWaveFile("/nonexistent/file.wav", nullptr), kWaveBadParameter);
    EXPECT_EQ(waves.LoadWaveFile("/nonexistent/file.wav", &id), kWaveOpenFailed);
    ASSERT_EQ(waves.LoadWaveFile(WriteTempFile("ok.wav", test::SimplePcmFile(1, 8000, 8, 4)).c_str(), &id),
              kWaveOk);
    int type = 0;
    // A null output pointer gives kWaveBadParameter even when the id is valid.
    EXPECT_EQ(waves.GetWaveType(id, nullptr), kWaveBadParameter);
    // The single load got id 0, so 1 and 1023 are empty slots, and 1024 and 5000 lie beyond
    // kMaxWaves. All of them, and -1, must return kWaveBadId.
    for (WaveId bad : {-1, 1, 1023, 1024, 5000}) {
        SCOPED_TRACE(bad);
        EXPECT_EQ(waves.GetWaveType(bad, &type), kWaveBadId);
        EXPECT_EQ(waves.DeleteWaveFile(bad), kWaveBadId);
    }
}

// Ids are handed out as 0, 1, 2 and so on until all 1024 slots are full, and the next load gets
// kWaveNoRoom.
TEST(WavesTest, HoldsAtMost1024Waves) {
    // One file is loaded again and again, and each load takes its own entry.
    const std::string path = WriteTempFile("tiny.wav", test::SimplePcmFile(1, 8000, 8, 2));
    CWaves waves;
    WaveId id = -1;
    for (int i = 0; i < CWaves::kMaxWaves; ++i) {
        ASSERT_EQ(waves.LoadWaveFile(path.c_str(), &id), kWaveOk);
        ASSERT_EQ(id, i);
    }
    EXPECT_EQ(waves.LoadWaveFile(path.c_str(), &id), kWaveNoRoom);
    // A freed entry is taken again.
    ASSERT_EQ(waves.DeleteWaveFile(17), kWaveOk);
    ASSERT_EQ(waves.LoadWaveFile(path.c_str(), &id), kWaveOk);
    EXPECT_EQ(id, 17);
}

} // namespace
} // namespace sonivale
