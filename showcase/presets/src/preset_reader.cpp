// Effect file reader. Chunks are walked inside the bounds of what encloses them; lists open nodes
// only where the format allows that kind, everything else is skipped by its size.
#include "sonivale/preset_file.h"

#include <algorithm>
#include <cstdio>
#include <fstream>

namespace sonivale {
namespace {

constexpr std::uint32_t kRiff = FourCC("RIFF");
constexpr std::uint32_t kList = FourCC("LIST");

std::string
IdText(std::uint32_t id) {
    // Renders a chunk id for messages with its bytes in file order, showing any non-printable byte
    // as '?'.
    std::string text;
    for (int i = 0; i < 4; ++i) {
        const char c = static_cast<char>((id >> (8 * i)) & 0xFF);
        text.push_back(c >= 0x20 && c < 0x7F ? c : '?');
    }
    return text;
}

// Whether a list of `child` kind may open inside a node of `parent` kind.
bool
NestingAllowed(ChunkKind parent, ChunkKind child) {
    // Effects go only under the file; groups and presets under effects or groups; parameters and
    // parameter groups under effects or parameter groups. A file list never nests.
    switch (child) {
    case ChunkKind::Effect:
        return parent == ChunkKind::File;
    case ChunkKind::Group:
    case ChunkKind::Preset:
        return parent == ChunkKind::Effect || parent == ChunkKind::Group;
    case ChunkKind::Param:
    case ChunkKind::ParamGroup:
        return parent == ChunkKind::Effect || parent == ChunkKind::ParamGroup;
    case ChunkKind::File:
        return false;
    }
    return false;
}

// Maps a LIST's type word to a node kind. 'efx ' is not among the candidates, so a nested
// file-type list is treated as unknown and skipped.
bool
ListKind(std::uint32_t listType, ChunkKind& kind) {
    for (ChunkKind k :
         {ChunkKind::Effect, ChunkKind::Group, ChunkKind::Preset, ChunkKind::Param, ChunkKind::ParamGroup}) {
        if (ChunkIdOf(k) == listType) {
            kind = k;
            return true;
        }
    }
    return false;
}

// Holds the input as a borrowed span, the first error met and a node count shared by the whole
// recursion; each Reader serves a single Read.
class Reader {
public:
    explicit Reader(std::span<const std::uint8_t> bytes) : m_bytes(bytes) {}

    // The root is made before parsing, so the result has a tree even when the header is rejected;
    // `complete` is false and `error` is set on any failure.
    PresetReadResult Read() {
        PresetReadResult result;
        result.root = std::make_unique<ChunkNode>(ChunkKind::File);
        result.complete = ReadRoot(*result.root);
        result.error = m_error;
        return result;
    }

private:
    // No bounds check here: each caller has already made sure four bytes lie within the current
    // bounds.
    std::uint32_t U32(std::size_t at) const {
        return static_cast<std::uint32_t>(m_bytes[at]) | static_cast<std::uint32_t>(m_bytes[at + 1]) << 8 |
               static_cast<std::uint32_t>(m_bytes[at + 2]) << 16 |
               static_cast<std::uint32_t>(m_bytes[at + 3]) << 24;
    }

    // Returns false so callers can write `return Fail(...)`. That false unwinds every level of
    // ReadChunks and leaves the nodes appended so far in the tree.
    bool Fail(std::string message) {
        m_error = std::move(message);
        return false;
    }

    bool ReadRoot(ChunkNode& root) {
        if (m_bytes.size() < 12) {
            return Fail("not an effect file: " + std::to_string(m_bytes.size()) +
                        " bytes, shorter than a RIFF header");
        }
        if (U32(0) != kRiff) {
            return Fail("not an effect file: no RIFF header");
        }
        if (U32(8) != ChunkIdOf(ChunkKind::File)) {
            return Fail("not an effect file: form type '" + IdText(U32(8)) + "'");
        }
        // The RIFF size counts everything after the size field, hence the 8. The walk is clipped
        // to the bytes present: a size of 100 on a 60-byte file walks [12, 60) and then reports
        // 108 against 60, unless a chunk error inside the walk is reported first.
        const std::uint64_t declaredEnd = 8 + static_cast<std::uint64_t>(U32(4));
        const std::size_t end =
            declaredEnd < m_bytes.size() ? static_cast<std::size_t>(declaredEnd) : m_bytes.size();
        root.chunkSize = U32(4);
        if (!ReadChunks(root, 12, end, 0)) {
            return false;
        }
        if (declaredEnd > m_bytes.size()) {
            return Fail("file cut short: the RIFF header announces " + std::to_string(declaredEnd) +
                        " bytes, the file has " + std::to_string(m_bytes.size()));
        }
        return true;
    }

    // Reads the chunks in [pos, end) into `node`, which sits at nesting `depth`.
    bool ReadChunks(ChunkNode& node, std::size_t pos, std::size_t end, int depth) {
        while (pos < end) {
            // Fewer than 8 bytes left cannot hold an id and a size.
            if (end - pos < 8) {
                return Fail("chunk header at offset " + std::to_string(pos) + " cut short");
            }
            const std::uint32_t id = U32(pos);
            const std::uint32_t size = U32(pos + 4);
            const std::size_t body = pos + 8;
            // Comparing against `end - body` rather than computing `body + size` means a huge
            // declared size cannot overflow. This keeps every later read and copy inside the
            // enclosing chunk.
            if (size > end - body) {
                return Fail("chunk '" + IdText(id) + "' at offset " + std::to_string(pos) + " needs " +
                            std::to_string(size) + " bytes, " + std::to_string(end - body) + " remain");
            }
            if (id == kList) {
                if (!ReadList(node, pos, body, size, depth)) {
                    return false;
                }
            } else if (!ReadLeaf(node, id, body, size, pos)) {
                return false;
            }
            // An odd chunk is followed by a pad byte; a missing pad at the very end is tolerated.
            pos = body + size;
            if ((size & 1) != 0 && pos < end) {
                ++pos;
            }
        }
        return true;
    }

    bool ReadList(ChunkNode& node, std::size_t pos, std::size_t body, std::uint32_t size, int depth) {
        ChunkKind kind;
        // A list too small for its type word, of unknown type, or in a place the format does not
        // allow is skipped whole; its size has already been checked against the enclosing bounds.
        if (size < 4 || !ListKind(U32(body), kind) || !NestingAllowed(node.Kind(), kind)) {
            return true; // skipped
        }
        // Depth is checked before recursing, which bounds the stack used by the
        // ReadChunks/ReadList recursion.
        if (depth + 1 > kMaxPresetNesting) {
            return Fail("lists nested deeper than " + std::to_string(kMaxPresetNesting) +
                        " levels at offset " + std::to_string(pos));
        }
        // Counted across the whole file, not per level.
        if (++m_nodes > kMaxPresetNodes) {
            return Fail("more than " + std::to_string(kMaxPresetNodes) + " nodes");
        }
        auto child = std::make_unique<ChunkNode>(kind);
        child->chunkSize = size;
        child->filePosition = pos;
        // The child is appended before its contents are read, so a failure inside it still leaves
        // the partial node in the tree.
        ChunkNode& added = node.AppendChild(std::move(child));
        // Children start after the 4-byte list type and run to the end of this list's body.
        return ReadChunks(added, body + 4, body + size, depth + 1);
    }

    bool WrongSize(std::uint32_t id, std::size_t pos, std::uint32_t size, const char* expected) {
        return Fail("chunk '" + IdText(id) + "' at offset " + std::to_string(pos) + " has " +
                    std::to_string(size) + " bytes, expected " + expected);
    }

    bool
    ReadU32Leaf(std::uint32_t id, std::size_t pos, std::size_t body, std::uint32_t size, std::uint32_t& out) {
        // A wrong size is a hard error, not a skip.
        if (size != 4) {
            return WrongSize(id, pos, size, "4");
        }
        out = U32(body);
        return true;
    }

    bool ReadValueLeaf(std::uint32_t id,
                       std::size_t pos,
                       std::size_t body,
                       std::uint32_t size,
                       std::vector<std::uint8_t>& out) {
        if (size != 4 && size != 12) {
            return WrongSize(id, pos, size, "4 or 12");
        }
        out.assign(m_bytes.begin() + static_cast<std::ptrdiff_t>(body),
                   m_bytes.begin() + static_cast<std::ptrdiff_t>(body + size));
        return true;
    }

    std::u16string Utf16(std::size_t body, std::size_t count) const {
        // Decodes `count` little-endian UTF-16 units; the caller passes at most size / 2, so the
        // reads stay inside the chunk.
        std::u16string text(count, u'\0');
        for (std::size_t i = 0; i < count; ++i) {
            text[i] = static_cast<char16_t>(m_bytes[body + 2 * i] | m_bytes[body + 2 * i + 1] << 8);
        }
        return text;
    }

    // Names of an enumeration table: NUL-terminated strings, closed by an empty one.
    std::vector<std::u16string> EnumNames(std::size_t body, std::uint32_t size) const {
        std::vector<std::u16string> names;
        std::u16string current;
        // Stops at the table's empty string or at the chunk end, ignoring an odd trailing byte; a
        // last name with no terminator is dropped.
        for (std::size_t i = 0; i + 1 < size; i += 2) {
            const auto c = static_cast<char16_t>(m_bytes[body + i] | m_bytes[body + i + 1] << 8);
            if (c != u'\0') {
                current.push_back(c);
            } else if (current.empty()) {
                break;
            } else {
                names.push_back(std::move(current));
                current.clear();
            }
        }
        return names;
    }

    bool ReadLeaf(ChunkNode& node, std::uint32_t id, std::size_t body, std::uint32_t size, std::size_t pos) {
        // 'name' names every kind except the file. An odd last byte is ignored, and longer names
        // are cut to kMaxNameLength characters.
        if (id == FourCC("name") && node.Kind() != ChunkKind::File) {
            node.SetName(Utf16(body, std::min<std::size_t>(size / 2, kMaxNameLength)));
            return true;
        }
        switch (node.Kind()) {
        case ChunkKind::Effect:
            // Known effect leaves must have their exact size; unknown ones fall through and are
            // skipped.
            if (id == FourCC("guid")) {
                if (size != 16) {
                    return WrongSize(id, pos, size, "16");
                }
                std::copy_n(m_bytes.begin() + static_cast<std::ptrdiff_t>(body), 16, node.guid.begin());
                return true;
            }
            if (id == FourCC("pnum")) {
                return ReadU32Leaf(id, pos, body, size, node.paramCount);
            }
            if (id == FourCC("enum")) {
                return ReadU32Leaf(id, pos, body, size, node.enumValue);
            }
            if (id == FourCC("psiz")) {
                return ReadU32Leaf(id, pos, body, size, node.presetSize);
            }
            return true;
        case ChunkKind::Preset:
            if (id == FourCC("data")) {
                // Copied at whatever size it has; its length against the effect's layout is
                // checked only when the block is decoded.
                node.data.assign(m_bytes.begin() + static_cast<std::ptrdiff_t>(body),
                                 m_bytes.begin() + static_cast<std::ptrdiff_t>(body + size));
            }
            return true;
        case ChunkKind::Param:
            return ReadParamLeaf(*node.descriptor, id, body, size, pos);
        default:
            return true;
        }
    }

    bool ReadParamLeaf(
        ParamDescriptor& d, std::uint32_t id, std::size_t body, std::uint32_t size, std::size_t pos) {
        // Numeric fields need 4 bytes and value fields 4 or 12; 'etbl' has no size rule, and any
        // other id is skipped.
        if (id == FourCC("type")) {
            return ReadU32Leaf(id, pos, body, size, d.type);
        }
        if (id == FourCC("ofst")) {
            return ReadU32Leaf(id, pos, body, size, d.offset);
        }
        if (id == FourCC("enum")) {
            return ReadU32Leaf(id, pos, body, size, d.enumValue);
        }
        if (id == FourCC("minv")) {
            return ReadValueLeaf(id, pos, body, size, d.minValue);
        }
        if (id == FourCC("maxv")) {
            return ReadValueLeaf(id, pos, body, size, d.maxValue);
        }
        if (id == FourCC("defv")) {
            return ReadValueLeaf(id, pos, body, size, d.defaultValue);
        }
        if (id == FourCC("step")) {
            return ReadValueLeaf(id, pos, body, size, d.step);
        }
        if (id == FourCC("etbl")) {
            d.enumNames = EnumNames(body, size);
        }
        return true;
    }

    // Borrowed, so the bytes must outlive the Reader.
    std::span<const std::uint8_t> m_bytes;
    std::string m_error;
    // Lists created so far, checked against kMaxPresetNodes.
    std::size_t m_nodes = 0;
};

} // namespace

PresetReadResult
ReadPresetBytes(std::span<const std::uint8_t> bytes) {
    return Reader(bytes).Read();
}

PresetReadResult
ReadPresetFile(const std::string& path) {
    PresetReadResult result;
    // Opened at the end so that tellg gives the length without reading anything.
    std::ifstream file(path, std::ios::binary | std::ios::ate);
    if (!file) {
        result.error = "cannot open '" + path + "'";
        return result;
    }
    const std::streamoff length = file.tellg();
    if (length < 0) {
        result.error = "cannot read '" + path + "'";
        return result;
    }
    // The limit is checked before the buffer is allocated; kMaxPresetFileBytes >> 20 prints it in
    // MiB.
    if (static_cast<std::uint64_t>(length) > kMaxPresetFileBytes) {
        result.error = "'" + path + "' is larger than " + std::to_string(kMaxPresetFileBytes >> 20) + " MiB";
        return result;
    }
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(length));
    file.seekg(0);
    // The whole file is read in one call, and a short read is an error rather than a truncated
    // parse.
    if (!file.read(reinterpret_cast<char*>(bytes.data()), length)) {
        result.error = "cannot read '" + path + "'";
        return result;
    }
    // Parse errors do not name the path; LoadPresetValues adds it.
    result = ReadPresetBytes(bytes);
    return result;
}

} // namespace sonivale
