// sonivale-efx commands over the preset library.
#include "efx_tool_commands.h"

#include "sonivale/efx_effect_slot.h"
#include "sonivale/efx_factory.h"
#include "sonivale/preset_effects.h"
#include "sonivale/preset_file.h"
#include "sonivale/preset_lookup.h"
#include "sonivale/preset_slot.h"

#include <charconv>
#include <cstdio>

namespace sonivale::tool {
namespace {

// A tree read in full; a partial tree is an error for every command.
std::unique_ptr<ChunkNode>
ReadWhole(const std::string& path, std::string& error) {
    PresetReadResult read = ReadPresetFile(path);
    // Only a complete read is accepted. The path is put in front of the error only when part of a
    // tree was read; with no tree at all, the error text is used as it is.
    if (!read.complete) {
        error = read.root == nullptr ? read.error : path + ": " + read.error;
        return nullptr;
    }
    return std::move(read.root);
}

void
PrintNode(const ChunkNode& node, int depth, const std::string& rootName) {
    // The root has no parent, so it is printed under the file path; every other node is printed
    // under its display name.
    const std::string name = node.Parent() == nullptr ? rootName : DisplayName(node.Name());
    // "%*s" with an empty string indents by two spaces per level, so depth 3 gives six spaces.
    std::printf("%*s%s %s\n", 2 * depth, "", ChunkKindWord(node.Kind()), name.c_str());
    for (const auto& child : node.Children()) {
        PrintNode(*child, depth + 1, rootName);
    }
}

std::string
FloatText(float value) {
    char text[32];
    const auto result = std::to_chars(text, text + sizeof(text), value);
    // to_chars writes no terminating NUL, so the string is built from text up to result.ptr.
    return std::string(text, result.ptr);
}

std::string
ValueText(const EffectParam& param, const ParamValue& value) {
    // Int and Bool both print the int field. A vector prints as "[x, y, z]", and each float uses
    // the shortest to_chars form.
    switch (param.form) {
    case ParamForm::Float:
        return FloatText(value.f[0]);
    case ParamForm::Int:
    case ParamForm::Bool:
        return std::to_string(value.i);
    case ParamForm::Vector: {
        // Appended piece by piece: GCC 12 at -O3 misreads a chain of temporaries that starts with
        // a literal as an overlapping memcpy (-Werror=restrict).
        std::string text(1, '[');
        for (int i = 0; i < 3; ++i) {
            if (i)
                text += ", ";
            text += FloatText(value.f[i]);
        }
        text += ']';
        return text;
    }
    }
    return "";
}

bool
Write(const ChunkNode& root, const std::string& path, std::string& error) {
    return WritePresetFile(root, path, error);
}

} // namespace

int
PrintTree(const std::string& path, std::string& error) {
    std::unique_ptr<ChunkNode> root = ReadWhole(path, error);
    if (root == nullptr) {
        return 1;
    }
    PrintNode(*root, 0, path);
    return 0;
}

int
ShowPreset(const std::string& path, const std::string& presetPath, std::string& error) {
    std::unique_ptr<ChunkNode> root = ReadWhole(path, error);
    if (root == nullptr) {
        return 1;
    }
    PresetValues preset;
    if (!FindPresetValues(*root, presetPath, preset, error)) {
        error = path + ": " + error;
        return 1;
    }
    // The preset's type selects the parameter table. values[i] is printed against params[i], in
    // table order, as one name=value line each.
    const EffectTypeInfo* info = FindEffectType(static_cast<int>(preset.type));
    for (std::size_t i = 0; i < info->params.size(); ++i) {
        std::printf("%s=%s\n", info->params[i].name, ValueText(info->params[i], preset.values[i]).c_str());
    }
    return 0;
}

int
NewBank(const std::string& path, bool withDefaults, std::string& error) {
    std::unique_ptr<ChunkNode> root = NewPresetTree();
    if (withDefaults) {
        // A loopback device needs no audio backend; a slot on it holds each type's defaults once loaded.
        EFX_Factory factory;
        if (!factory.InitializeLoopback(1, 48000)) {
            error = std::string("cannot open OpenAL: ") + factory.GetMessage();
            return 1;
        }
        EFX_EffectSlot* slot = factory.CreateEffectSlot(0);
        if (slot == nullptr) {
            error = std::string("cannot create an effect slot: ") + factory.GetMessage();
            return 1;
        }
        // Every supported effect is loaded into the same slot and saved with no selection, so each
        // one lands under its own effect entry. Unsupported effects are skipped.
        for (const PresetEffectInfo& info : PresetEffects()) {
            if (!slot->LoadEffect(info.type)) {
                continue; // not supported by this OpenAL
            }
            const PresetOutcome saved = SaveSlotState(*root, nullptr, slot);
            // On a failed save, the slot is released and 1 is returned before anything is written.
            if (!saved.ok) {
                error = std::string(info.name) + ": " + saved.message;
                slot->Release();
                return 1;
            }
        }
        slot->Release();
        factory.ReleaseContext();
    }
    // Without --defaults, the tree is written exactly as NewPresetTree built it.
    return Write(*root, path, error) ? 0 : 1;
}

int
Resave(const std::string& in, const std::string& out, std::string& error) {
    std::unique_ptr<ChunkNode> root = ReadWhole(in, error);
    if (root == nullptr) {
        return 1;
    }
    // The file is rewritten only after it has been read in full.
    return Write(*root, out, error) ? 0 : 1;
}

} // namespace sonivale::tool
