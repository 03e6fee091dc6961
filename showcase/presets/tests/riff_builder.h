// Builds RIFF images by hand for the preset tests and the fuzz seeds: leaves, lists and the file
// header, with sizes and pad bytes as the format has them unless a test overrides them.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace sonivale::test {

using Bytes = std::vector<std::uint8_t>;

inline void
PutU32(Bytes& out, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) {
        out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
    }
}

inline Bytes
U32(std::uint32_t value) {
    Bytes out;
    PutU32(out, value);
    return out;
}

inline Bytes
Utf16(std::u16string_view text) {
    Bytes out;
    for (char16_t c : text) {
        out.push_back(static_cast<std::uint8_t>(c & 0xFF));
        out.push_back(static_cast<std::uint8_t>(c >> 8));
    }
    return out;
}

// A chunk: id, size (the body's unless given), body, and a pad byte after an odd body.
inline Bytes
Chunk(std::string_view id, const Bytes& body, bool pad = true) {
    Bytes out(id.begin(), id.end());
    PutU32(out, static_cast<std::uint32_t>(body.size()));
    out.insert(out.end(), body.begin(), body.end());
    if (pad && body.size() % 2 != 0) {
        out.push_back(0);
    }
    return out;
}

inline Bytes
Concat(std::initializer_list<Bytes> parts) {
    Bytes out;
    for (const Bytes& part : parts) {
        out.insert(out.end(), part.begin(), part.end());
    }
    return out;
}

inline Bytes
List(std::string_view type, std::initializer_list<Bytes> children) {
    Bytes body(type.begin(), type.end());
    const Bytes rest = Concat(children);
    body.insert(body.end(), rest.begin(), rest.end());
    return Chunk("LIST", body);
}

inline Bytes
Name(std::u16string_view text) {
    return Chunk("name", Utf16(text));
}

inline Bytes
Riff(std::initializer_list<Bytes> chunks, std::string_view form = "efx ") {
    Bytes body(form.begin(), form.end());
    const Bytes rest = Concat(chunks);
    body.insert(body.end(), rest.begin(), rest.end());
    return Chunk("RIFF", body);
}

// An 'efct' list with the leaves of the compressor entry and the given children.
inline Bytes
CompressorEffect(std::initializer_list<Bytes> children) {
    const Bytes guid = {0x1e, 0xa0, 0xb7, 0xbf, 0x25, 0x78, 0x39, 0x40,
                        0x92, 0x7f, 0x03, 0xaa, 0xbd, 0xa0, 0xc5, 0x60};
    Bytes body = Concat({Name(u"Compressor"), Chunk("guid", guid), Chunk("pnum", U32(1)),
                         Chunk("enum", U32(1)), Chunk("psiz", U32(4))});
    const Bytes rest = Concat(children);
    body.insert(body.end(), rest.begin(), rest.end());
    Bytes out = Chunk("LIST", Concat({Bytes{'e', 'f', 'c', 't'}, body}));
    return out;
}

inline Bytes
Preset(std::u16string_view name, const Bytes& data) {
    return List("pset", {Name(name), Chunk("data", data)});
}

// A parameter descriptor of type 0 (4-byte values with a step) or 5 (with an enumeration table).
inline Bytes
Param(std::u16string_view name, std::uint32_t type) {
    Bytes tail = type == 5 ? Chunk("etbl", Utf16(std::u16string_view(u"off\0on\0\0", 8)))
                           : Chunk("step", U32(0x3f800000));
    return List("pram", {Name(name), Chunk("type", U32(type)), Chunk("ofst", U32(0)), Chunk("enum", U32(7)),
                         Chunk("minv", U32(0)), Chunk("maxv", U32(1)), Chunk("defv", U32(1)), tail});
}

} // namespace sonivale::test
