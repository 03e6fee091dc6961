// UI_EFX_Bridge: engine, console, observables and lifetimes. The per-family dispatch and refresh
// are in ui_efx_bridge_dispatch.cpp and ui_efx_bridge_refresh.cpp.
#include "bridge/ui_efx_bridge.h"

#include "sonivale/efx_3d_source.h"
#include "sonivale/efx_context.h"
#include "sonivale/efx_effect_slot.h"

#include <QMessageBox>

namespace sonivale {

namespace {
// Console lines kept while no console is connected yet.
constexpr std::size_t kMaxPendingConsoleLines = 1000;
} // namespace

// The factory lives exactly as long as the bridge; the context, slots and sources are all created
// through it.
UI_EFX_Bridge::UI_EFX_Bridge() : m_factory(std::make_unique<EFX_Factory>()) {
}

UI_EFX_Bridge::~UI_EFX_Bridge() {
    // Pages may outlive the bridge: their observables must not call back into it.
    for (auto& entry : m_observables) {
        entry.second->SetCallback(nullptr);
    }
    m_observables.clear();
    m_changeHooks.clear();
    // Teardown runs from the sources up: they are stopped and released before the listener, and
    // the factory releases its context before it is destroyed.
    ReleaseSources();
    SafeRelease(m_listener);
    m_listener = nullptr;
    m_factory->ReleaseContext();
    m_factory.reset();
}

void
UI_EFX_Bridge::ReleaseSources() {
    // Only indices below m_nextSourceIndex are in use, because DeleteSource keeps live sources
    // packed at the front.
    for (int i = 0; i < m_nextSourceIndex; ++i) {
        if (m_sources[i] != nullptr) {
            m_sources[i]->Stop();
            m_sources[i]->Release();
            m_sources[i] = nullptr;
        }
        // Names are cleared even where the source pointer is already null.
        m_sourceNames[i].clear();
    }
    // Resetting the count makes the next CreateSourceFromFile fill index 0 again.
    m_nextSourceIndex = 0;
}

// ---- console and message boxes ----

void
UI_EFX_Bridge::SetConsole(TextSink sink) {
    m_console = std::move(sink);
    // Setting an empty sink replays nothing; later lines are buffered again.
    if (m_console) {
        std::vector<std::string> pending;
        // Swapping empties the buffer before the replay, so each buffered line reaches a sink
        // once, in order.
        pending.swap(m_pendingConsole);
        for (const std::string& line : pending) {
            m_console(line);
        }
    }
}

void
UI_EFX_Bridge::WriteConsole(const std::string& line) {
    if (m_console) {
        m_console(line);
    } else if (m_pendingConsole.size() < kMaxPendingConsoleLines) {
        m_pendingConsole.push_back(line);
    }
}

void
UI_EFX_Bridge::CopyLogToConsole(ExecLog& object) {
    const std::string text = object.GetMessage();
    // Clearing after reading makes each log text reach the console once, even when the same object
    // is copied again later.
    object.ClearMessage();
    if (!text.empty()) {
        WriteConsole(text);
    }
}

void
UI_EFX_Bridge::SetMessageBox(TextSink sink) {
    m_messageBox = std::move(sink);
}

void
UI_EFX_Bridge::ShowMessageBox(const std::string& text) {
    if (m_messageBox) {
        m_messageBox(text);
    } else {
        // Without a message sink, a Qt warning box with no parent is shown instead.
        QMessageBox::warning(nullptr, QStringLiteral("Sonivale10"), QString::fromStdString(text));
    }
}

// ---- engine ----

void
UI_EFX_Bridge::SetDeviceName(const std::string& name) {
    m_deviceName = name;
    // The name is kept in the bridge and handed to the factory as a C string.
    m_factory->SetDeviceName(name.c_str());
}

bool
UI_EFX_Bridge::Initialize(int requestedSends) {
    return m_factory->Initialize(requestedSends);
}

bool
UI_EFX_Bridge::InitializeLoopback(int requestedSends, int sampleRate) {
    return m_factory->InitializeLoopback(requestedSends, sampleRate);
}

// ---- effect slots ----

int
UI_EFX_Bridge::CreateSlot() {
    // Two limits apply: a count of slots created here, checked first, and a free index in the
    // factory.
    if (m_createdSlots >= kMaxSlots) {
        WriteConsole("Maximum number of slots already reached");
        return -1;
    }
    int index = -1;
    // The first index whose slot is null is taken: with slots 0 and 1 in use, the new slot gets 2.
    for (int i = 0; i < kMaxSlots; ++i) {
        if (m_factory->GetEffectSlot(i) == nullptr) {
            index = i;
            break;
        }
    }
    if (index < 0) {
        WriteConsole("Maximum number of slots already reached");
        return -1;
    }
    // Clearing first makes the copied log hold only what this creation wrote.
    m_factory->ClearMessage();
    EFX_EffectSlot* slot = m_factory->CreateEffectSlot(index);
    CopyLogToConsole(*m_factory);
    if (slot == nullptr) {
        return -1;
    }
    // The count rises only when the factory returned a slot.
    ++m_createdSlots;
    return index;
}

EFX_EffectSlot*
UI_EFX_Bridge::GetSlot(int index) {
    // Out-of-range indices give null without asking the factory.
    return index >= 0 && index < kMaxSlots ? m_factory->GetEffectSlot(index) : nullptr;
}

void
UI_EFX_Bridge::RegisterSlotPanel(int index, FXS_Panel* panel) {
    // Out-of-range indices are ignored silently.
    if (index >= 0 && index < kMaxSlots) {
        m_slotPanels[index] = panel;
    }
}

FXS_Panel*
UI_EFX_Bridge::GetSlotPanel(int index) const {
    return index >= 0 && index < kMaxSlots ? m_slotPanels[index] : nullptr;
}

bool
UI_EFX_Bridge::LoadEffect(int slotIndex, int type) {
    EFX_EffectSlot* slot = GetSlot(slotIndex);
    if (slot == nullptr) {
        return false;
    }
    // The int is cast to EffectType as it stands; the slot's result decides success.
    const bool loaded = slot->LoadEffect(static_cast<EffectType>(type));
    CopyLogToConsole(*slot);
    if (!loaded) {
        // The details went to the console just before; the message box only points there.
        ShowMessageBox("Error loading effect, see console");
    }
    return loaded;
}

int
UI_EFX_Bridge::QueryEffectType(int slotIndex) {
    EFX_EffectSlot* slot = GetSlot(slotIndex);
    EffectType type = EffectType::Empty;
    // GetEffect fills `type` through the reference; on failure the slot log is cleared so a stale
    // error is not copied out by a later call.
    if (slot == nullptr || !slot->GetEffect(type)) {
        if (slot != nullptr) {
            slot->ClearMessage();
        }
        WriteConsole("Error: unknown effect in slot");
        return -1;
    }
    return static_cast<int>(type);
}

void
UI_EFX_Bridge::SetEffectDefaults(int slotIndex, int type) {
    // Rows are indexed by effect type, with an empty row for type 0; column 0 is the success text
    // and column 1 the failure text.
    static const char* const kTexts[kEffectTypeCount][2] = {
        {"", ""},
        {"Set Reverb to its default values successful", "Error setting Reverb default values"},
        {"Set Reverb to its default values successful", "Error setting Reverb default values"},
        {"Set AGCCompressor to its default values successful", "Error setting AGCCompressor default values"},
        {"Set Autowah to its default values successful", "Error setting Autowah default values"},
        {"Set Chorus to its default values successful", "Error setting Chorus default values"},
        {"Set Distortion to its default values successful", "Error setting Distortion default values"},
        {"Set Echo to its default values successful", "Error setting Echo default values"},
        {"Set Equalizer to its default values successful", "Error setting Equalizer default values"},
        {"Set Flanger to its default values successful", "Error setting Flanger default values"},
        {"Set VocalMorpher to its default values successful", "Error setting VocalMorpher default values"},
        {"Set PitchShifter to its default values successful", "Error setting PitchShifter default values"},
        {"Set RingModulator to its default values successful", "Error setting RingModulator default values"},
        {"Set FrequencyShifter to its default values successful",
         "Error setting FrequencyShifter default values"},
    };
    EFX_EffectSlot* slot = GetSlot(slotIndex);
    // Type 0 and types at or past kEffectTypeCount are skipped, which keeps the table index in
    // 1..kEffectTypeCount-1.
    if (slot == nullptr || type < 1 || type >= kEffectTypeCount) {
        return;
    }
    const bool done = slot->SetDefaults(static_cast<EffectType>(type));
    WriteConsole(kTexts[type][done ? 0 : 1]);
    // The reason of a failure is in the slot log; keep it visible rather than dropping it.
    if (!done) {
        CopyLogToConsole(*slot);
    }
    // The page is refreshed whatever the result, and the slot log is cleared only afterwards, so
    // what it holds by then is dropped.
    RefreshEffect(slotIndex, type);
    slot->ClearMessage();
}

// ---- listener and context ----

EFX_Context*
UI_EFX_Bridge::CreateListener() {
    // The factory log is copied whether or not a context came back.
    EFX_Context* listener = m_factory->CreateContext();
    CopyLogToConsole(*m_factory);
    if (listener == nullptr) {
        WriteConsole("listener not created");
        return nullptr;
    }
    // The listener pointer is stored only on success.
    m_listener = listener;
    return listener;
}

void
UI_EFX_Bridge::SetListenerDefaults() {
    if (m_listener == nullptr) {
        return;
    }
    // Success discards the listener log; failure copies it to the console.
    if (m_listener->SetDefaults()) {
        WriteConsole("Set Listener to its default values successful");
        m_listener->ClearMessage();
    } else {
        WriteConsole("Error setting Listener default non-EAX values");
        CopyLogToConsole(*m_listener);
    }
    // Refreshed either way, so the page shows what the listener now holds.
    RefreshListener();
}

bool
UI_EFX_Bridge::SuspendContext() {
    // Returns the factory's result after copying its log.
    const bool done = m_factory->SuspendContext();
    CopyLogToConsole(*m_factory);
    return done;
}

bool
UI_EFX_Bridge::ProcessContext() {
    const bool done = m_factory->ProcessContext();
    CopyLogToConsole(*m_factory);
    return done;
}

bool
UI_EFX_Bridge::SetListenerPosition(float x, float y, float z) {
    if (m_listener == nullptr) {
        return false;
    }
    // The page is refreshed after the call even if it failed, so controls show the listener's
    // actual values.
    const bool done = m_listener->SetPosition(x, y, z);
    CopyLogToConsole(*m_listener);
    RefreshListener();
    return done;
}

bool
UI_EFX_Bridge::SetListenerOrientation(const float at[3], const float up[3]) {
    if (m_listener == nullptr) {
        return false;
    }
    // Both arrays must hold three floats each.
    const bool done = m_listener->SetOrientation(at[0], at[1], at[2], up[0], up[1], up[2]);
    CopyLogToConsole(*m_listener);
    RefreshListener();
    return done;
}

// ---- sources ----

int
UI_EFX_Bridge::CreateSourceFromFile(const std::string& path, const std::string& title) {
    // A full table returns -1 without a console line.
    if (m_nextSourceIndex >= kMaxSources) {
        return -1;
    }
    EFX_3DSource* source = m_factory->CreateSourceFromFile(path.c_str());
    CopyLogToConsole(*m_factory);
    if (source == nullptr) {
        WriteConsole("3D source not created");
        return -1;
    }
    // An index is taken only after the source exists, keeping sources packed.
    const int index = m_nextSourceIndex++;
    m_sources[index] = source;
    m_sourceNames[index] = title;
    CopyLogToConsole(*source);
    if (m_autoPlay) {
        // With auto-play on, each new source starts looping at once.
        source->PlayLooped(true);
        CopyLogToConsole(*source);
    }
    return index;
}

bool
UI_EFX_Bridge::ReloadSource(int index, const std::string& path, const std::string& title) {
    EFX_3DSource* source = GetSource(index);
    if (source == nullptr) {
        return false;
    }
    // Stopped before loading; the title changes only if the load succeeded, but auto-play restarts
    // the source either way.
    source->Stop();
    const bool loaded = source->LoadWaveData(path.c_str());
    CopyLogToConsole(*source);
    if (loaded) {
        m_sourceNames[index] = title;
    }
    if (m_autoPlay) {
        source->PlayLooped(true);
        CopyLogToConsole(*source);
    }
    RefreshSource(index);
    return loaded;
}

void
UI_EFX_Bridge::DeleteSource(int index) {
    EFX_3DSource* source = GetSource(index);
    if (source == nullptr) {
        return;
    }
    source->Stop();
    source->Release();
    // Later entries shift down one: deleting 1 of 4 moves 2 to 1 and 3 to 2, the count becomes 3,
    // and entry 3 is cleared.
    for (int i = index; i + 1 < m_nextSourceIndex; ++i) {
        m_sources[i] = m_sources[i + 1];
        m_sourceNames[i] = std::move(m_sourceNames[i + 1]);
    }
    --m_nextSourceIndex;
    m_sources[m_nextSourceIndex] = nullptr;
    m_sourceNames[m_nextSourceIndex].clear();

    // The deleted page's observables go; the later pages' observables move down one index.
    std::vector<CEFXValObs*> moved;
    for (auto it = m_observables.begin(); it != m_observables.end();) {
        CEFXValObs* observable = it->second;
        // Only source observables at or after the deleted index are touched.
        if (observable->GetFamily() == kFamilySource && observable->GetIndex() >= index) {
            if (observable->GetIndex() == index) {
                // The deleted page's observables lose their callback and leave the registry.
                observable->SetCallback(nullptr);
            } else {
                observable->SetIndex(observable->GetIndex() - 1);
                // The key contains the index, so the entry is erased here and re-added under the
                // new tags once the walk is done.
                moved.push_back(observable);
            }
            it = m_observables.erase(it);
        } else {
            ++it;
        }
    }
    for (CEFXValObs* observable : moved) {
        // Re-inserting only after the walk keeps the loop from meeting re-tagged entries: an
        // observable at 3, with 1 deleted, is re-keyed under 2.
        m_observables.emplace(Key(observable->GetKind(), observable->GetFamily(), observable->GetIndex(),
                                  observable->GetCode()),
                              observable);
    }
    // Hooks get the source family and the deleted index, so pages can drop or renumber themselves.
    RunChangeHooks(kFamilySource, index);
}

EFX_3DSource*
UI_EFX_Bridge::GetSource(int index) const {
    // Bounded by the live count, not by the array size.
    return index >= 0 && index < m_nextSourceIndex ? m_sources[index] : nullptr;
}

std::string
UI_EFX_Bridge::GetSourceName(int index) const {
    return index >= 0 && index < m_nextSourceIndex ? m_sourceNames[index] : std::string();
}

void
UI_EFX_Bridge::StartAllSources() {
    for (int i = 0; i < m_nextSourceIndex; ++i) {
        // Each entry below the count is non-null here, since creation and deletion keep them
        // packed.
        m_sources[i]->PlayLooped(true);
        CopyLogToConsole(*m_sources[i]);
    }
}

void
UI_EFX_Bridge::StopAllSources() {
    for (int i = 0; i < m_nextSourceIndex; ++i) {
        m_sources[i]->Stop();
        CopyLogToConsole(*m_sources[i]);
    }
}

void
UI_EFX_Bridge::PlaySource(int index, bool loop) {
    if (EFX_3DSource* source = GetSource(index)) {
        source->PlayLooped(loop);
        CopyLogToConsole(*source);
    }
}

void
UI_EFX_Bridge::StopSource(int index) {
    if (EFX_3DSource* source = GetSource(index)) {
        source->Stop();
        CopyLogToConsole(*source);
    }
}

void
UI_EFX_Bridge::SetSourceDefaults(int index) {
    EFX_3DSource* source = GetSource(index);
    if (source == nullptr) {
        return;
    }
    if (source->SetDefaults()) {
        WriteConsole("Set Source to its default values successful");
        source->ClearMessage();
    } else {
        WriteConsole("Error setting Source default values");
        CopyLogToConsole(*source);
    }
    RefreshSource(index);
}

bool
UI_EFX_Bridge::SetSourcePosition(int index, float x, float y, float z) {
    EFX_3DSource* source = GetSource(index);
    if (source == nullptr) {
        return false;
    }
    const bool done = source->SetPosition(x, y, z);
    CopyLogToConsole(*source);
    RefreshSource(index);
    return done;
}

bool
UI_EFX_Bridge::SetSourceToFront(int index) {
    if (GetSource(index) == nullptr) {
        return false;
    }
    // These fall-backs are used without a listener: the origin, facing -z with +y up.
    float position[3] = {0.0f, 0.0f, 0.0f};
    float at[3] = {0.0f, 0.0f, -1.0f};
    float up[3] = {0.0f, 1.0f, 0.0f};
    if (m_listener != nullptr) {
        m_listener->GetPosition(position[0], position[1], position[2]);
        m_listener->GetOrientation(at, up);
        m_listener->ClearMessage();
    }
    // The target is the listener position plus the "at" vector, so its distance is that vector's
    // length; at (1, 2, 3) facing (0, 0, -1) the source goes to (1, 2, 2).
    return SetSourcePosition(index, position[0] + at[0], position[1] + at[1], position[2] + at[2]);
}

bool
UI_EFX_Bridge::CreateAuxSend(int sourceIndex, int send, int slot) {
    EFX_3DSource* source = GetSource(sourceIndex);
    if (source == nullptr) {
        return false;
    }
    // Send and slot numbers are passed to the source unchecked; the page is refreshed whatever the
    // result.
    const bool done = source->CreateAuxSendFilter(send, slot);
    CopyLogToConsole(*source);
    RefreshSource(sourceIndex);
    return done;
}

bool
UI_EFX_Bridge::DeleteAuxSend(int sourceIndex, int send) {
    EFX_3DSource* source = GetSource(sourceIndex);
    if (source == nullptr) {
        return false;
    }
    const bool done = source->DeleteAuxSendFilter(send);
    CopyLogToConsole(*source);
    RefreshSource(sourceIndex);
    return done;
}

// ---- observables ----

std::uint64_t
UI_EFX_Bridge::Key(int kind, int family, int index, int code) {
    // The kind takes 8 bits at 48, and the family, index and code take 16 bits each: kind 1,
    // family 2, index 3 and code 4 give 0x0001000200030004.
    return (static_cast<std::uint64_t>(kind & 0xFF) << 48) |
           (static_cast<std::uint64_t>(family & 0xFFFF) << 32) |
           (static_cast<std::uint64_t>(index & 0xFFFF) << 16) | static_cast<std::uint64_t>(code & 0xFFFF);
}

void
UI_EFX_Bridge::RegisterObservable(CEFXValObs* observable) {
    if (observable == nullptr) {
        return;
    }
    // An observable already pointing at this bridge is removed first, so registering it again
    // leaves one entry.
    if (observable->GetCallback() == this) {
        UnregisterObservable(observable);
    }
    m_observables.emplace(
        Key(observable->GetKind(), observable->GetFamily(), observable->GetIndex(), observable->GetCode()),
        observable);
    // The callback is set after insertion; from now on each change calls ObservableChanged on this
    // bridge.
    observable->SetCallback(this);
}

void
UI_EFX_Bridge::UnregisterObservable(CEFXValObs* observable) {
    if (observable == nullptr) {
        return;
    }
    // The registry is keyed by the tags, which DeleteSource keeps up to date when it re-tags.
    const auto range = m_observables.equal_range(
        Key(observable->GetKind(), observable->GetFamily(), observable->GetIndex(), observable->GetCode()));
    for (auto it = range.first; it != range.second; ++it) {
        // Several observables may share a key; only this exact pointer is removed.
        if (it->second == observable) {
            m_observables.erase(it);
            observable->SetCallback(nullptr);
            return;
        }
    }
}

CEFXValObs*
UI_EFX_Bridge::FindObservable(int kind, int family, int index, int code) const {
    // When several observables share a key, this returns one of them.
    const auto it = m_observables.find(Key(kind, family, index, code));
    return it == m_observables.end() ? nullptr : it->second;
}

double
UI_EFX_Bridge::ObservedValue(int kind, int family, int index, int code) const {
    const CEFXValObs* observable = FindObservable(kind, family, index, code);
    // A missing observable reads as 0.0, the same as a real zero.
    return observable == nullptr ? 0.0 : observable->GetValueAsDouble();
}

void
UI_EFX_Bridge::SetObserved(int kind, int family, int index, int code, double value) {
    const auto range = m_observables.equal_range(Key(kind, family, index, code));
    for (auto it = range.first; it != range.second; ++it) {
        // Every observable under the key is set, and each one notifies its observers and calls
        // back into the bridge.
        it->second->SetValueFromDouble(value);
    }
}

int
UI_EFX_Bridge::AddChangeHook(ChangeHook hook) {
    // Ids only increase, so a removed id is never handed out again.
    const int id = m_nextHookId++;
    m_changeHooks.emplace(id, std::move(hook));
    return id;
}

void
UI_EFX_Bridge::RemoveChangeHook(int id) {
    // Removing an unknown id does nothing.
    m_changeHooks.erase(id);
}

void
UI_EFX_Bridge::RunChangeHooks(int family, int index) {
    // A hook may add or remove hooks; run a copy.
    const std::map<int, ChangeHook> hooks = m_changeHooks;
    for (const auto& entry : hooks) {
        // Because the loop runs over the copy, a hook removed during the run still runs this time.
        entry.second(family, index);
    }
}

} // namespace sonivale
