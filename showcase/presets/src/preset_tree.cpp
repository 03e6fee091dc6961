// Chunk nodes: linking, names and lookups.
#include "sonivale/preset_tree.h"

#include <algorithm>

namespace sonivale {

// Gives the list type written right after a chunk's size: the File id follows "RIFF", and every
// other kind follows "LIST". A value outside the enum gives 0.
std::uint32_t
ChunkIdOf(ChunkKind kind) {
    switch (kind) {
    case ChunkKind::File:
        return FourCC("efx ");
    case ChunkKind::Effect:
        return FourCC("efct");
    case ChunkKind::Group:
        return FourCC("sgrp");
    case ChunkKind::Preset:
        return FourCC("pset");
    case ChunkKind::Param:
        return FourCC("pram");
    case ChunkKind::ParamGroup:
        return FourCC("pgrp");
    }
    return 0;
}

// Lowercase word for each kind, as the tool's tree listing shows ("file", "effect", "preset"). A
// value outside the enum gives "?".
const char*
ChunkKindWord(ChunkKind kind) {
    switch (kind) {
    case ChunkKind::File:
        return "file";
    case ChunkKind::Effect:
        return "effect";
    case ChunkKind::Group:
        return "group";
    case ChunkKind::Preset:
        return "preset";
    case ChunkKind::Param:
        return "param";
    case ChunkKind::ParamGroup:
        return "paramgroup";
    }
    return "?";
}

// Only Param nodes own a descriptor. The writer dereferences it for every Param node, so it must
// not be reset to null for that kind.
ChunkNode::ChunkNode(ChunkKind kind) : m_kind(kind) {
    if (kind == ChunkKind::Param) {
        descriptor = std::make_unique<ParamDescriptor>();
    }
}

void
ChunkNode::SetName(std::u16string_view name) {
    // Longer names are cut to kMaxNameLength characters; the tests show 200 characters becoming
    // 127.
    m_name.assign(name.substr(0, std::min(name.size(), kMaxNameLength)));
}

// Takes ownership and sets the parent link. The returned reference is to the node now stored at
// the back of the children.
ChunkNode&
ChunkNode::AppendChild(std::unique_ptr<ChunkNode> child) {
    child->m_parent = this;
    m_children.push_back(std::move(child));
    return *m_children.back();
}

// If sibling is not one of this node's children (null included), the child is appended at the end
// instead.
ChunkNode&
ChunkNode::InsertChildAfter(const ChunkNode* sibling, std::unique_ptr<ChunkNode> child) {
    auto at = std::find_if(m_children.begin(), m_children.end(),
                           [sibling](const std::unique_ptr<ChunkNode>& c) { return c.get() == sibling; });
    if (at == m_children.end()) {
        return AppendChild(std::move(child));
    }
    child->m_parent = this;
    return **m_children.insert(at + 1, std::move(child));
}

// Gives the caller ownership of this node together with its whole subtree and clears the parent
// link. A node without a parent returns null and stays where it is.
std::unique_ptr<ChunkNode>
ChunkNode::Detach() {
    if (m_parent == nullptr) {
        return nullptr;
    }
    auto& siblings = m_parent->m_children;
    auto at = std::find_if(siblings.begin(), siblings.end(),
                           [this](const std::unique_ptr<ChunkNode>& c) { return c.get() == this; });
    std::unique_ptr<ChunkNode> self = std::move(*at);
    siblings.erase(at);
    m_parent = nullptr;
    return self;
}

// Keeps only the low byte of each character, cut to kMaxNameLength. The mapping is lossy: U+0142
// becomes 0x42 'B', so WidenName cannot recover the original name.
std::string
DisplayName(std::u16string_view name) {
    std::string shown;
    const std::size_t count = std::min(name.size(), kMaxNameLength);
    shown.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        shown.push_back(static_cast<char>(name[i] & 0xFF));
    }
    return shown;
}

// Each byte is zero-extended to one char16_t, so byte 0xE9 becomes U+00E9. The result is cut to
// kMaxNameLength characters.
std::u16string
WidenName(std::string_view text) {
    std::u16string name;
    const std::size_t count = std::min(text.size(), kMaxNameLength);
    for (std::size_t i = 0; i < count; ++i) {
        name.push_back(static_cast<char16_t>(static_cast<unsigned char>(text[i])));
    }
    return name;
}

// Returns the node itself when it is an Effect. Otherwise it climbs parents and gives null when no
// Effect lies above.
const ChunkNode*
EffectAncestor(const ChunkNode* node) {
    while (node != nullptr && node->Kind() != ChunkKind::Effect) {
        node = node->Parent();
    }
    return node;
}

ChunkNode*
EffectAncestor(ChunkNode* node) {
    return const_cast<ChunkNode*>(EffectAncestor(static_cast<const ChunkNode*>(node)));
}

// Each slash-separated part picks the first child whose display name equals it, so among duplicate
// names only the earliest is reachable. An empty path, or one that resolves to root, gives null. A
// trailing slash is ignored: "a/" finds the node a.
ChunkNode*
FindNodeByPath(ChunkNode& root, std::string_view path) {
    ChunkNode* node = &root;
    while (!path.empty()) {
        const std::size_t slash = path.find('/');
        const std::string_view part = path.substr(0, slash);
        ChunkNode* next = nullptr;
        for (const auto& child : node->Children()) {
            if (DisplayName(child->Name()) == part) {
                next = child.get();
                break;
            }
        }
        if (next == nullptr) {
            return nullptr;
        }
        node = next;
        path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
    }
    return node == &root ? nullptr : node;
}

std::string
NodePath(const ChunkNode& node) {
    std::string path;
    // Root has no parent and adds no name, so the path of root is empty. Names are prepended from
    // the node upward, giving for example "Compressor/Loud/hard".
    for (const ChunkNode* n = &node; n != nullptr && n->Parent() != nullptr; n = n->Parent()) {
        path = path.empty() ? DisplayName(n->Name()) : DisplayName(n->Name()) + "/" + path;
    }
    return path;
}

} // namespace sonivale
