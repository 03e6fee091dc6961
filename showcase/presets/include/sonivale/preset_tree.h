// The in-memory tree of an effect preset file: chunk nodes of six kinds (the file, effect types,
// preset groups, presets, parameter descriptors and parameter groups), each owning its children.
// Single-threaded; a tree is owned through the unique_ptr of its root.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace sonivale {

// A four-character chunk id as the 32-bit little-endian word it is stored as.
constexpr std::uint32_t
FourCC(const char (&text)[5]) {
    return static_cast<std::uint32_t>(static_cast<unsigned char>(text[0])) |
           static_cast<std::uint32_t>(static_cast<unsigned char>(text[1])) << 8 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(text[2])) << 16 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(text[3])) << 24;
}

enum class ChunkKind { File, Effect, Group, Preset, Param, ParamGroup };

// The chunk id of each kind: 'efx ', 'efct', 'sgrp', 'pset', 'pram', 'pgrp'.
std::uint32_t ChunkIdOf(ChunkKind kind);
// The kind word the tool prints: file, effect, group, preset, param, paramgroup.
const char* ChunkKindWord(ChunkKind kind);

using Guid = std::array<std::uint8_t, 16>;

// Names hold at most this many UTF-16 characters.
inline constexpr std::size_t kMaxNameLength = 127;

// A parameter descriptor read from a file. Its values keep the bytes they were read as (4 or 12 by
// type), so a file is written back unchanged.
struct ParamDescriptor {
    std::uint32_t type = 0;
    std::uint32_t offset = 0;
    std::uint32_t enumValue = 0;
    std::vector<std::uint8_t> minValue;
    std::vector<std::uint8_t> maxValue;
    std::vector<std::uint8_t> defaultValue;
    std::vector<std::uint8_t> step;
    std::vector<std::u16string> enumNames;
};

class ChunkNode {
public:
    explicit ChunkNode(ChunkKind kind);
    ChunkNode(const ChunkNode&) = delete;
    ChunkNode& operator=(const ChunkNode&) = delete;

    ChunkKind Kind() const { return m_kind; }
    std::uint32_t Id() const { return ChunkIdOf(m_kind); }

    const std::u16string& Name() const { return m_name; }
    // Keeps at most kMaxNameLength characters.
    void SetName(std::u16string_view name);

    ChunkNode* Parent() const { return m_parent; }
    const std::vector<std::unique_ptr<ChunkNode>>& Children() const { return m_children; }
    // Appends after the last child and returns the child.
    ChunkNode& AppendChild(std::unique_ptr<ChunkNode> child);
    // Inserts right after `sibling`, one of this node's children (appends when it is not).
    ChunkNode& InsertChildAfter(const ChunkNode* sibling, std::unique_ptr<ChunkNode> child);
    // Unlinks the node from its parent and hands its subtree to the caller (null for a root).
    std::unique_ptr<ChunkNode> Detach();

    // Size and file position of the chunk, set while reading or writing.
    std::uint32_t chunkSize = 0;
    std::uint64_t filePosition = 0;

    // 'efct' fields.
    Guid guid{};
    std::uint32_t paramCount = 0;
    std::uint32_t enumValue = 0;
    std::uint32_t presetSize = 0;

    // 'pset' field: the parameter block.
    std::vector<std::uint8_t> data;

    // 'pram' field (null for every other kind).
    std::unique_ptr<ParamDescriptor> descriptor;

private:
    ChunkKind m_kind;
    std::u16string m_name;
    ChunkNode* m_parent = nullptr;
    // File order; a vector rather than a sibling chain, so no destructor recurses along siblings.
    std::vector<std::unique_ptr<ChunkNode>> m_children;
};

// The name as the browser shows it: the low byte of each of the first 127 characters.
std::string DisplayName(std::u16string_view name);
// A shown name back into a node name: each byte widened to one character, at most 127.
std::u16string WidenName(std::string_view text);
// The node itself when it is an 'efct', else its nearest 'efct' ancestor; null when there is none.
const ChunkNode* EffectAncestor(const ChunkNode* node);
ChunkNode* EffectAncestor(ChunkNode* node);
// The node at a path of shown names from an effect down, joined by '/' (first match at each level).
ChunkNode* FindNodeByPath(ChunkNode& root, std::string_view path);
// The path FindNodeByPath takes for `node` (empty for the root).
std::string NodePath(const ChunkNode& node);

} // namespace sonivale
