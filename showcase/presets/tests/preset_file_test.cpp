// The effect file format: the new file's entries, byte layout, round trips, kept descriptors, name
// limits, nesting rules, and hostile or cut-short files.
#include "riff_builder.h"
#include "sonivale/preset_effects.h"
#include "sonivale/preset_file.h"

#include <gtest/gtest.h>

namespace sonivale::test {
namespace {

// Thin wrappers so the tests read as Write and Read.
Bytes
Write(const ChunkNode& root) {
    return WritePresetBytes(root);
}

PresetReadResult
Read(const Bytes& bytes) {
    return ReadPresetBytes(bytes);
}

// The new tree holds one empty entry per effect, in a fixed order. Every size is 4 bytes per
// parameter except EAX reverb, where 31 parameters fill 112 bytes rather than 124.
TEST(PresetFile, NewTreeHoldsTheThirteenEffectsInOrder) {
    const std::unique_ptr<ChunkNode> root = NewPresetTree();
    ASSERT_EQ(root->Children().size(), 13u);
    const char* names[] = {"EAX Reverb",    "(generic) Reverb",  "Compressor",    "Auto Wah",
                           "Chorus",        "Distortion",        "Echo",          "Equalizer",
                           "Flanger",       "Frequency Shifter", "Vocal Morpher", "Pitch Shifter",
                           "Ring Modulator"};
    const std::uint32_t counts[] = {31, 13, 1, 4, 6, 5, 5, 10, 6, 3, 6, 2, 3};
    const std::uint32_t sizes[] = {112, 52, 4, 16, 24, 20, 20, 40, 24, 12, 24, 8, 12};
    for (std::size_t i = 0; i < 13; ++i) {
        const ChunkNode& effect = *root->Children()[i];
        EXPECT_EQ(DisplayName(effect.Name()), names[i]);
        EXPECT_EQ(effect.paramCount, counts[i]) << names[i];
        EXPECT_EQ(effect.presetSize, sizes[i]) << names[i];
        EXPECT_EQ(effect.enumValue, 1u);
        EXPECT_TRUE(effect.Children().empty());
    }
    // Two GUIDs spelled out, so a byte-order slip in the table shows.
    const Guid eaxReverb = {0x8f, 0x5c, 0xf9, 0x0c, 0xcc, 0xa3, 0x49, 0x48,
                            0xb0, 0xb6, 0x83, 0x2e, 0xcc, 0x18, 0x22, 0xdf};
    const Guid frequencyShifter = {0x80, 0x18, 0x3e, 0xdc, 0x12, 0x92, 0xd3, 0x11,
                                   0x93, 0x9d, 0x00, 0xc0, 0xf0, 0x2d, 0xd6, 0xf0};
    EXPECT_EQ(root->Children()[0]->guid, eaxReverb);
    EXPECT_EQ(root->Children()[9]->guid, frequencyShifter);
    EXPECT_EQ(EffectTypeOfGuid(frequencyShifter), EffectType::FrequencyShifter);
    EXPECT_EQ(EffectTypeOfGuid(Guid{}), EffectType::Empty);
}

// The writer's output for a hand-built tree must equal the test builder's bytes exactly.
TEST(PresetFile, WritesTheLayoutByteForByte) {
    auto root = std::make_unique<ChunkNode>(ChunkKind::File);
    ChunkNode& effect = root->AppendChild(NewEffectNode(*FindPresetEffect(EffectType::Compressor)));
    auto group = std::make_unique<ChunkNode>(ChunkKind::Group);
    group->SetName(u"g");
    ChunkNode& g = effect.AppendChild(std::move(group));
    auto preset = std::make_unique<ChunkNode>(ChunkKind::Preset);
    preset->SetName(u"on");
    preset->data = {1, 0, 0}; // odd: padded
    g.AppendChild(std::move(preset));

    const Bytes expected = Riff({CompressorEffect({List("sgrp", {Name(u"g"), Preset(u"on", {1, 0, 0})})})});
    EXPECT_EQ(Write(*root), expected);
    // The pad byte of the 3-byte data chunk is not counted by its size but by its list's.
    const Bytes bytes = Write(*root);
    EXPECT_EQ(bytes.size() % 2, 0u);
    // The low two bytes of the RIFF size must equal the file length minus the 8-byte RIFF header.
    EXPECT_EQ(bytes[4] | bytes[5] << 8, static_cast<int>(bytes.size() - 8));
}

TEST(PresetFile, RoundTripsATreeAndKeepsDescriptorsUnchanged) {
    // Descriptors and their groups come only from files; they are kept and written back as read.
    const Bytes file = Riff({CompressorEffect({
        Param(u"On", 0),
        List("pgrp", {Name(u"Modes"), Param(u"Mode", 5), List("pgrp", {Name(u"Inner")})}),
        List("sgrp", {Name(u"Loud"), Preset(u"hard", {1, 0, 0, 0}), List("sgrp", {Name(u"Deeper")})}),
        Preset(u"soft", {0, 0, 0, 0}),
    })});
    const PresetReadResult read = Read(file);
    ASSERT_TRUE(read.complete) << read.error;
    // Byte equality shows that parameter descriptors, parameter groups and empty nested groups all
    // survive a read and write unchanged.
    EXPECT_EQ(Write(*read.root), file);

    const ChunkNode& effect = *read.root->Children().at(0);
    ASSERT_EQ(effect.Children().size(), 4u);
    EXPECT_EQ(effect.Children()[0]->Kind(), ChunkKind::Param);
    EXPECT_EQ(effect.Children()[0]->descriptor->enumValue, 7u);
    const ChunkNode& modes = *effect.Children()[1];
    EXPECT_EQ(modes.Kind(), ChunkKind::ParamGroup);
    // A type 5 descriptor keeps its enum names read from the etbl table, in order.
    EXPECT_EQ(modes.Children()[0]->descriptor->enumNames, (std::vector<std::u16string>{u"off", u"on"}));
    EXPECT_EQ(effect.Children()[2]->Children()[0]->data, (Bytes{1, 0, 0, 0}));
    EXPECT_EQ(NodePath(*effect.Children()[2]->Children()[0]), "Compressor/Loud/hard");
}

TEST(PresetFile, NamesAreCutTo127CharactersOnReading) {
    const std::u16string longName(200, u'x');
    const PresetReadResult read = Read(Riff({CompressorEffect({Preset(longName, {0, 0, 0, 0})})}));
    ASSERT_TRUE(read.complete) << read.error;
    const ChunkNode& preset = *read.root->Children()[0]->Children()[0];
    EXPECT_EQ(preset.Name(), std::u16string(127, u'x'));
    // The browser shows the low byte of each character and edits widen bytes back.
    EXPECT_EQ(DisplayName(u"A\u0142B"), "ABB");
    // WidenName cuts text to 127 characters as well.
    EXPECT_EQ(WidenName(std::string(300, 'y')).size(), 127u);
}

// The file holds a stray preset, an unknown leaf, a descriptor inside a preset group, an unknown
// list type and a LIST of only 2 bytes. One effect and one empty group remain.
TEST(PresetFile, SkipsChunksOutOfPlace) {
    // A preset at the root, a descriptor in a preset group, an unknown list and an unknown leaf are
    // all skipped by their size; what follows them is still read.
    const PresetReadResult read = Read(Riff({
        Preset(u"stray", {0, 0, 0, 0}),
        Chunk("junk", {1, 2, 3}),
        CompressorEffect({List("sgrp", {Name(u"G"), Param(u"P", 0), List("what", {Name(u"x")})}),
                          Chunk("LIST", {'p', 's'})}),
    }));
    ASSERT_TRUE(read.complete) << read.error;
    ASSERT_EQ(read.root->Children().size(), 1u);
    const ChunkNode& effect = *read.root->Children()[0];
    ASSERT_EQ(effect.Children().size(), 1u);
    EXPECT_TRUE(effect.Children()[0]->Children().empty());
}

// Every fault leaves a tree (possibly empty) and an error, and nothing is read past the bytes.
struct HostileCase {
    const char* what;
    Bytes file;
    // Number of effect nodes the root must hold once reading stops at the fault.
    std::size_t effectsRead;
};

// Overwrites 4 bytes in little-endian order with no bounds check; callers must keep at plus 4
// within the buffer.
Bytes
WithU32At(Bytes bytes, std::size_t at, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) {
        bytes[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(value >> (8 * i));
    }
    return bytes;
}

// Builds depth plus one nested sgrp lists inside a single Compressor effect.
Bytes
DeeplyNested(int depth) {
    Bytes inner = List("sgrp", {Name(u"bottom")});
    for (int i = 0; i < depth; ++i) {
        inner = List("sgrp", {inner});
    }
    return Riff({CompressorEffect({inner})});
}

// Offsets in good: 4 is the RIFF size, 16 the first effect list's size (after RIFF, size, "efx "
// and "LIST"), and 28 the size of that effect's name leaf. A RIFF size past the end still yields
// both effects, but the result is not complete.
TEST(PresetFile, HostileFilesFailCleanlyAndKeepWhatWasRead) {
    const Bytes good = Riff({CompressorEffect({Preset(u"a", {0, 0, 0, 0})}), CompressorEffect({})});
    const HostileCase cases[] = {
        {"wrong form type", Riff({CompressorEffect({})}, "WAVE"), 0},
        {"not RIFF", Bytes{'R', 'I', 'F', 'X', 4, 0, 0, 0, 'e', 'f', 'x', ' '}, 0},
        {"shorter than a header", Bytes{'R', 'I', 'F', 'F'}, 0},
        {"RIFF size beyond the file", WithU32At(good, 4, 0xFFFFFFF0u), 2},
        {"chunk size beyond the file", WithU32At(good, 16, 0x7FFFFFFFu), 0},
        {"leaf size beyond its list", WithU32At(good, 28, 0x1000u), 1},
        {"odd name without pad",
         Riff({Chunk("LIST", Concat({Bytes{'e', 'f', 'c', 't'}, Chunk("name", {'a', 0, 'b'}, false),
                                     Chunk("guid", Bytes(16, 0))}))}),
         1},
        {"guid of the wrong size", Riff({List("efct", {Chunk("guid", Bytes(15, 1))})}), 1},
        {"nested too deep", DeeplyNested(kMaxPresetNesting + 5), 1},
    };
    // Each case must report an incomplete read with an error, yet still return a non-null root.
    for (const HostileCase& c : cases) {
        const PresetReadResult read = Read(c.file);
        EXPECT_FALSE(read.complete) << c.what;
        EXPECT_FALSE(read.error.empty()) << c.what;
        ASSERT_NE(read.root, nullptr) << c.what;
        EXPECT_EQ(read.root->Children().size(), c.effectsRead) << c.what << ": " << read.error;
    }
    // Nesting within the bound is fine.
    EXPECT_TRUE(Read(DeeplyNested(kMaxPresetNesting - 4)).complete);
}

// Each prefix from 0 bytes up to one short of the whole file is read. The node count includes
// root, so each of these reads must return a non-null root for the walk to start.
TEST(PresetFile, ACutAnywhereKeepsAPrefixOfTheTree) {
    const PresetReadResult whole =
        Read(Riff({CompressorEffect({Preset(u"first", {1, 0, 0, 0}), Preset(u"second", {2, 0, 0, 0})}),
                   CompressorEffect({List("sgrp", {Name(u"g"), Preset(u"third", {3, 0, 0, 0})})})}));
    ASSERT_TRUE(whole.complete);
    const Bytes file = Write(*whole.root);
    std::size_t lastNodes = 0;
    for (std::size_t length = 0; length < file.size(); ++length) {
        const PresetReadResult read = Read(Bytes(file.begin(), file.begin() + static_cast<long>(length)));
        EXPECT_FALSE(read.complete) << length;
        // Nodes only ever appear as more of the file is there.
        std::size_t nodes = 0;
        std::vector<const ChunkNode*> stack = {read.root.get()};
        while (!stack.empty()) {
            const ChunkNode* n = stack.back();
            stack.pop_back();
            ++nodes;
            for (const auto& c : n->Children()) {
                stack.push_back(c.get());
            }
        }
        EXPECT_GE(nodes, lastNodes) << length;
        lastNodes = nodes;
    }
}

// A missing file gives a null root, unlike bad bytes, which still give an empty tree. A failed
// write names the path in its error.
TEST(PresetFile, FileErrors) {
    const PresetReadResult missing = ReadPresetFile("/nonexistent/bank.efx");
    EXPECT_EQ(missing.root, nullptr);
    EXPECT_FALSE(missing.complete);
    std::string error;
    EXPECT_FALSE(WritePresetFile(*NewPresetTree(), "/nonexistent/bank.efx", error));
    EXPECT_NE(error.find("/nonexistent/bank.efx"), std::string::npos);
}

} // namespace
} // namespace sonivale::test
