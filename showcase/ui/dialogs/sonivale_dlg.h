// CSonivaleDlg: the main dialog. Four slot buttons over the slot panel area, "Create Slot", the
// console list, and the menus that open the Context/Source window, the position window and the
// effect file browser. Windows other than the slot panels are created on first use.
#pragma once

#include <QDialog>

#include <array>
#include <functional>
#include <string>

class QAction;
class QMenu;
class QMenuBar;
class QWidget;

namespace sonivale {

class UI_EFX_Bridge;
class CConsoleList;
class CSlotButton;
class FXS_Panel;
class CEFXListSrcDlg;
class CEFXSrcPosDlg;

class CSonivaleDlg : public QDialog {
    Q_OBJECT
public:
    static constexpr int kSlotButtons = 4;
    using DialogRunner = std::function<int(QDialog&)>;
    // Makes the effect file browser, parented to the main dialog.
    using BrowserFactory = std::function<QWidget*(QWidget* parent)>;

    // Connects the console to the bridge, selects slot 0 and sets the title from the granted
    // sends and the device. `runDialog` runs the About box.
    CSonivaleDlg(UI_EFX_Bridge& bridge, DialogRunner runDialog, QWidget* parent = nullptr);
    // Deletes the slot panels, the Context/Source window, the position window and the browser, in
    // this order.
    ~CSonivaleDlg() override;

    // "Create Slot": the lowest free slot gets its panel and becomes the shown slot.
    void CreateSlot();
    // Shows slot `slot`'s panel in the slot area (if the slot exists) and selects its button.
    void ShowSlot(int slot);
    void ShowContextSourceWindow();
    // Shows the Context/Source window and asks for a sound file for a new source.
    void AddSource();
    void ShowPositionWindow();
    void ShowBrowser();
    void SuspendContext();
    void ProcessContext();
    void ToggleAutoPlay();
    void ShowAbout();

    // The browser is made on first use by this factory; without one its menu entry is disabled.
    void SetBrowserFactory(BrowserFactory factory);

    CConsoleList* Console() const { return m_console; }
    CSlotButton* SlotButton(int slot) const { return m_slotButtons.at(slot); }
    FXS_Panel* SlotPanel(int slot) const { return m_slotPanels.at(slot); }
    QWidget* SlotArea() const { return m_slotArea; }
    // Created on first use; null before.
    CEFXListSrcDlg* ContextSourceWindow() const { return m_sourceWindow; }
    CEFXSrcPosDlg* PositionWindow() const { return m_positionWindow; }
    QWidget* Browser() const { return m_browser; }
    QAction* AutoPlayAction() const { return m_autoPlay; }
    QMenuBar* MenuBar() const { return m_menuBar; }
    UI_EFX_Bridge& Bridge() const { return m_bridge; }

    // The title: sends granted and device name.
    static QString TitleFor(int sends, const std::string& device);

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void BuildMenu();
    QWidget* BuildSlotColumn();
    CEFXListSrcDlg* SourceWindow();
    // Sizes the slot area to the shown panel (its page can change with the loaded effect).
    void FitSlotArea();
    void ShowWindow(QWidget* window);

    UI_EFX_Bridge& m_bridge;
    DialogRunner m_runDialog;
    CConsoleList* m_console = nullptr;
    QWidget* m_slotArea = nullptr;
    std::array<CSlotButton*, kSlotButtons> m_slotButtons{};
    std::array<FXS_Panel*, kSlotButtons> m_slotPanels{};
    int m_shownSlot = 0;
    CEFXListSrcDlg* m_sourceWindow = nullptr;
    CEFXSrcPosDlg* m_positionWindow = nullptr;
    QWidget* m_browser = nullptr;
    BrowserFactory m_browserFactory;
    QMenuBar* m_menuBar = nullptr;
    QAction* m_autoPlay = nullptr;
    QAction* m_showBrowser = nullptr;
};

} // namespace sonivale
