// UI_EFX_Bridge: the one link between the controls and the audio objects. It owns the factory, the
// listener and the sources; every user change of an EFX observable arrives in ObservableChanged,
// is applied through the EFX object layer, the object's log is copied to the console, and the
// object's page is refreshed from the object with notifications suspended, so a refresh never
// writes back. Single-threaded: everything runs on the GUI thread.
#pragma once

#include "bridge/observables.h"

#include "sonivale/effect_params.h"
#include "sonivale/efx_factory.h"

#include <array>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace sonivale {

class EFX_Context;
class EFX_EffectSlot;
class EFX_3DSource;
class ExecLog;
class FXS_Panel;

class UI_EFX_Bridge : public CQelObservableCallback {
public:
    static constexpr int kMaxSources = 128;
    static constexpr int kMaxSlots = 4;

    using TextSink = std::function<void(const std::string&)>;
    // Called after a change was applied and its page refreshed: family and object index.
    using ChangeHook = std::function<void(int family, int index)>;

    UI_EFX_Bridge();
    // Shutdown order: observables let go of the bridge, every source stopped and deleted, the
    // listener deleted, the context released, the factory deleted with its device list.
    ~UI_EFX_Bridge() override;
    UI_EFX_Bridge(const UI_EFX_Bridge&) = delete;
    UI_EFX_Bridge& operator=(const UI_EFX_Bridge&) = delete;

    // ---- console and message boxes ----
    // Where console lines go (the main dialog's list). Lines written before a sink is set are kept
    // and handed to the sink when it is set.
    void SetConsole(TextSink sink);
    // Appends one console line.
    void WriteConsole(const std::string& line);
    // Appends the object's log as one line (when not empty) and clears the log.
    void CopyLogToConsole(ExecLog& object);
    // How message boxes are shown; the default is a modal QMessageBox titled "Sonivale10".
    void SetMessageBox(TextSink sink);
    void ShowMessageBox(const std::string& text);

    // ---- engine ----
    EFX_Factory& GetFactory() { return *m_factory; }
    bool EnumerateDevices(std::vector<AudioDeviceInfo>& list) { return m_factory->EnumerateDevices(list); }
    // The selected device: passed to the factory and kept for the main dialog's title.
    void SetDeviceName(const std::string& name);
    const std::string& GetDeviceName() const { return m_deviceName; }
    // Opens the device with `requestedSends`; the factory log stays in the factory for the caller's
    // error message on failure.
    bool Initialize(int requestedSends);
    // The same on OpenAL Soft's loopback device, rendered with RenderSamples (tests, benchmarks).
    bool InitializeLoopback(int requestedSends, int sampleRate);
    int GetMaxSends() const { return m_factory->GetMaxSends(); }

    // ---- effect slots ----
    // Creates the lowest free slot; returns its index, or -1 with the reason on the console.
    int CreateSlot();
    int GetCreatedSlotCount() const { return m_createdSlots; }
    EFX_EffectSlot* GetSlot(int index);
    void RegisterSlotPanel(int index, FXS_Panel* panel);
    FXS_Panel* GetSlotPanel(int index) const;
    // Loads effect type 0..13 into the slot; on failure the console has the log and a message box
    // "Error loading effect, see console" is shown.
    bool LoadEffect(int slot, int type);
    // The loaded effect type, or -1 after "Error: unknown effect in slot" on the console.
    int QueryEffectType(int slot);
    // Slot gain and send auto into their observables.
    void RefreshSlot(int slot);
    // Every value of the effect type into the page's observables (after the type check).
    void RefreshEffect(int slot, int type);
    // The page's "Defaults" button.
    void SetEffectDefaults(int slot, int type);

    // ---- listener and context ----
    // CreateContext, its log to the console; "listener not created" when it fails.
    EFX_Context* CreateListener();
    EFX_Context* GetListener() const { return m_listener; }
    void SetListenerDefaults();
    void RefreshListener();
    bool SuspendContext();
    bool ProcessContext();
    // Whole-vector setters for the position window; they refresh the listener page.
    bool SetListenerPosition(float x, float y, float z);
    bool SetListenerOrientation(const float at[3], const float up[3]);

    // ---- sources ----
    // Creates a source from a WAV file at the next index; returns the index or -1.
    int CreateSourceFromFile(const std::string& path, const std::string& title);
    // Replaces a source's sound; the title becomes its name.
    bool ReloadSource(int index, const std::string& path, const std::string& title);
    // Deletes a source; later sources, their names and observables move down one index.
    void DeleteSource(int index);
    int GetSourceCount() const { return m_nextSourceIndex; }
    EFX_3DSource* GetSource(int index) const;
    std::string GetSourceName(int index) const;
    void StartAllSources();
    void StopAllSources();
    void PlaySource(int index, bool loop);
    void StopSource(int index);
    void SetSourceDefaults(int index);
    void RefreshSource(int index);
    // Moves a source (position window); refreshes its page.
    bool SetSourcePosition(int index, float x, float y, float z);
    // Puts the source one unit in front of the listener.
    bool SetSourceToFront(int index);
    // A send's filter, routed to `slot`; and its deletion.
    bool CreateAuxSend(int source, int send, int slot);
    bool DeleteAuxSend(int source, int send);

    // ---- flags ----
    bool GetAutoPlay() const { return m_autoPlay; }
    void SetAutoPlay(bool on) { m_autoPlay = on; }
    bool NotificationsEnabled() const { return m_notificationsEnabled; }
    void SetNotificationsEnabled(bool on) { m_notificationsEnabled = on; }

    // Suspends notifications for a scope and restores the previous state after it.
    class NotificationsSuspended {
    public:
        explicit NotificationsSuspended(UI_EFX_Bridge& bridge)
            : m_bridge(bridge), m_previous(bridge.m_notificationsEnabled) {
            bridge.m_notificationsEnabled = false;
        }
        ~NotificationsSuspended() { m_bridge.m_notificationsEnabled = m_previous; }
        NotificationsSuspended(const NotificationsSuspended&) = delete;
        NotificationsSuspended& operator=(const NotificationsSuspended&) = delete;

    private:
        UI_EFX_Bridge& m_bridge;
        bool m_previous;
    };

    // ---- observables ----
    // Registers an observable under its tags and makes the bridge its callback target.
    void RegisterObservable(CEFXValObs* observable);
    // Forgets it (and clears its callback target); safe for observables never registered.
    void UnregisterObservable(CEFXValObs* observable);
    // The registered observable with these tags, or null.
    CEFXValObs* FindObservable(int kind, int family, int index, int code) const;

    // Applies one user change (does nothing while notifications are suspended).
    void
    ObservableChanged(CEFXValObs* observable, int kind, int family, int index, int code, int value) override;

    // Hooks run after every applied change or refresh of an object (position window, reverb
    // graph); returns an id for RemoveChangeHook.
    int AddChangeHook(ChangeHook hook);
    void RemoveChangeHook(int id);

private:
    void DispatchListener(CEFXValObs* observable, int kind, int code, int value);
    void DispatchSource(CEFXValObs* observable, int kind, int index, int code, int value);
    void DispatchSlot(int kind, int index, int code, int value);
    void DispatchEffect(CEFXValObs* observable, int kind, int type, int index, int code, int value);
    // Reads the current value of a sibling observable (0 when it does not exist).
    double ObservedValue(int kind, int family, int index, int code) const;
    // Sets a registered observable from a refresh (notifications are suspended by the caller).
    void SetObserved(int kind, int family, int index, int code, double value);
    void RefreshFamily(int family, int index);
    void RunChangeHooks(int family, int index);
    void ReleaseSources();

    static std::uint64_t Key(int kind, int family, int index, int code);

    std::unique_ptr<EFX_Factory> m_factory;
    EFX_Context* m_listener = nullptr;
    std::array<EFX_3DSource*, kMaxSources> m_sources{};
    std::array<std::string, kMaxSources> m_sourceNames;
    int m_nextSourceIndex = 0;
    int m_createdSlots = 0;
    std::array<FXS_Panel*, kMaxSlots> m_slotPanels{};
    std::string m_deviceName;
    bool m_notificationsEnabled = true;
    bool m_autoPlay = true;
    std::multimap<std::uint64_t, CEFXValObs*> m_observables;
    TextSink m_console;
    std::vector<std::string> m_pendingConsole;
    TextSink m_messageBox;
    std::map<int, ChangeHook> m_changeHooks;
    int m_nextHookId = 1;
};

} // namespace sonivale
