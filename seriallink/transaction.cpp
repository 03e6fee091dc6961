/* Transactions, reply consumption and the unsolicited-line handler. */
#include "Transactions.h"

#include "Diagnostics.h"

#include <cctype>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <strings.h>

#include <nlohmann/json.hpp>

using nlohmann::json;

namespace {

constexpr const char* kSourceName = "Transactions.cpp";
// Diagnostic line numbers, one per kind of payload.
constexpr int kIdentReplyLine = 170;
constexpr int kIpdReplyLine = 205;
constexpr int kImuSampleLine = 248;
constexpr int kIpdChangeLine = 262;

// A JSON number as a 32-bit value. Integers wrap like a C conversion; a fraction is cut off;
// anything a 32-bit value cannot hold is refused rather than converted with undefined results.
int64_t
numberAsInteger(const json& value, const char* what) {
    if (value.is_number_unsigned())
        return static_cast<int64_t>(value.get<uint64_t>());
    if (value.is_number_integer())
        return value.get<int64_t>();
    if (value.is_number_float()) {
        const double d = value.get<double>();
        if (!(d > -4294967296.0 && d < 4294967296.0))
            throw std::out_of_range(std::string(what) + ": number out of range");
        return static_cast<int64_t>(d);
    }
    throw std::invalid_argument(std::string(what) + ": type must be number, but is " + value.type_name());
}

int
toInt(const json& value, const char* what) {
    return static_cast<int>(numberAsInteger(value, what));
}

unsigned
toUnsigned(const json& value, const char* what) {
    return static_cast<unsigned>(numberAsInteger(value, what));
}

// A quaternion component: the decimal, "0x" hexadecimal or "0" octal image of a double's bits.
double
bitImageToDouble(const json& value) {
    const std::string& text = value.get_ref<const std::string&>();
    const uint64_t bits = std::strtoull(text.c_str(), nullptr, 0);
    double result;
    static_assert(sizeof result == sizeof bits);
    std::memcpy(&result, &bits, sizeof result);
    return result;
}

Tethra::Orientation
orientationCode(const std::string& text) {
    if (text == "landscape")
        return Tethra::OrientationLandscape;
    if (text == "landscape-flipped")
        return Tethra::OrientationLandscapeFlipped;
    if (text == "portrait")
        return Tethra::OrientationPortrait;
    if (text == "portrait-flipped")
        return Tethra::OrientationPortraitFlipped;
    return Tethra::OrientationUnknown;
}

// Keys that are present are read with their type; absent keys leave the field as it was.
void
readPanel(const json& root, const char* key, Tethra::Panel& panel) {
    const auto found = root.find(key);
    if (found == root.end() || !found->is_object()) {
        panel.orientation = Tethra::OrientationUnknown;
        return;
    }
    const json& object = *found;
    if (object.contains("id"))
        panel.id = object["id"].get<std::string>();
    if (object.contains("sn"))
        panel.sn = toInt(object["sn"], "sn");
    if (object.contains("dpsn"))
        panel.dpsn = object["dpsn"].get<std::string>();
    if (object.contains("manufacturer_id"))
        panel.manufacturer_id = object["manufacturer_id"].get<std::string>();
    if (object.contains("product_id"))
        panel.product_id = object["product_id"].get<std::string>();
    panel.orientation = object.contains("orientation")
                            ? orientationCode(object["orientation"].get<std::string>())
                            : Tethra::OrientationUnknown;
}

// A command's name: its leading letters, digits and underscores ("IMU" of "IMU {...}\n").
std::string_view
commandName(std::string_view command) {
    size_t length = 0;
    while (length < command.size() &&
           (std::isalnum(static_cast<unsigned char>(command[length])) || command[length] == '_'))
        ++length;
    return command.substr(0, length);
}

// The payload after "OK" and the blank that follows it.
std::string_view
payloadAfterOk(const std::string& reply, size_t okPosition) {
    const size_t start = std::min(okPosition + 2, reply.size());
    return std::string_view(reply).substr(start);
}

} // namespace

namespace tethra {

void
ParsePanelIpd(std::string_view text, Tethra::Ipd& out) {
    const json root = json::parse(text.begin(), text.end());
    out.left = toInt(root.at("left_panel").at("ipd"), "left_panel.ipd");
    out.right = toInt(root.at("right_panel").at("ipd"), "right_panel.ipd");
    out.focus = -1;
    if (root.contains("focus"))
        out.focus = toInt(root["focus"].at("ipd"), "focus.ipd");
}

void
HandleUnsolicited(int id, const std::string& line, const UnsolicitedCallbacks& callbacks) {
    const auto arrival = std::chrono::steady_clock::now();
    const size_t close = line.find(']');
    std::string_view name, payload;
    if ((callbacks.imu || callbacks.ipd) && close != std::string::npos) {
        name = std::string_view(line).substr(1, close - 1);
        payload = std::string_view(line).substr(close + 1);
    }
    if (callbacks.imu && name == "IMU") {
        try {
            const json root = json::parse(payload.begin(), payload.end());
            const json& data = root.at("data");
            const double w = bitImageToDouble(data.at("w"));
            const double x = bitImageToDouble(data.at("x"));
            const double y = bitImageToDouble(data.at("y"));
            const double z = bitImageToDouble(data.at("z"));
            const unsigned seq = data.contains("seq") ? toUnsigned(data["seq"], "seq") : 0;
            const unsigned t = data.contains("t") ? toUnsigned(data["t"], "t") : 0;
            callbacks.imu(id, t, arrival, seq, w, x, y, z);
        } catch (const std::exception& error) {
            writeDiagnostic(kSourceName, kImuSampleLine, error.what());
        }
        return;
    }
    if (callbacks.ipd && name == "IPD") {
        try {
            Tethra::Ipd ipd;
            ParsePanelIpd(payload, ipd);
            callbacks.ipd(id, ipd.left, ipd.right, ipd.focus);
        } catch (const std::exception& error) {
            writeDiagnostic(kSourceName, kIpdChangeLine, error.what());
        }
        return;
    }
    if (callbacks.message)
        callbacks.message(id, line);
    if (callbacks.messageText)
        callbacks.messageText(id, line.c_str());
}

} // namespace tethra

namespace Transaction {

BaseTransaction::BaseTransaction(const std::string* commandText, std::chrono::steady_clock::duration timeout)
    : command(commandText), deadline(std::chrono::steady_clock::now() + timeout),
      done_(completion.get_future()) {
}

BaseTransaction::~BaseTransaction() = default;

void
BaseTransaction::ParseReply(const std::string&, size_t) {
}

bool
BaseTransaction::ConsumeReply(const std::string& line) {
    // The reply repeats the command's name after "[+"; the name ends at the first "]". The whole
    // name must equal the command's (ignoring case): a shorter name that merely begins the command,
    // or an empty one, would let an unrelated line complete the request with its payload.
    const size_t close = line.find(']');
    const size_t nameLength = close == std::string::npos || close < 2 ? 0 : close - 2;
    const size_t commandNameLength = commandName(*command).size();
    const bool sameName = nameLength != 0 && nameLength == commandNameLength &&
                          strncasecmp(line.c_str() + 2, command->c_str(), nameLength) == 0;
    if (!sameName) {
        tethra::writeErrorLine("resp: " + line + ", cmd_ref: " + *command +
                               ", msgNameLen: " + std::to_string(nameLength));
        return false;
    }
    const size_t ok = line.size() < 2 ? std::string::npos : line.find("OK");
    if (ok == std::string::npos)
        status = StatusBadReply;
    else
        ParseReply(line, ok);
    completion.set_value(1);
    return true;
}

void
BaseTransaction::Finish(int finalStatus) {
    status = finalStatus;
    completion.set_value(1);
}

void
BaseTransaction::Wait() {
    done_.wait();
}

TextTransaction::TextTransaction(const std::string& commandText, std::chrono::milliseconds timeout)
    : BaseTransaction(&commandText, timeout) {
}

void
TextTransaction::ParseReply(const std::string& reply, size_t) {
    response = reply;
}

std::string
ImuTransaction::CommandText(bool enabled, bool reset, bool magEnabled) {
    // nlohmann's objects keep their keys sorted and dump() is compact.
    const json flags = {{"enabled", enabled}, {"mag_enabled", magEnabled}, {"reset", reset}};
    return "IMU " + flags.dump() + "\n";
}

ImuTransaction::ImuTransaction(bool enabled, bool reset, bool magEnabled)
    : BaseTransaction(&text_, std::chrono::milliseconds(5000)),
      text_(CommandText(enabled, reset, magEnabled)) {
}

IdentTransaction::IdentTransaction(Tethra::Ident& ident)
    : BaseTransaction(&text_, std::chrono::seconds(5)), text_("IDENT\n"), ident_(&ident) {
}

void
IdentTransaction::ParseReply(const std::string& reply, size_t okPosition) {
    try {
        const std::string_view payload = payloadAfterOk(reply, okPosition);
        const json root = json::parse(payload.begin(), payload.end());
        ident_->sn = root.at("sn").get<std::string>();
        readPanel(root, "left_panel", ident_->left);
        readPanel(root, "right_panel", ident_->right);
    } catch (const std::exception& error) {
        tethra::writeDiagnostic(kSourceName, kIdentReplyLine, error.what());
        status = StatusBadReply;
    }
}

IpdTransaction::IpdTransaction(Tethra::Ipd& ipd)
    : BaseTransaction(&text_, std::chrono::seconds(5)), text_("IPD\n"), ipd_(&ipd) {
}

void
IpdTransaction::ParseReply(const std::string& reply, size_t okPosition) {
    try {
        tethra::ParsePanelIpd(payloadAfterOk(reply, okPosition), *ipd_);
    } catch (const std::exception& error) {
        tethra::writeDiagnostic(kSourceName, kIpdReplyLine, error.what());
        status = StatusBadReply;
    }
}

} // namespace Transaction
