// Scene set-up through EFX_Factory, EFX_Context, EFX_EffectSlot and EFX_3DSource, then the
// loopback render loop.
#include "scene_renderer.h"

#include "sonivale/efx_3d_source.h"
#include "sonivale/efx_context.h"
#include "sonivale/efx_effect_slot.h"
#include "sonivale/efx_factory.h"

#include <cmath>
#include <memory>
#include <vector>

namespace sonivale {
namespace {

// Frames handed to RenderSamples per call. For example, 48000 frames run as 46 full blocks and one
// of 896, because 48000 − 46 × 1024 = 896.
constexpr int kBlockFrames = 1024;

// Lets std::unique_ptr hand each EFX object back through SafeRelease rather than delete.
struct ReleaseDeleter {
    void operator()(EFX_Base* object) const { SafeRelease(object); }
};
template <typename T> using Owned = std::unique_ptr<T, ReleaseDeleter>;

} // namespace

// The objects of one render, torn down in reverse order before the context goes.
class SceneRenderer::Session {
public:
    // Every slot index up to kMaxSlots is visited, not only those the scene named, because the
    // session keeps no list of the slots it created. Sources and the listener go first, slots
    // next, and the context last.
    ~Session() {
        m_sources.clear();
        m_listener.reset();
        for (int i = 0; i < EFX_Factory::kMaxSlots; ++i) {
            SafeRelease(m_factory.GetEffectSlot(i));
        }
        m_factory.ReleaseContext();
    }

    // The device opens with the scene's requested sends and rate before any object exists. The &&
    // chain stops at the first failing step, leaving that step's message in error. Objects created
    // before the failure stay owned by the session and are released by the destructor.
    bool Setup(const Scene& scene, std::string& error) {
        if (!m_factory.InitializeLoopback(scene.sends, scene.rate)) {
            error = std::string("cannot open the loopback device: ") + m_factory.GetMessage();
            return false;
        }
        return SetupListener(scene.listener, error) && SetupSlots(scene, error) &&
               SetupSources(scene, error) && Start(error);
    }

    // m_looping matches m_sources index by index, since SetupSources pushes to both together.
    bool Start(std::string& error) {
        // Sources start together on the first rendered sample.
        for (std::size_t i = 0; i < m_sources.size(); ++i) {
            if (!m_sources[i]->PlayLooped(m_looping[i])) {
                error = "sources[" + std::to_string(i) + "]: cannot start: " + m_sources[i]->GetMessage();
                return false;
            }
        }
        return true;
    }

    // Asking for zero frames returns true without rendering. Each sink call gets count frames,
    // which is 2 × count interleaved samples. The first device or sink failure ends the loop, and
    // the frames already rendered stay delivered.
    bool Render(std::uint64_t frames, const FrameSink& sink, std::string& error) {
        for (std::uint64_t done = 0; done < frames;) {
            // The count never exceeds kBlockFrames, so it fits in an int.
            const int count = static_cast<int>(std::min<std::uint64_t>(kBlockFrames, frames - done));
            if (!m_factory.RenderSamples(m_block.data(), count)) {
                error = "the loopback device cannot render";
                return false;
            }
            if (!sink(m_block.data(), count)) {
                error = "the output refused the rendered audio";
                return false;
            }
            done += static_cast<std::uint64_t>(count);
        }
        return true;
    }

    // Can be lower than scene.sends. SetupSends checks every send index against this value rather
    // than against the request.
    int GrantedSends() const { return m_factory.GetMaxSends(); }

private:
    // Quotes the object's log when a step failed; clears it after each success so an error
    // quotes only the step that failed.
    static bool Check(bool ok, const std::string& what, ExecLog& object, std::string& error) {
        // The log is also cleared on failure, after its message has been copied into error.
        if (!ok) {
            error = what + ": " + object.GetMessage();
        }
        object.ClearMessage();
        return ok;
    }

    // The context the factory creates serves as the listener. Each setter is labelled with its
    // scene key, so a refusal names the entry, such as "listener.gain: ...".
    bool SetupListener(const SceneListener& l, std::string& error) {
        m_listener.reset(m_factory.CreateContext());
        if (!m_listener) {
            error = std::string("cannot create the listener: ") + m_factory.GetMessage();
            return false;
        }
        EFX_Context& listener = *m_listener;
        return Check(listener.SetPosition(l.position[0], l.position[1], l.position[2]), "listener.position",
                     listener, error) &&
               Check(listener.SetOrientation(l.at[0], l.at[1], l.at[2], l.up[0], l.up[1], l.up[2]),
                     "listener.at/up", listener, error) &&
               Check(listener.SetGain(l.gain), "listener.gain", listener, error) &&
               Check(listener.SetDistanceModel(l.distanceModel), "listener.distance_model", listener, error);
    }

    // Slot pointers are not owned here; the destructor releases them by index. The effect is
    // loaded before gain, send_auto and parameters, because the parameters belong to the loaded
    // effect. s.effect must name a known type, because the result of FindEffectType is
    // dereferenced without a check.
    bool SetupSlots(const Scene& scene, std::string& error) {
        for (const SceneSlot& s : scene.slots) {
            const std::string where = "slot " + std::to_string(s.index);
            EFX_EffectSlot* slot = m_factory.CreateEffectSlot(s.index);
            if (slot == nullptr) {
                error = where + ": cannot be created (the device has " +
                        std::to_string(m_factory.GetEffectSlotCount()) + " slots): " + m_factory.GetMessage();
                return false;
            }
            const EffectTypeInfo* type = FindEffectType(s.effect);
            if (!Check(slot->LoadEffect(type->type),
                       where + ": effect " + std::to_string(s.effect) + " (" + type->listName +
                           ") cannot be loaded",
                       *slot, error) ||
                !Check(slot->SetGain(s.gain), where + ": gain", *slot, error) ||
                !Check(slot->SetAuxSendAuto(s.sendAuto), where + ": send_auto", *slot, error)) {
                return false;
            }
            // Parameters are written in stored order and the first refusal stops the setup. For
            // example, AL_ECHO_DELAY at 5.0 gives "slot 0: AL_ECHO_DELAY refused: " followed by
            // the slot's log.
            for (const SceneParam& p : s.params) {
                if (!Check(slot->SetParameter(*p.param, p.value), where + ": " + p.param->name + " refused",
                           *slot, error)) {
                    return false;
                }
            }
        }
        return true;
    }

    bool SetupSources(const Scene& scene, std::string& error) {
        for (std::size_t i = 0; i < scene.sources.size(); ++i) {
            const SceneSource& s = scene.sources[i];
            const std::string where = "sources[" + std::to_string(i) + "]";
            // A failed load has no object whose log could be quoted, so the error names only the
            // file.
            Owned<EFX_3DSource> owned(m_factory.CreateSourceFromFile(s.file.c_str()));
            if (!owned) {
                error = where + ": cannot load sound file '" + s.file + "'";
                return false;
            }
            EFX_3DSource& source = *owned;
            // The source is pushed into the session before any setter runs, so a later refusal
            // still releases it through the session.
            m_sources.push_back(std::move(owned));
            m_looping.push_back(s.looping);
            const bool ok =
                Check(source.SetPosition(s.position[0], s.position[1], s.position[2]), where + ".position",
                      source, error) &&
                Check(source.SetVelocity(s.velocity[0], s.velocity[1], s.velocity[2]), where + ".velocity",
                      source, error) &&
                Check(source.SetGain(s.gain), where + ".gain", source, error) &&
                Check(source.SetPitch(s.pitch), where + ".pitch", source, error) &&
                Check(source.SetReferenceDistance(s.referenceDistance), where + ".reference_distance", source,
                      error) &&
                Check(source.SetMaxDistance(s.maxDistance), where + ".max_distance", source, error) &&
                Check(source.SetRolloffFactor(s.rolloffFactor), where + ".rolloff_factor", source, error) &&
                Check(source.SetHeadRelativeMode(s.relative), where + ".relative", source, error) &&
                Check(source.SetDirectFilterGain(s.directGain), where + ".direct.gain", source, error) &&
                Check(source.SetDirectFilterGainHF(s.directGainHF), where + ".direct.gainhf", source, error);
            // Sends are set up only after every direct-path setting was accepted.
            if (!ok || !SetupSends(source, s, where, error)) {
                return false;
            }
        }
        return true;
    }

    bool
    SetupSends(EFX_3DSource& source, const SceneSource& s, const std::string& where, std::string& error) {
        for (const SceneSend& send : s.sends) {
            const std::string path = where + ".send " + std::to_string(send.send);
            // The index is compared with what the device granted, not with what was asked. For
            // example, with scene.sends = 2, send 3 fails here with "the device granted only 2
            // sends".
            if (send.send >= m_factory.GetMaxSends()) {
                error =
                    path + ": the device granted only " + std::to_string(m_factory.GetMaxSends()) + " sends";
                return false;
            }
            // The send is bound to its slot before its gains are set.
            if (!Check(source.CreateAuxSendFilter(send.send, send.slot), path, source, error) ||
                !Check(source.SetAuxSendFilterGain(send.send, send.gain), path + " gain", source, error) ||
                !Check(source.SetAuxSendFilterGainHF(send.send, send.gainHF), path + " gainhf", source,
                       error)) {
                return false;
            }
        }
        return true;
    }

    EFX_Factory m_factory;
    Owned<EFX_Context> m_listener;
    std::vector<Owned<EFX_3DSource>> m_sources;
    std::vector<bool> m_looping;
    // Holds one block of interleaved 16-bit stereo: 2 × 1024 samples.
    std::vector<std::int16_t> m_block = std::vector<std::int16_t>(2 * kBlockFrames);
};

// The session exists from construction, but Render and GrantedSends are meaningful only after a
// successful Setup.
SceneRenderer::SceneRenderer() : m_session(std::make_unique<Session>()) {
}
SceneRenderer::~SceneRenderer() = default;

bool
SceneRenderer::Setup(const Scene& scene, std::string& error) {
    return m_session->Setup(scene, error);
}

bool
SceneRenderer::Render(std::uint64_t frames, const FrameSink& sink, std::string& error) {
    return m_session->Render(frames, sink, error);
}

int
SceneRenderer::GrantedSends() const {
    return m_session->GrantedSends();
}

// Rounds to the nearest frame. For example, 0.5 s at 48000 gives 24000, and 1.00001 s at 44100
// gives 44100.441, which rounds to 44100.
std::uint64_t
SceneFrameCount(const Scene& scene) {
    return static_cast<std::uint64_t>(std::llround(scene.seconds * scene.rate));
}

// grantedSends is filled in as soon as setup succeeds, even if rendering later fails, while frames
// is written only after a full render. The session is destroyed on return, which releases all its
// objects.
bool
RenderScene(const Scene& scene, const FrameSink& sink, RenderStats& stats, std::string& error) {
    SceneRenderer session;
    if (!session.Setup(scene, error)) {
        return false;
    }
    stats.grantedSends = session.GrantedSends();
    const std::uint64_t frames = SceneFrameCount(scene);
    if (!session.Render(frames, sink, error)) {
        return false;
    }
    stats.frames = frames;
    return true;
}

} // namespace sonivale
