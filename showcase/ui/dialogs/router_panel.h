// CRouterPanel: the "Audio Device Selection" dialog. A tree with one root per audio device and the
// device's capabilities as child lines; choosing any line of a device chooses the device.
#pragma once

#include "sonivale/efx_factory.h"

#include <QDialog>

#include <string>
#include <vector>

class QTreeWidget;
class QTreeWidgetItem;

namespace sonivale {

// The capability lines shown under a device, in order.
std::vector<std::string> DeviceCapabilityLines(const AudioDeviceInfo& device);

class CRouterPanel : public QDialog {
    Q_OBJECT
public:
    explicit CRouterPanel(const std::vector<AudioDeviceInfo>& devices, QWidget* parent = nullptr);

    // The chosen device's name; empty (the default device) when nothing is selected.
    std::string SelectedDevice() const;
    QTreeWidget* Tree() const { return m_tree; }

private:
    void OnCurrentChanged(QTreeWidgetItem* item);

    QTreeWidget* m_tree;
};

} // namespace sonivale
