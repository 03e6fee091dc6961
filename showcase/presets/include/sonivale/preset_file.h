// Reading and writing effect preset files (RIFF, form type 'efx ').
// Reading never trusts a size: every chunk is checked against what encloses it before anything is
// allocated, nesting is bounded, and a file that ends early keeps the tree read so far.
#pragma once

#include "sonivale/preset_tree.h"

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace sonivale {

// Files larger than this are refused before they are read.
inline constexpr std::uint64_t kMaxPresetFileBytes = 64u << 20;
// Lists nested deeper than this (the file's root is level 0) end the read with an error. Far beyond any
// bank a person builds, and well within the stack the reader's recursion needs.
inline constexpr int kMaxPresetNesting = 256;
// More nodes than this end the read with an error.
inline constexpr std::size_t kMaxPresetNodes = 1000000;

struct PresetReadResult {
    // The tree read; never null after ReadPresetBytes, null when ReadPresetFile could not open the file.
    std::unique_ptr<ChunkNode> root;
    // False when the file is not an effect file, is cut short or is malformed; `root` then holds
    // what was read before the fault.
    bool complete = false;
    std::string error;
};

PresetReadResult ReadPresetBytes(std::span<const std::uint8_t> bytes);
PresetReadResult ReadPresetFile(const std::string& path);

// The file image of a tree: the RIFF header, then each 'efct' child of the root in order.
std::vector<std::uint8_t> WritePresetBytes(const ChunkNode& root);
// Writes the file image; false with `error` set when the file cannot be written.
bool WritePresetFile(const ChunkNode& root, const std::string& path, std::string& error);

} // namespace sonivale
