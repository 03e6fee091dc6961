/*
 * Scene file parsing and pose evaluation for the simulated VR runtime.
 */
#include "scene.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <fstream>
#include <numbers>
#include <sstream>
#include <string>

namespace vrsim {
namespace {

using nlohmann::json;

// Scene files are a few hundred bytes; anything far larger is not one.
constexpr std::uintmax_t kMaxSceneBytes = 1 << 20;

// Every parse error goes through here, so messages read as the path to the value and then a
// reason, e.g. "devices[2].position[1]: must be a number".
[[noreturn]] void
fail(const std::string& where, const std::string& why) {
    throw SceneError(where + ": " + why);
}

double
number(const json& value, const std::string& where) {
    if (!value.is_number())
        fail(where, "must be a number");
    const double n = value.get<double>();
    if (!std::isfinite(n))
        fail(where, "must be finite");
    return n;
}

template <size_t N>
std::array<double, N>
numbers(const json& value, const std::string& where) {
    // The count must match exactly: a 3-number field given 4 numbers fails rather than being cut
    // short.
    if (!value.is_array() || value.size() != N)
        fail(where, "must be an array of " + std::to_string(N) + " numbers");
    std::array<double, N> out{};
    for (size_t i = 0; i < N; ++i)
        out[i] = number(value[i], where + "[" + std::to_string(i) + "]");
    return out;
}

bool
flag(const json& value, const std::string& where) {
    // Only JSON true and false are accepted; 0, 1 and "true" all fail.
    if (!value.is_boolean())
        fail(where, "must be true or false");
    return value.get<bool>();
}

int64_t
integer(const json& value, const std::string& where, int64_t low, int64_t high) {
    if (!value.is_number_integer())
        fail(where, "must be an integer");
    // get<int64_t> would not keep the size of an unsigned value above INT64_MAX, so such a value
    // is clamped to INT64_MAX and then fails the range check as too high, for every range used
    // here.
    const int64_t n = value.is_number_unsigned() && value.get<uint64_t>() > uint64_t(INT64_MAX)
                          ? INT64_MAX
                          : value.get<int64_t>();
    if (n < low || n > high)
        fail(where, "must be from " + std::to_string(low) + " to " + std::to_string(high));
    return n;
}

uint64_t
bits(const json& value, const std::string& where) {
    // nlohmann::json stores non-negative integers as unsigned, so 0 and 5 pass while -1 and 1.0
    // fail; the whole 64-bit range is allowed as a button mask.
    if (!value.is_number_unsigned())
        fail(where, "must be an unsigned integer");
    return value.get<uint64_t>();
}

DeviceMotion
parseMotion(const json& value, const std::string& where) {
    if (!value.is_object())
        fail(where, "must be an object");
    // Keys left out keep the values DeviceMotion is constructed with; any key other than the three
    // named fails the whole scene.
    DeviceMotion motion;
    for (const auto& [key, field] : value.items()) {
        const std::string at = where + "." + key;
        if (key == "yaw_deg_per_s")
            motion.yawDegPerS = number(field, at);
        else if (key == "bob_m")
            motion.bobM = number(field, at);
        else if (key == "bob_hz")
            motion.bobHz = number(field, at);
        else
            fail(at, "unknown key");
    }
    return motion;
}

void
parseAxes(const json& value, const std::string& where, SceneDevice& device) {
    if (!value.is_array() || value.size() > device.axes.size())
        fail(where, "must be an array of at most 5 [x, y] pairs");
    // Pairs fill axes from slot 0, each number narrowed to float; slots past the array's length
    // keep what SceneDevice was constructed with.
    for (size_t i = 0; i < value.size(); ++i) {
        const auto pair = numbers<2>(value[i], where + "[" + std::to_string(i) + "]");
        device.axes[i] = {float(pair[0]), float(pair[1])};
    }
}

std::array<double, 4>
unitRotation(const json& value, const std::string& where) {
    auto q = numbers<4>(value, where);
    // Dividing by the norm makes any non-zero quaternion usable, e.g. [0, 0, 0, 2] becomes [0, 0,
    // 0, 1]; a norm below 1e-6 is refused rather than divided by.
    const double norm = std::sqrt(q[0] * q[0] + q[1] * q[1] + q[2] * q[2] + q[3] * q[3]);
    if (norm < 1e-6)
        fail(where, "must not be the zero quaternion");
    for (double& c : q)
        c /= norm;
    return q;
}

// Parses one device; returns its index.
size_t
parseDevice(const json& value, const std::string& where, SceneDevice& device) {
    if (!value.is_object())
        fail(where, "must be an object");
    // Required keys are checked before any value, so a device missing "index" reports that even
    // when other fields are malformed.
    for (const char* required : {"index", "class", "position"})
        if (!value.contains(required))
            fail(where, std::string("needs \"") + required + "\"");
    size_t index = 0;
    // nlohmann::json keeps object keys sorted by default, so fields are checked in key order and
    // the first failing key in that order is the one reported.
    for (const auto& [key, field] : value.items()) {
        const std::string at = where + "." + key;
        // The index must lie from 0 to k_unMaxTrackedDeviceCount - 1 and the class from Invalid to
        // DisplayRedirect; "result" takes any 32-bit value and is cast without checking that it
        // names a tracking result.
        if (key == "index")
            index = size_t(integer(field, at, 0, vr::k_unMaxTrackedDeviceCount - 1));
        else if (key == "class")
            device.deviceClass = vr::ETrackedDeviceClass(
                integer(field, at, vr::TrackedDeviceClass_Invalid, vr::TrackedDeviceClass_DisplayRedirect));
        else if (key == "position")
            device.position = numbers<3>(field, at);
        else if (key == "rotation")
            device.rotation = unitRotation(field, at);
        else if (key == "connected")
            device.connected = flag(field, at);
        else if (key == "valid")
            device.valid = flag(field, at);
        else if (key == "result")
            device.result = vr::ETrackingResult(integer(field, at, INT32_MIN, INT32_MAX));
        else if (key == "velocity")
            device.velocity = numbers<3>(field, at);
        else if (key == "angular_velocity")
            device.angularVelocity = numbers<3>(field, at);
        else if (key == "buttons_pressed")
            device.buttonsPressed = bits(field, at);
        else if (key == "buttons_touched")
            device.buttonsTouched = bits(field, at);
        else if (key == "axes")
            parseAxes(field, at, device);
        else if (key == "motion")
            device.motion = parseMotion(field, at);
        else
            fail(at, "unknown key");
    }
    return index;
}

// Hamilton product a ⊗ b of quaternions x, y, z, w.
std::array<double, 4>
multiply(const std::array<double, 4>& a, const std::array<double, 4>& b) {
    // Components are x, y, z, w with w last, so a[3] and b[3] are the scalar parts; the product
    // applies b first, then a.
    return {a[3] * b[0] + a[0] * b[3] + a[1] * b[2] - a[2] * b[1],
            a[3] * b[1] - a[0] * b[2] + a[1] * b[3] + a[2] * b[0],
            a[3] * b[2] + a[0] * b[1] - a[1] * b[0] + a[2] * b[3],
            a[3] * b[3] - a[0] * b[0] - a[1] * b[1] - a[2] * b[2]};
}

} // namespace

Scene
parseScene(std::string_view text) {
    json root;
    try {
        root = json::parse(text);
    } catch (const json::exception& e) {
        throw SceneError(std::string("not valid JSON: ") + e.what());
    }
    // The top level must be an object holding a "devices" array; other top-level keys are not
    // looked at.
    if (!root.is_object() || !root.contains("devices") || !root["devices"].is_array())
        fail("scene", "needs a \"devices\" array");
    Scene scene;
    const json& devices = root["devices"];
    for (size_t i = 0; i < devices.size(); ++i) {
        SceneDevice device;
        const std::string where = "devices[" + std::to_string(i) + "]";
        const size_t index = parseDevice(devices[i], where, device);
        // Each index may appear once: a second device with the same index fails instead of
        // replacing the first.
        if (scene.devices[index])
            fail(where, "index " + std::to_string(index) + " is used twice");
        scene.devices[index] = device;
    }
    return scene;
}

Scene
loadScene(const std::filesystem::path& path) {
    std::error_code ec;
    // The size is checked before reading, so an oversized file is refused without loading it; 1 <<
    // 20 is 1,048,576 bytes.
    const auto size = std::filesystem::file_size(path, ec);
    if (ec)
        throw SceneError(path.string() + ": " + ec.message());
    if (size > kMaxSceneBytes)
        throw SceneError(path.string() + ": larger than 1 MiB, not a scene file");
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    if (!in || !(text << in.rdbuf()))
        throw SceneError(path.string() + ": cannot be read");
    // Parse errors get the file path in front, e.g. "scene.json: devices[0]: needs "index"", and
    // JSON syntax errors arrive already wrapped as SceneError by parseScene.
    try {
        return parseScene(text.str());
    } catch (const SceneError& e) {
        throw SceneError(path.string() + ": " + e.what());
    }
}

vr::TrackedDevicePose_t
poseAt(const SceneDevice& device, double seconds) {
    // The device turns about the vertical y axis at yawDegPerS, the turn (0, sin(yaw/2), 0,
    // cos(yaw/2)) applied after the scene rotation; at 90 degrees per second and 2 s, yaw is pi
    // and the turn is (0, 1, 0, 0), a half turn.
    const double yawRate = device.motion.yawDegPerS * std::numbers::pi / 180.0;
    const double yaw = yawRate * seconds;
    const std::array<double, 4> turn{0, std::sin(yaw / 2), 0, std::cos(yaw / 2)};
    const auto [x, y, z, w] = multiply(turn, device.rotation);

    // Bobbing is a sine of amplitude bobM and frequency bobHz, and liftSpeed is its time
    // derivative: with bobM 0.05 and bobHz 0.5 at 0.5 s the phase is pi/2, so lift is 0.05 m and
    // liftSpeed is 0.
    const double phase = 2 * std::numbers::pi * device.motion.bobHz * seconds;
    const double lift = device.motion.bobM * std::sin(phase);
    const double liftSpeed =
        device.motion.bobM * 2 * std::numbers::pi * device.motion.bobHz * std::cos(phase);

    vr::TrackedDevicePose_t pose{};
    auto& m = pose.mDeviceToAbsoluteTracking.m;
    // The 3x3 part is the rotation matrix of the unit quaternion (x, y, z, w); column 3 holds the
    // translation, with lift added only to y.
    m[0][0] = float(1 - 2 * (y * y + z * z));
    m[0][1] = float(2 * (x * y - w * z));
    m[0][2] = float(2 * (x * z + w * y));
    m[1][0] = float(2 * (x * y + w * z));
    m[1][1] = float(1 - 2 * (x * x + z * z));
    m[1][2] = float(2 * (y * z - w * x));
    m[2][0] = float(2 * (x * z - w * y));
    m[2][1] = float(2 * (y * z + w * x));
    m[2][2] = float(1 - 2 * (x * x + y * y));
    m[0][3] = float(device.position[0]);
    m[1][3] = float(device.position[1] + lift);
    m[2][3] = float(device.position[2]);

    // The scene's velocities act as offsets: the bob speed is added to the y velocity, and the yaw
    // rate in radians per second to the y angular velocity.
    pose.vVelocity = {
        {float(device.velocity[0]), float(device.velocity[1] + liftSpeed), float(device.velocity[2])}};
    pose.vAngularVelocity = {{float(device.angularVelocity[0]), float(device.angularVelocity[1] + yawRate),
                              float(device.angularVelocity[2])}};
    pose.eTrackingResult = device.result;
    pose.bPoseIsValid = device.valid;
    pose.bDeviceIsConnected = device.connected;
    return pose;
}

vr::TrackedDevicePose_t
absentPose() {
    // Value initialization leaves the matrix and velocities all zero; only the three fields below
    // mark the device as absent.
    vr::TrackedDevicePose_t pose{};
    pose.eTrackingResult = vr::TrackingResult_Uninitialized;
    pose.bPoseIsValid = false;
    pose.bDeviceIsConnected = false;
    return pose;
}

} // namespace vrsim
