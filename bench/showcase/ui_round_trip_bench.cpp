// One control change through the UI bridge against the bare EFX calls it makes, in the same run:
// a knob of the EAX reverb page writes its observable, the bridge sets the parameter on the slot
// (re-attaching the effect), copies the log to the console, and refreshes all 23 values of the
// page from the slot. The bare case makes the same OpenAL calls (setter, re-attach, 23 getters,
// with their error checks) and nothing else. Real OpenAL Soft on its null backend; Qt offscreen.
#include "bridge/ui_efx_bridge.h"
#include "panels/effect_pages.h"
#include "panels/fxs_panel.h"

#include "sonivale/efx_effect_slot.h"

#include <QApplication>

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <string>

namespace {

using namespace sonivale;

// `./x bench --smoke` (ORVIX_BENCH_SMOKE=1) only checks that the program runs to the end.
double
MinSeconds() {
    const char* smoke = std::getenv("ORVIX_BENCH_SMOKE");
    return smoke != nullptr && std::string(smoke) == "1" ? 0.05 : 1.0;
}

// A bridge with one slot holding the EAX reverb and its page.
struct ReverbPage {
    UI_EFX_Bridge bridge;
    std::unique_ptr<FXS_Panel> panel;
    std::size_t consoleLines = 0;

    bool Open() {
        bridge.SetConsole([this](const std::string&) { ++consoleLines; });
        if (!bridge.Initialize(4) || bridge.CreateSlot() != 0 ||
            !bridge.LoadEffect(0, static_cast<int>(EffectType::EAXReverb))) {
            return false;
        }
        panel = std::make_unique<FXS_Panel>(bridge, 0);
        panel->RefreshFromObject();
        return panel->GetEffectPage() != nullptr;
    }
};

void
ControlRoundTrip(benchmark::State& state) {
    ReverbPage page;
    if (!page.Open()) {
        state.SkipWithError("cannot open the EAX reverb page");
        return;
    }
    CEFXValObs* density = page.panel->GetEffectPage()->FindObservable(
        kKindNumeric, EffectParamCode(EffectType::EAXReverb, "AL_EAXREVERB_DENSITY"));
    int turn = 0;
    for (auto _ : state) {
        density->SetValueFromDouble((++turn & 1) != 0 ? 0.5 : 0.6);
    }
    if (page.consoleLines < static_cast<std::size_t>(state.iterations())) {
        state.SkipWithError("a change did not reach the console");
    }
}

void
BareEfxCalls(benchmark::State& state) {
    ReverbPage page;
    if (!page.Open()) {
        state.SkipWithError("cannot open the EAX reverb page");
        return;
    }
    const auto effectf = reinterpret_cast<LPALEFFECTF>(alGetProcAddress("alEffectf"));
    const auto getEffectf = reinterpret_cast<LPALGETEFFECTF>(alGetProcAddress("alGetEffectf"));
    const auto getEffectfv = reinterpret_cast<LPALGETEFFECTFV>(alGetProcAddress("alGetEffectfv"));
    const auto getEffecti = reinterpret_cast<LPALGETEFFECTI>(alGetProcAddress("alGetEffecti"));
    const auto slotI = reinterpret_cast<LPALAUXILIARYEFFECTSLOTI>(alGetProcAddress("alAuxiliaryEffectSloti"));
    EFX_EffectSlot* slot = page.bridge.GetSlot(0);
    const ALuint effect = slot->GetEffectId();
    const ALuint slotId = slot->GetSlotId();
    const EffectTypeInfo* info = FindEffectType(static_cast<int>(EffectType::EAXReverb));
    int turn = 0;
    float sink = 0.0f;
    for (auto _ : state) {
        alGetError();
        effectf(effect, AL_EAXREVERB_DENSITY, (++turn & 1) != 0 ? 0.5f : 0.6f);
        alGetError();
        alGetError();
        slotI(slotId, AL_EFFECTSLOT_EFFECT, static_cast<ALint>(effect));
        alGetError();
        for (const EffectParam& param : info->params) {
            float v[3] = {};
            ALint i = 0;
            alGetError();
            switch (param.form) {
            case ParamForm::Vector:
                getEffectfv(effect, param.id, v);
                break;
            case ParamForm::Int:
            case ParamForm::Bool:
                getEffecti(effect, param.id, &i);
                break;
            case ParamForm::Float:
                getEffectf(effect, param.id, v);
                break;
            }
            alGetError();
            sink += v[0] + static_cast<float>(i);
        }
    }
    benchmark::DoNotOptimize(sink);
}

} // namespace

BENCHMARK(ControlRoundTrip)->Unit(benchmark::kMicrosecond)->MinTime(MinSeconds());
BENCHMARK(BareEfxCalls)->Unit(benchmark::kMicrosecond)->MinTime(MinSeconds());

int
main(int argc, char** argv) {
    // No audio hardware and no display needed: the null backend and Qt's offscreen platform.
    setenv("ALSOFT_DRIVERS", "null", 0);
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
