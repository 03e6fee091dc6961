// ReverbGraphLink: the program's one reverb graph window and its tie to the bridge. The reverb pages'
// "Show Reverb Response Window" calls ShowFor; every refresh of an EAX reverb or reverb page while the
// window exists updates it with that slot's values. GUI thread only.
#pragma once

#include "reverb_graph/c3d_reverb_response_dlg.h"

#include <QPointer>

namespace sonivale {

class UI_EFX_Bridge;

class ReverbGraphLink {
public:
    // `parent` owns the window (may be null).
    ReverbGraphLink(UI_EFX_Bridge& bridge, QWidget* parent);
    ~ReverbGraphLink();
    ReverbGraphLink(const ReverbGraphLink&) = delete;
    ReverbGraphLink& operator=(const ReverbGraphLink&) = delete;

    // Creates the window on first use, has the bridge refresh the slot's reverb page (which updates
    // the graph) and shows it.
    void ShowFor(int slot);
    // Closes the window (the reverb graphics page closing).
    void Close();
    C3DReverbResponseDlg* Window() const { return m_window.data(); }

private:
    void Refreshed(int family, int index);

    UI_EFX_Bridge& m_bridge;
    QWidget* m_parent;
    QPointer<C3DReverbResponseDlg> m_window;
    int m_hook = 0;
};

} // namespace sonivale
