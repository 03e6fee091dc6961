/* Transactions: reply matching, completion and the payloads of the replies. */
#include "transaction.h"

#include "diagnostics.h"
#include "payload_parsing.h"

#include <cctype>
#include <string_view>
#include <strings.h>

#include <nlohmann/json.hpp>

namespace {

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
        tethra::diagnose(tethra::Diagnostic::ReplyNameMismatch,
                         "resp: " + line + ", cmd_ref: " + *command +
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
    const nlohmann::json flags = {{"enabled", enabled}, {"mag_enabled", magEnabled}, {"reset", reset}};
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
        tethra::ParseIdent(payloadAfterOk(reply, okPosition), *ident_);
    } catch (const std::exception& error) {
        tethra::diagnose(tethra::Diagnostic::IdentReplyBad, error.what());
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
        tethra::diagnose(tethra::Diagnostic::IpdReplyBad, error.what());
        status = StatusBadReply;
    }
}

} // namespace Transaction
