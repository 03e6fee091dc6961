// Test fixture: a bridge on the null backend (or the loopback device) whose console lines and
// message boxes the test reads.
#pragma once

#include "bridge/ui_efx_bridge.h"

#include <QStringList>

#include <memory>

namespace sonivale::test {

struct BridgeUnderTest {
    std::unique_ptr<UI_EFX_Bridge> bridge = std::make_unique<UI_EFX_Bridge>();
    QStringList console;
    QStringList messageBoxes;

    BridgeUnderTest() {
        bridge->SetConsole([this](const std::string& line) { console << QString::fromStdString(line); });
        bridge->SetMessageBox(
            [this](const std::string& text) { messageBoxes << QString::fromStdString(text); });
    }
    // Console lines written since `mark` (a console size taken earlier).
    QStringList LinesSince(qsizetype mark) const { return console.mid(mark); }
};

} // namespace sonivale::test
