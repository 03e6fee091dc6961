// Effect file writer: lists and leaves in the order of the format, sizes patched once a list is
// complete, odd chunks padded with one zero byte.
#include "sonivale/preset_file.h"

#include <cstdio>
#include <fstream>

namespace sonivale {
namespace {

// Builds the whole file into m_out in one pass, reserving each size field and patching it once its
// content is written. Write moves m_out out, so each Writer serves one Write call.
class Writer {
public:
    // Only the Effect children of root are written; a child of any other kind at the top level is
    // dropped from the output.
    std::vector<std::uint8_t> Write(const ChunkNode& root) {
        PutU32(FourCC("RIFF"));
        const std::size_t sizeAt = Open();
        PutU32(ChunkIdOf(ChunkKind::File));
        for (const auto& child : root.Children()) {
            if (child->Kind() == ChunkKind::Effect) {
                WriteList(*child);
            }
        }
        Close(sizeAt);
        return std::move(m_out);
    }

private:
    // Writes the value in little-endian order, low byte first.
    void PutU32(std::uint32_t value) {
        for (int i = 0; i < 4; ++i) {
            m_out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
        }
    }

    // Reserves a size field and returns where it is.
    std::size_t Open() {
        const std::size_t at = m_out.size();
        PutU32(0);
        return at;
    }

    // The size counts the bytes after the size field, up to the current end. The pad byte is
    // appended only after the patch, so the chunk's own size leaves it out while the enclosing
    // list's size counts it. Example: 3 data bytes give size 3, then one zero byte, and the next
    // chunk starts at an even offset.
    void Close(std::size_t sizeAt) {
        const auto size = static_cast<std::uint32_t>(m_out.size() - sizeAt - 4);
        for (int i = 0; i < 4; ++i) {
            m_out[sizeAt + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(size >> (8 * i));
        }
        if ((size & 1) != 0) {
            m_out.push_back(0);
        }
    }

    // Writes the id, a reserved size and the raw bytes; Close then patches the size and pads an
    // odd length.
    void Leaf(std::uint32_t id, const std::uint8_t* bytes, std::size_t size) {
        PutU32(id);
        const std::size_t sizeAt = Open();
        m_out.insert(m_out.end(), bytes, bytes + size);
        Close(sizeAt);
    }

    void Leaf(std::uint32_t id, const std::vector<std::uint8_t>& bytes) {
        Leaf(id, bytes.data(), bytes.size());
    }

    void ValueLeaf(std::uint32_t id, const std::vector<std::uint8_t>& bytes) {
        if (!bytes.empty()) {
            Leaf(id, bytes);
        }
    }

    void LeafU32(std::uint32_t id, std::uint32_t value) {
        const std::uint8_t bytes[4] = {
            static_cast<std::uint8_t>(value), static_cast<std::uint8_t>(value >> 8),
            static_cast<std::uint8_t>(value >> 16), static_cast<std::uint8_t>(value >> 24)};
        Leaf(id, bytes, 4);
    }

    // UTF-16 little-endian with no terminator added; the chunk size carries the length.
    static void AppendUtf16(std::vector<std::uint8_t>& bytes, std::u16string_view text) {
        for (char16_t c : text) {
            bytes.push_back(static_cast<std::uint8_t>(c & 0xFF));
            bytes.push_back(static_cast<std::uint8_t>(c >> 8));
        }
    }

    // Written in place: a bank has one name per node, so no buffer per name.
    void NameLeaf(const ChunkNode& node) {
        PutU32(FourCC("name"));
        const std::size_t sizeAt = Open();
        AppendUtf16(m_out, node.Name());
        Close(sizeAt);
    }

    // Each list is written as LIST, size, the kind's id, the name leaf, the kind's own leaves and
    // then every child, recursively. The call depth therefore equals the tree's depth.
    void WriteList(const ChunkNode& node) {
        PutU32(FourCC("LIST"));
        const std::size_t sizeAt = Open();
        PutU32(node.Id());
        NameLeaf(node);
        switch (node.Kind()) {
        case ChunkKind::Effect:
            // The guid is written as its raw bytes, with the length taken from guid.size().
            Leaf(FourCC("guid"), node.guid.data(), node.guid.size());
            LeafU32(FourCC("pnum"), node.paramCount);
            LeafU32(FourCC("enum"), node.enumValue);
            LeafU32(FourCC("psiz"), node.presetSize);
            break;
        case ChunkKind::Preset:
            Leaf(FourCC("data"), node.data);
            break;
        case ChunkKind::Param:
            // Relies on the descriptor that the constructor creates for every Param node.
            WriteDescriptor(*node.descriptor);
            break;
        default:
            break;
        }
        for (const auto& child : node.Children()) {
            WriteList(*child);
        }
        Close(sizeAt);
    }

    void WriteDescriptor(const ParamDescriptor& d) {
        LeafU32(FourCC("type"), d.type);
        LeafU32(FourCC("ofst"), d.offset);
        LeafU32(FourCC("enum"), d.enumValue);
        // A value the file did not have stays absent rather than becoming an empty leaf.
        ValueLeaf(FourCC("minv"), d.minValue);
        ValueLeaf(FourCC("maxv"), d.maxValue);
        ValueLeaf(FourCC("defv"), d.defaultValue);
        // A step leaf is written only for types up to 2, and an etbl leaf only for type 5; other
        // types write neither.
        if (d.type <= 2) {
            ValueLeaf(FourCC("step"), d.step);
        } else if (d.type == 5) {
            std::vector<std::uint8_t> bytes;
            // Each name is followed by a zero character, and one more zero ends the table. For
            // {"off","on"} that is off\0 on\0 \0, 8 characters or 16 bytes.
            for (const std::u16string& name : d.enumNames) {
                AppendUtf16(bytes, name);
                AppendUtf16(bytes, std::u16string_view(u"\0", 1));
            }
            AppendUtf16(bytes, std::u16string_view(u"\0", 1));
            Leaf(FourCC("etbl"), bytes);
        }
    }

    std::vector<std::uint8_t> m_out;
};

} // namespace

// A fresh Writer is made for each call, as Write consumes its buffer.
std::vector<std::uint8_t>
WritePresetBytes(const ChunkNode& root) {
    return Writer().Write(root);
}

// The bytes are built before the file is opened. Opening with trunc empties an existing file at
// once, so a write that then fails leaves it empty or partly written. Close flushes the stream,
// and a failed flush or write is caught by the second check.
bool
WritePresetFile(const ChunkNode& root, const std::string& path, std::string& error) {
    const std::vector<std::uint8_t> bytes = WritePresetBytes(root);
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    if (!file) {
        error = "cannot open '" + path + "' for writing";
        return false;
    }
    file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    file.close();
    if (!file) {
        error = "cannot write '" + path + "'";
        return false;
    }
    return true;
}

} // namespace sonivale
