// JSON reading of the renderer's scene, with a path-naming error for every bad entry.
#include "scene.h"

#include "sonivale/preset_lookup.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <limits>
#include <fstream>
#include <set>
#include <sstream>

namespace sonivale {
namespace {

using json = nlohmann::ordered_json;

// Thrown inside the parser only; carries the message that ParseScene returns.
struct SceneError {
    // ParseScene catches this type and returns message as its error text, so no SceneError leaves
    // the file.
    std::string message;
};

[[noreturn]] void
Fail(const std::string& where, const std::string& what) {
    // The message reads "where: what", for example "slots[1].index: must be 0 to 3, not 7". At the
    // root, where is empty and only what is used.
    throw SceneError{where.empty() ? what : where + ": " + what};
}

void
CheckKeys(const json& object, const std::string& where, std::initializer_list<const char*> known) {
    // Anything other than an object fails, and so does any key missing from known. The keys are
    // checked in the order of the object, which ordered_json keeps as written, so the first
    // unknown key in the file is the one reported.
    if (!object.is_object()) {
        Fail(where, "must be an object");
    }
    for (const auto& item : object.items()) {
        bool found = false;
        for (const char* key : known) {
            found = found || item.key() == key;
        }
        if (!found) {
            Fail(where, "unknown key '" + item.key() + "'");
        }
    }
}

std::string
Join(const std::string& where, const std::string& key) {
    // This builds dotted paths for messages: "listener" and "gain" give "listener.gain", while at
    // the root the key stands alone.
    return where.empty() ? key : where + "." + key;
}

double
ReadNumber(const json& value, const std::string& where) {
    // Integer and floating JSON numbers are both accepted and read as a double.
    if (!value.is_number()) {
        Fail(where, "must be a number");
    }
    const double number = value.get<double>();
    if (!std::isfinite(number)) {
        Fail(where, "must be finite");
    }
    return number;
}

// A number the float fields hold: converting a double beyond the float range is undefined.
float
ReadFloatNumber(const json& value, const std::string& where) {
    const double number = ReadNumber(value, where);
    // Float max is about 3.4028e38, so 3.5e38 is refused here and 3.4e38 passes.
    if (std::fabs(number) > std::numeric_limits<float>::max()) {
        Fail(where, "is beyond the range of a float");
    }
    return static_cast<float>(number);
}

float
ReadFloat(const json& object, const char* key, float fallback, const std::string& where) {
    // A missing key returns the fallback unchanged. A present key must hold a finite number within
    // float range.
    return object.contains(key) ? ReadFloatNumber(object.at(key), Join(where, key)) : fallback;
}

int
ReadInt(const json& value, const std::string& where, int min, int max) {
    // A value written as 5.0 is refused even though it is whole, because JSON holds it as a
    // floating number.
    if (!value.is_number_integer()) {
        Fail(where, "must be an integer");
    }
    // A huge unsigned value would wrap on its way to a signed type: it is refused as it is held.
    const bool huge =
        value.is_number_unsigned() &&
        value.get<std::uint64_t>() > static_cast<std::uint64_t>(std::numeric_limits<int>::max());
    // For a value that is not huge, get<int64_t> is exact. For example, -3 with limits 0 to 3
    // fails with "must be 0 to 3, not -3".
    const std::int64_t number = huge ? 0 : value.get<std::int64_t>();
    if (huge || number < min || number > max) {
        Fail(where,
             "must be " + std::to_string(min) + " to " + std::to_string(max) + ", not " + value.dump());
    }
    return static_cast<int>(number);
}

bool
ReadBool(const json& object, const char* key, bool fallback, const std::string& where) {
    if (!object.contains(key)) {
        return fallback;
    }
    // Only true and false are accepted, not 0 or 1, unlike Bool parameters in ReadParamValue.
    if (!object.at(key).is_boolean()) {
        Fail(Join(where, key), "must be true or false");
    }
    return object.at(key).get<bool>();
}

Vec3
ReadVec3(const json& object, const char* key, Vec3 fallback, const std::string& where) {
    if (!object.contains(key)) {
        return fallback;
    }
    const json& value = object.at(key);
    const std::string path = Join(where, key);
    if (!value.is_array() || value.size() != 3) {
        Fail(path, "must be an array of three numbers");
    }
    Vec3 result{};
    for (std::size_t i = 0; i < 3; ++i) {
        // Every element is reported under the key's path, without its index.
        result[i] = ReadFloatNumber(value[i], path);
    }
    return result;
}

ParamValue
ReadParamValue(const EffectParam& param, const json& value, const std::string& where) {
    switch (param.form) {
    case ParamForm::Float:
        return ParamValue::Float(ReadFloatNumber(value, where));
    case ParamForm::Int:
        // Integer parameters are refused outside their own limits here, before any conversion.
        return ParamValue::Int(ReadInt(value, where, static_cast<int>(std::ceil(param.minValue)),
                                       static_cast<int>(std::floor(param.maxValue))));
    case ParamForm::Bool:
        // Bool parameters accept true or false, or the integers 0 and 1.
        if (value.is_boolean()) {
            return ParamValue::Bool(value.get<bool>());
        }
        return ParamValue::Bool(ReadInt(value, where, 0, 1) != 0);
    case ParamForm::Vector: {
        if (!value.is_array() || value.size() != 3) {
            Fail(where, "must be an array of three numbers");
        }
        return ParamValue::Vector(ReadFloatNumber(value[0], where), ReadFloatNumber(value[1], where),
                                  ReadFloatNumber(value[2], where));
    }
    }
    // This is reached only for a form outside the listed cases. Fail never returns, so the
    // function needs no return statement here.
    Fail(where, "has an unknown form");
}

SceneListener
ReadListener(const json& object) {
    const std::string where = "listener";
    CheckKeys(object, where, {"position", "at", "up", "gain", "distance_model"});
    SceneListener listener;
    listener.position = ReadVec3(object, "position", listener.position, where);
    listener.at = ReadVec3(object, "at", listener.at, where);
    listener.up = ReadVec3(object, "up", listener.up, where);
    listener.gain = ReadFloat(object, "gain", listener.gain, where);
    if (object.contains("distance_model")) {
        // distance_model is stored as it is read, as an integer from 0 to 6.
        listener.distanceModel = ReadInt(object.at("distance_model"), "listener.distance_model", 0, 6);
    }
    return listener;
}

std::string
ResolvePath(const std::string& path, const std::string& baseDir) {
    const std::filesystem::path file = path;
    // A relative path is joined onto the scene file's directory. An absolute path, or an empty
    // baseDir, leaves the path as written.
    return file.is_absolute() || baseDir.empty() ? file.string()
                                                 : (std::filesystem::path(baseDir) / file).string();
}

// A preset of an effect file: its effect type and its values as the slot's first parameters.
void
ReadSlotPreset(const json& object, const std::string& where, const std::string& baseDir, SceneSlot& slot) {
    CheckKeys(object, where, {"file", "name"});
    // Both keys are required and both must be strings.
    if (!object.contains("file") || !object.at("file").is_string() || !object.contains("name") ||
        !object.at("name").is_string()) {
        Fail(where, "needs \"file\", an effect file, and \"name\", the preset's path in it");
    }
    const std::string& file = object.at("file").get_ref<const std::string&>();
    if (file.find('\0') != std::string::npos) {
        Fail(Join(where, "file"), "must not contain a NUL character");
    }
    PresetValues preset;
    std::string error;
    // The file is resolved like a source's WAV path, and name is the preset's path inside that
    // file.
    if (!LoadPresetValues(ResolvePath(file, baseDir), object.at("name").get<std::string>(), preset, error)) {
        Fail(where, error);
    }
    const EffectTypeInfo* info = FindEffectType(static_cast<int>(preset.type));
    // The preset's values are appended in table order, each paired with its parameter. Any
    // "params" given for the slot are appended after them.
    slot.effect = static_cast<int>(preset.type);
    for (std::size_t i = 0; i < info->params.size(); ++i) {
        slot.params.push_back({&info->params[i], preset.values[i]});
    }
}

SceneSlot
ReadSlot(const json& object, const std::string& where, const std::string& baseDir) {
    CheckKeys(object, where, {"index", "effect", "gain", "send_auto", "preset", "params"});
    SceneSlot slot;
    // "index" is required, along with at least one of "effect" and "preset".
    if (!object.contains("index") || (!object.contains("effect") && !object.contains("preset"))) {
        Fail(where, "needs \"index\" and \"effect\" or \"preset\"");
    }
    slot.index = ReadInt(object.at("index"), Join(where, "index"), 0, 3);
    // The preset is read before "effect" so that an explicit effect can be checked against the
    // preset's type.
    if (object.contains("preset")) {
        ReadSlotPreset(object.at("preset"), Join(where, "preset"), baseDir, slot);
    }
    if (object.contains("effect")) {
        const int effect = ReadInt(object.at("effect"), Join(where, "effect"), 0, kEffectTypeCount - 1);
        // When both keys are given, they must name the same effect; otherwise the message names
        // the preset's effect by number and list name.
        if (object.contains("preset") && effect != slot.effect) {
            Fail(Join(where, "effect"), "is " + std::to_string(effect) + ", the preset is of effect " +
                                            std::to_string(slot.effect) + " (" +
                                            FindEffectType(slot.effect)->listName + ")");
        }
        slot.effect = effect;
    }
    slot.gain = ReadFloat(object, "gain", slot.gain, where);
    slot.sendAuto = ReadBool(object, "send_auto", slot.sendAuto, where);
    if (object.contains("params")) {
        const json& params = object.at("params");
        if (!params.is_object()) {
            Fail(Join(where, "params"), "must be an object");
        }
        // The slot's effect is settled at this point, so each parameter name is looked up in that
        // effect's table, and a name from another effect fails.
        const auto type = static_cast<EffectType>(slot.effect);
        for (const auto& item : params.items()) {
            const std::string path = Join(where, "params." + item.key());
            const EffectParam* param = FindEffectParam(type, item.key());
            if (param == nullptr) {
                Fail(path, std::string("is not a parameter of effect ") + std::to_string(slot.effect) + " (" +
                               FindEffectType(slot.effect)->listName + ")");
            }
            slot.params.push_back({param, ReadParamValue(*param, item.value(), path)});
        }
    }
    return slot;
}

SceneSend
ReadSend(const json& object, const std::string& where) {
    CheckKeys(object, where, {"send", "slot", "gain", "gainhf"});
    if (!object.contains("send") || !object.contains("slot")) {
        Fail(where, "needs \"send\" and \"slot\"");
    }
    SceneSend send;
    // Send number and slot index both range from 0 to 3. Whether the slot exists is checked in
    // ReadScene, once all slots are known.
    send.send = ReadInt(object.at("send"), Join(where, "send"), 0, 3);
    send.slot = ReadInt(object.at("slot"), Join(where, "slot"), 0, 3);
    send.gain = ReadFloat(object, "gain", send.gain, where);
    send.gainHF = ReadFloat(object, "gainhf", send.gainHF, where);
    return send;
}

SceneSource
ReadSource(const json& object, const std::string& where, const std::string& baseDir) {
    CheckKeys(object, where,
              {"file", "position", "velocity", "gain", "pitch", "reference_distance", "max_distance",
               "rolloff_factor", "relative", "looping", "direct", "sends"});
    SceneSource source;
    if (!object.contains("file") || !object.at("file").is_string()) {
        Fail(where, "needs \"file\", the path of a WAV file");
    }
    const std::string& name = object.at("file").get_ref<const std::string&>();
    // The file is opened by a C path, which would end at the first NUL and open another file.
    if (name.find('\0') != std::string::npos) {
        Fail(Join(where, "file"), "must not contain a NUL character");
    }
    const std::filesystem::path file = name;
    // This is the same resolution as in ResolvePath.
    source.file = file.is_absolute() || baseDir.empty() ? file.string()
                                                        : (std::filesystem::path(baseDir) / file).string();
    source.position = ReadVec3(object, "position", source.position, where);
    source.velocity = ReadVec3(object, "velocity", source.velocity, where);
    source.gain = ReadFloat(object, "gain", source.gain, where);
    source.pitch = ReadFloat(object, "pitch", source.pitch, where);
    source.referenceDistance = ReadFloat(object, "reference_distance", source.referenceDistance, where);
    source.maxDistance = ReadFloat(object, "max_distance", source.maxDistance, where);
    source.rolloffFactor = ReadFloat(object, "rolloff_factor", source.rolloffFactor, where);
    source.relative = ReadBool(object, "relative", source.relative, where);
    source.looping = ReadBool(object, "looping", source.looping, where);
    // "direct" may hold only "gain" and "gainhf"; a missing key keeps the source's default.
    if (object.contains("direct")) {
        const json& direct = object.at("direct");
        const std::string path = Join(where, "direct");
        CheckKeys(direct, path, {"gain", "gainhf"});
        source.directGain = ReadFloat(direct, "gain", source.directGain, path);
        source.directGainHF = ReadFloat(direct, "gainhf", source.directGainHF, path);
    }
    if (object.contains("sends")) {
        const json& sends = object.at("sends");
        if (!sends.is_array()) {
            Fail(Join(where, "sends"), "must be an array");
        }
        std::set<int> used;
        for (std::size_t i = 0; i < sends.size(); ++i) {
            const std::string path = where + ".sends[" + std::to_string(i) + "]";
            source.sends.push_back(ReadSend(sends[i], path));
            // Each send number may appear only once per source, so a second entry for send 1 fails
            // at that entry's index.
            if (!used.insert(source.sends.back().send).second) {
                Fail(path, "send " + std::to_string(source.sends.back().send) + " is given twice");
            }
        }
    }
    return source;
}

void
ReadScene(const json& root, const std::string& baseDir, Scene& scene) {
    // Every top-level key is optional, and a missing one keeps the default from Scene.
    CheckKeys(root, "", {"seconds", "rate", "sends", "listener", "slots", "sources"});
    if (root.contains("seconds")) {
        scene.seconds = ReadNumber(root.at("seconds"), "seconds");
        // seconds must be above 0 and no more than kMaxSceneSeconds, so 0 is refused.
        if (scene.seconds <= 0.0 || scene.seconds > kMaxSceneSeconds) {
            Fail("seconds",
                 "must be above 0 and at most " + std::to_string(static_cast<int>(kMaxSceneSeconds)));
        }
    }
    if (root.contains("rate")) {
        scene.rate = ReadInt(root.at("rate"), "rate", kMinSceneRate, kMaxSceneRate);
    }
    if (root.contains("sends")) {
        scene.sends = ReadInt(root.at("sends"), "sends", 1, 4);
    }
    if (root.contains("listener")) {
        scene.listener = ReadListener(root.at("listener"));
    }
    // Slots are read before sources whatever their order in the file, so every send can be checked
    // against the full set of slot indexes.
    std::set<int> slotIndexes;
    if (root.contains("slots")) {
        const json& slots = root.at("slots");
        if (!slots.is_array()) {
            Fail("slots", "must be an array");
        }
        for (std::size_t i = 0; i < slots.size(); ++i) {
            const std::string where = "slots[" + std::to_string(i) + "]";
            scene.slots.push_back(ReadSlot(slots[i], where, baseDir));
            // Two slots may not share an index; the second one fails with its own array position.
            if (!slotIndexes.insert(scene.slots.back().index).second) {
                Fail(where, "slot index " + std::to_string(scene.slots.back().index) + " is given twice");
            }
        }
    }
    if (root.contains("sources")) {
        const json& sources = root.at("sources");
        if (!sources.is_array()) {
            Fail("sources", "must be an array");
        }
        for (std::size_t i = 0; i < sources.size(); ++i) {
            const std::string where = "sources[" + std::to_string(i) + "]";
            scene.sources.push_back(ReadSource(sources[i], where, baseDir));
            for (const SceneSend& send : scene.sources.back().sends) {
                // A send that feeds an index with no slot fails at the source that contains it.
                if (slotIndexes.count(send.slot) == 0) {
                    Fail(where, "send " + std::to_string(send.send) + " feeds slot " +
                                    std::to_string(send.slot) + ", which the scene does not define");
                }
            }
        }
    }
}

} // namespace

bool
ParseScene(const std::string& text, const std::string& baseDir, Scene& scene, std::string& error) {
    json root;
    try {
        // parse throws on malformed text and on numbers beyond a double; both are reported as
        // invalid JSON.
        root = json::parse(text);
    } catch (const json::exception& e) {
        // Syntax errors, and numbers beyond a double (1e309), which the parser reports as out of range.
        error = std::string("not valid JSON: ") + e.what();
        return false;
    }
    // The scene is read into a fresh Scene and moved into the caller's only on success, so a
    // failure leaves scene as it was.
    Scene parsed;
    try {
        ReadScene(root, baseDir, parsed);
    } catch (const SceneError& e) {
        error = e.message;
        return false;
    } catch (const json::exception& e) {
        error = std::string("not a scene: ") + e.what();
        return false;
    }
    scene = std::move(parsed);
    return true;
}

bool
LoadScene(const std::string& path, Scene& scene, std::string& error) {
    // Binary mode hands the bytes to the parser without newline conversion.
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        error = "cannot read scene file '" + path + "'";
        return false;
    }
    std::ostringstream text;
    text << file.rdbuf();
    // The scene file's directory becomes the base for relative WAV and preset paths. For a bare
    // file name it is empty, so those paths stay as written.
    const std::string baseDir = std::filesystem::path(path).parent_path().string();
    if (!ParseScene(text.str(), baseDir, scene, error)) {
        // ParseScene's message gets the scene path in front.
        error = path + ": " + error;
        return false;
    }
    return true;
}

} // namespace sonivale
