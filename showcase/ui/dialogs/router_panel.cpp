/*
 * Lists audio devices in a tree, turning each device's capability data into readable child lines.
 * DeviceCapabilityLines builds these lines from the device's source count, its EFX flag and its
 * EAX bitmasks, and the constructor puts one expanded root per device above them. Choosing a child
 * line is redirected to its device root once the event loop runs again. SelectedDevice walks from
 * the current item up to a root and returns its text.
 */
#include "router_panel.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QStyleFactory>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <cstdio>

namespace sonivale {
namespace {

constexpr const char* kVersionWords[] = {"2.0 ", "3.0 ", "4.0 ", "5.0 "};

// Bit n adds the nth word, starting from the lowest bit, and `count` caps how many bits are read.
// For example, bits 0b101 with count 4 give "2.0 4.0 ", trailing space included.
std::string
VersionWords(std::uint32_t bits, int count) {
    std::string words;
    for (int bit = 0; bit < count; ++bit) {
        if (bits & (1u << bit)) {
            words += kVersionWords[bit];
        }
    }
    return words;
}

} // namespace

std::vector<std::string>
DeviceCapabilityLines(const AudioDeviceInfo& device) {
    std::vector<std::string> lines;
    char sources[64];
    // snprintf truncates to the 64-byte buffer instead of overflowing it.
    std::snprintf(sources, sizeof sources, "up to %d sources", device.maxSources);
    lines.emplace_back(sources);
    if (device.efxSupport) {
        lines.emplace_back("supports EFX");
    }
    const std::string supported = VersionWords(device.eaxSupport, 4);
    lines.push_back(supported.empty() ? std::string("doesn't support any EAX version")
                                      : "supports EAX " + supported);
    // Only three bits are read here, so only 2.0 to 4.0 can be reported as emulated.
    const std::string emulated = VersionWords(device.eaxEmulation, 3);
    if (!emulated.empty()) {
        lines.push_back("emulates EAX " + emulated);
    }
    return lines;
}

CRouterPanel::CRouterPanel(const std::vector<AudioDeviceInfo>& devices, QWidget* parent)
    : QDialog(parent), m_tree(new QTreeWidget) {
    setWindowTitle("Audio Device Selection");

    m_tree->setHeaderHidden(true);
    m_tree->setColumnCount(1);
    // The classic style draws the dotted lines that join a device to its capability lines.
    if (QStyle* lined = QStyleFactory::create("Windows")) {
        // Parented to the tree, so the style object is deleted with it.
        lined->setParent(m_tree);
        m_tree->setStyle(lined);
    }
    m_tree->setRootIsDecorated(true);
    for (const AudioDeviceInfo& device : devices) {
        auto* root = new QTreeWidgetItem(m_tree, QStringList(QString::fromUtf8(device.name)));
        for (const std::string& line : DeviceCapabilityLines(device)) {
            new QTreeWidgetItem(root, QStringList(QString::fromStdString(line)));
        }
        root->setExpanded(true);
    }
    connect(m_tree, &QTreeWidget::currentItemChanged, this,
            [this](QTreeWidgetItem* current, QTreeWidgetItem*) { OnCurrentChanged(current); });

    auto* use = new QPushButton("Use selected device");
    use->setDefault(true);
    connect(use, &QPushButton::clicked, this, &QDialog::accept);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel("Audio devices found on this system:"));
    layout->addWidget(m_tree);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(use);
    layout->addLayout(buttons);
    resize(420, 300);
}

void
CRouterPanel::OnCurrentChanged(QTreeWidgetItem* item) {
    // Roots and a null item need no redirect. This check also stops the re-entry that happens when
    // the deferred call below makes a root current.
    if (item == nullptr || item->parent() == nullptr) {
        return;
    }
    // The view finishes its own selection of the clicked line after this signal, so the device is
    // selected once control is back in the event loop.
    QTimer::singleShot(0, this, [this] {
        QTreeWidgetItem* current = m_tree->currentItem();
        if (current != nullptr && current->parent() != nullptr) {
            m_tree->setCurrentItem(current->parent());
        }
    });
}

std::string
CRouterPanel::SelectedDevice() const {
    const QTreeWidgetItem* item = m_tree->currentItem();
    // A current item that is not selected counts as no choice, so the empty name stands for the
    // default device.
    if (item == nullptr || !item->isSelected()) {
        return {};
    }
    // Walks up from any depth, so a child line that is still current yields its device.
    while (item->parent() != nullptr) {
        item = item->parent();
    }
    return item->text(0).toStdString();
}

} // namespace sonivale
