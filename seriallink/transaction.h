/*
 * Request/response transactions of the headset protocol.
 *
 * A transaction lives in the frame of the API call that waits for it. It is
 * queued on a device, becomes the device's current transaction when its
 * command is written, and ends exactly once: by a reply (status 0, or 3 for a
 * reply without "OK" or with a bad payload), by its deadline (2) or by the
 * device closing (1). Everything but `completion` is written by the device's
 * I/O thread while the transaction is current and read by the waiting thread
 * only after completion.
 */
#pragma once

#include "tethra.h"

#include <chrono>
#include <future>
#include <string>

namespace Transaction {

enum Status { StatusOk = 0, StatusClosed = 1, StatusTimedOut = 2, StatusBadReply = 3 };

class BaseTransaction {
public:
    virtual void ParseReply(const std::string& reply, size_t okPosition);
    virtual ~BaseTransaction();
    BaseTransaction(const BaseTransaction&) = delete;
    BaseTransaction& operator=(const BaseTransaction&) = delete;

    /* Offers a reply line; true when it ended the transaction (its whole name, ignoring case, is the
     * command's name: the command's leading letters, digits and underscores). */
    bool ConsumeReply(const std::string& line);
    /* Ends the transaction with a status (1 closed, 2 timed out) and wakes the waiting thread. */
    void Finish(int finalStatus);
    /* Blocks until the transaction has ended. */
    void Wait();

    std::promise<int> completion;
    int status = StatusOk;
    const std::string* command;
    std::chrono::steady_clock::time_point deadline;

protected:
    BaseTransaction(const std::string* commandText, std::chrono::steady_clock::duration timeout);

private:
    std::future<int> done_;
};

class TextTransaction final : public BaseTransaction {
public:
    TextTransaction(const std::string& command, std::chrono::milliseconds timeout);
    void ParseReply(const std::string& reply, size_t okPosition) override;
    std::string response;
};

class ImuTransaction final : public BaseTransaction {
public:
    ImuTransaction(bool enabled, bool reset, bool magEnabled);
    /* "IMU {"enabled":..,"mag_enabled":..,"reset":..}\n" */
    static std::string CommandText(bool enabled, bool reset, bool magEnabled);

private:
    std::string text_;
};

class IdentTransaction final : public BaseTransaction {
public:
    explicit IdentTransaction(Tethra::Ident& ident);
    void ParseReply(const std::string& reply, size_t okPosition) override;

private:
    std::string text_;
    Tethra::Ident* ident_;
};

class IpdTransaction final : public BaseTransaction {
public:
    explicit IpdTransaction(Tethra::Ipd& ipd);
    void ParseReply(const std::string& reply, size_t okPosition) override;

private:
    std::string text_;
    Tethra::Ipd* ipd_;
};

} // namespace Transaction
