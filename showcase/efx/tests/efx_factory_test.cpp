// EFX_Factory: start-up on a real OpenAL Soft device, granted sends, slot pre-allocation,
// wrapper creation, device enumeration and the messages of each failure.
#include "efx_fixture.h"
#include "wave_builder.h"

#include "sonivale/efx_procs.h"

#include <AL/al.h>
#include <gtest/gtest.h>

#include <set>
#include <string>

namespace sonivale {
namespace {

using test::Owned;

// Each request of 1, 2 and 4 sends is granted as asked, and Initialize pre-allocates four effect
// slots with distinct, nonzero OpenAL names.
TEST(EfxFactoryTest, InitializeGrantsTheRequestedSendsAndFourSlots) {
    for (int requested : {1, 2, 4}) {
        SCOPED_TRACE(requested);
        EFX_Factory factory;
        // Before Initialize, the factory reports zero sends.
        EXPECT_EQ(factory.GetMaxSends(), 0);
        ASSERT_TRUE(factory.Initialize(requested));
        EXPECT_STREQ(factory.GetMessage(), "Initializing EFX_Factory:  successful");
        EXPECT_EQ(factory.GetMaxSends(), requested);
        EXPECT_EQ(factory.GetEffectSlotCount(), 4u);
        std::set<ALuint> ids;
        for (int i = 0; i < 4; ++i) {
            ids.insert(factory.GetSlotId(i));
        }
        // Four entries in the set mean no slot name repeats, and none of them is 0.
        EXPECT_EQ(ids.size(), 4u);
        EXPECT_EQ(ids.count(0), 0u);
        // Indices outside 0 to 3 give 0.
        EXPECT_EQ(factory.GetSlotId(4), 0u);
        EXPECT_EQ(factory.GetSlotId(-1), 0u);
        // After ReleaseContext the slot count is 0; the next iteration builds a new factory.
        EXPECT_TRUE(factory.ReleaseContext());
        EXPECT_EQ(factory.GetEffectSlotCount(), 0u);
    }
}

TEST(EfxFactoryTest, RefusesASecondInitialize) {
    EFX_Factory factory;
    ASSERT_TRUE(factory.Initialize(2));
    factory.ClearMessage();
    // A second Initialize on a started factory is refused with its own message.
    EXPECT_FALSE(factory.Initialize(2));
    EXPECT_STREQ(factory.GetMessage(), "Initializing EFX_Factory:  failed: already initialized");
}

TEST(EfxFactoryTest, OpeningAnUnknownDeviceFails) {
    EFX_Factory factory;
    // The name is set before Initialize, which opens the device by that name; an unknown name
    // fails, and no device is kept.
    factory.SetDeviceName("no such device");
    EXPECT_FALSE(factory.Initialize(2));
    EXPECT_STREQ(factory.GetMessage(), "Initializing EFX_Factory:  failed opening device");
    EXPECT_EQ(factory.GetDevice(), nullptr);
}

// Without Initialize there is no context: every Create call returns null and suspend and process
// fail, while ReleaseContext still succeeds.
TEST(EfxFactoryTest, WithoutContextNothingIsCreated) {
    EFX_Factory factory;
    EXPECT_EQ(factory.CreateContext(), nullptr);
    EXPECT_EQ(factory.CreateSource(), nullptr);
    EXPECT_EQ(factory.CreateSourceFromFile("x.wav"), nullptr);
    EXPECT_EQ(factory.CreateEffectSlot(0), nullptr);
    EXPECT_FALSE(factory.SuspendContext());
    EXPECT_STREQ(factory.GetMessage(), "Failed to suspend OpenAL Context: no valid context");
    EXPECT_FALSE(factory.ProcessContext());
    EXPECT_STREQ(factory.GetMessage(), "Failed to process OpenAL Context: no valid context");
    EXPECT_TRUE(factory.ReleaseContext());
    // Each failing suspend or process replaces the log, so only the process failure remains, and
    // ReleaseContext appends its message to it.
    EXPECT_STREQ(factory.GetMessage(),
                 "Failed to process OpenAL Context: no valid contextReleased OpenAL Context.");
}

using EfxFactoryFixture = test::FactoryFixture<4>;

TEST_F(EfxFactoryFixture, SlotWrappersAreCreatedOncePerIndex) {
    // No wrapper exists for a slot until CreateEffectSlot is called for its index.
    EXPECT_EQ(factory.GetEffectSlot(0), nullptr);
    EFX_EffectSlot* slot = factory.CreateEffectSlot(0);
    ASSERT_NE(slot, nullptr);
    EXPECT_STREQ(factory.GetMessage(), "EffectSlot creation and EAX intialization successful");
    // The wrapper uses the slot name that Initialize pre-allocated for index 0.
    EXPECT_EQ(slot->GetSlotId(), factory.GetSlotId(0));
    // A second create for the same index returns the existing wrapper.
    EXPECT_EQ(factory.CreateEffectSlot(0), slot);
    EXPECT_EQ(factory.GetEffectSlot(0), slot);
    // -1, 4 and 5 are outside the four pre-allocated slots, so create and get both return null.
    for (int bad : {-1, 4, 5}) {
        SCOPED_TRACE(bad);
        EXPECT_EQ(factory.CreateEffectSlot(bad), nullptr);
        EXPECT_EQ(factory.GetEffectSlot(bad), nullptr);
    }
    // A released wrapper is forgotten by the factory and made again on request.
    slot->Release();
    EXPECT_EQ(factory.GetEffectSlot(0), nullptr);
    EXPECT_NE(factory.CreateEffectSlot(0), nullptr);
}

TEST_F(EfxFactoryFixture, ListenerIsCreatedOnce) {
    EFX_Context* listener = factory.CreateContext();
    ASSERT_NE(listener, nullptr);
    EXPECT_STREQ(factory.GetMessage(), "Context creation and EAX intialization successful");
    // CreateContext hands back the same listener while it is alive; after Release, the next call
    // makes a new one.
    EXPECT_EQ(factory.CreateContext(), listener);
    listener->Release();
    Owned<EFX_Context> again(factory.CreateContext());
    EXPECT_NE(again, nullptr);
}

TEST_F(EfxFactoryFixture, SuspendAndProcessReplaceTheLog) {
    factory.SetMessage("old");
    // Success here replaces the earlier "old" text rather than appending to it.
    EXPECT_TRUE(factory.SuspendContext());
    EXPECT_STREQ(factory.GetMessage(), "OpenAL Context suspended");
    EXPECT_TRUE(factory.ProcessContext());
    EXPECT_STREQ(factory.GetMessage(), "Processing OpenAL Context");
}

TEST_F(EfxFactoryFixture, CreatesSourcesWithAndWithoutData) {
    Owned<EFX_3DSource> empty(factory.CreateSource());
    ASSERT_NE(empty, nullptr);
    EXPECT_STREQ(factory.GetMessage(), "Source creation and EFX intialization successful");
    ALint buffer = -1;
    // A source made without a file has no buffer, which OpenAL reports as AL_BUFFER 0.
    alGetSourcei(empty->GetSourceId(), AL_BUFFER, &buffer);
    EXPECT_EQ(buffer, 0);

    const std::string path = test::WriteTempFile("src.wav", test::SimplePcmFile(2, 22050, 16, 100));
    Owned<EFX_3DSource> loaded(factory.CreateSourceFromFile(path.c_str()));
    ASSERT_NE(loaded, nullptr);
    alGetSourcei(loaded->GetSourceId(), AL_BUFFER, &buffer);
    EXPECT_EQ(static_cast<ALuint>(buffer), loaded->GetBufferId());
    ALint size = 0;
    ALint frequency = 0;
    alGetBufferi(loaded->GetBufferId(), AL_SIZE, &size);
    alGetBufferi(loaded->GetBufferId(), AL_FREQUENCY, &frequency);
    // 100 frames of 16-bit stereo are 100 × 2 channels × 2 bytes = 400 bytes.
    EXPECT_EQ(size, 400);
    EXPECT_EQ(frequency, 22050);
    // The loader keeps no wave once the source is built.
    EXPECT_EQ(factory.GetWaveLoader().GetWaveCount(), 0);
}

TEST_F(EfxFactoryFixture, SourceFromABadFileIsNotCreated) {
    factory.ClearMessage();
    // A null path fails with the loader message.
    EXPECT_EQ(factory.CreateSourceFromFile(nullptr), nullptr);
    EXPECT_STREQ(factory.GetMessage(), "Unable to load file: invalid file or file loader");
    const std::string missing = test::TempDir() + "/missing.wav";
    const std::string pcm24 = test::WriteTempFile("pcm24.wav", test::SimplePcmFile(2, 48000, 24, 10));
    const std::string garbage = test::WriteTempFile("garbage.wav", test::Bytes(100, 0x55));
    // A missing file, a 24-bit PCM file and 100 bytes of 0x55 each yield no source.
    for (const std::string& path : {missing, pcm24, garbage}) {
        SCOPED_TRACE(path);
        EXPECT_EQ(factory.CreateSourceFromFile(path.c_str()), nullptr);
    }
    // Nothing is left behind in the loader or in OpenAL.
    EXPECT_EQ(factory.GetWaveLoader().GetWaveCount(), 0);
    EXPECT_FALSE(alIsSource(1));
}

TEST(EfxFactoryTest, EnumeratesAndProbesTheDevices) {
    EFX_Factory factory;
    std::vector<AudioDeviceInfo> devices;
    // EnumerateDevices fills the vector and keeps a list of the same size inside the factory.
    ASSERT_TRUE(factory.EnumerateDevices(devices));
    ASSERT_FALSE(devices.empty());
    EXPECT_EQ(factory.GetDeviceList().size(), devices.size());
    // Each device must have a name and EFX, report between 1 and 512 sources and version 1.1, and
    // have no EAX.
    for (const AudioDeviceInfo& device : devices) {
        SCOPED_TRACE(device.name);
        EXPECT_GT(std::string(device.name).size(), 0u);
        EXPECT_TRUE(device.efxSupport);
        EXPECT_GT(device.maxSources, 0);
        EXPECT_LE(device.maxSources, 512);
        EXPECT_EQ(device.majorVersion, 1);
        EXPECT_EQ(device.minorVersion, 1);
        EXPECT_EQ(device.eaxSupport, 0u);
    }
    // The device a user picks from the list opens by name.
    factory.SetDeviceName(devices.front().name);
    EXPECT_TRUE(factory.Initialize(2)) << factory.GetMessage();
}

// ---- missing entry points ----

const char* g_hiddenProc = nullptr;

// Loader given to SetProcLoader: it returns null for the one name held in g_hiddenProc and passes
// every other name to alGetProcAddress; the name is kept in a global because the loader receives
// only the requested name.
void*
HidingLoader(const char* name) {
    return g_hiddenProc != nullptr && std::string(name) == g_hiddenProc ? nullptr : alGetProcAddress(name);
}

// Hides one entry point for a scope: the constructor records the name and installs HidingLoader,
// and the destructor passes nullptr back to SetProcLoader and clears the name, so each loop
// iteration hides exactly one entry point.
class HiddenProc {
public:
    explicit HiddenProc(const char* name) {
        g_hiddenProc = name;
        SetProcLoader(HidingLoader);
    }
    ~HiddenProc() {
        SetProcLoader(nullptr);
        g_hiddenProc = nullptr;
    }
};

// Hiding either slot entry point makes Initialize fail; the message is the Initialize prefix
// followed by the extension message.
TEST(EfxFactoryTest, MissingSlotEntryPointsFailInitialize) {
    struct Case {
        const char* name;
        const char* message;
    } cases[] = {
        {"alGenAuxiliaryEffectSlots", "EFX extension: alGenAuxiliaryEffectSlots is unavailable..\n"},
        {"alIsAuxiliaryEffectSlot", "EFX extension: alIsAuxiliaryEffectSlot is unavailable..\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HiddenProc hidden(c.name);
        EFX_Factory factory;
        EXPECT_FALSE(factory.Initialize(2));
        EXPECT_EQ(std::string(factory.GetMessage()), std::string("Initializing EFX_Factory: ") + c.message);
    }
}

// Initialize succeeded in the fixture, yet hiding any effect or slot entry point makes
// CreateEffectSlot(1) return null with the "Cannot create Slot: " prefix and leaves no wrapper for
// index 1.
TEST_F(EfxFactoryFixture, MissingEffectEntryPointsFailSlotCreation) {
    struct Case {
        const char* name;
        const char* message;
    } cases[] = {
        {"alGenEffects", "EFX extension: alGenEffects is unavailable..\n"},
        {"alDeleteEffects", "EFX extension: alDeleteEffects is unavailable..\n"},
        {"alIsEffect", "EFX extension: alIsEffect is unavailable..\n"},
        {"alEffecti", "EFX extension: alEffecti is unavailable..\n"},
        {"alEffectiv", "EFX extension: alEffectiv is unavailable..\n"},
        {"alEffectf", "EFX extension: alEffectf is unavailable..\n"},
        {"alEffectfv", "EFX extension: alEffectfv is unavailable.\n"},
        {"alGetEffecti", "EFX extension: alGetEffecti is unavailable.\n"},
        {"alGetEffectiv", "EFX extension: alGetEffectiv is unavailable..\n"},
        {"alGetEffectf", "EFX extension: alGetEffectf is unavailable.\n"},
        {"alGetEffectfv", "EFX extension: alGetEffectfv is unavailable..\n"},
        {"alGenAuxiliaryEffectSlots", "EFX extension: alGenAuxiliaryEffectSlots is unavailable..\n"},
        {"alDeleteAuxiliaryEffectSlots", "EFX extension: alDeleteAuxiliaryEffectSlots is unavailable..\n"},
        {"alIsAuxiliaryEffectSlot", "EFX extension: alIsAuxiliaryEffectSlot is unavailable..\n"},
        {"alAuxiliaryEffectSloti", "EFX extension: alAuxiliaryEffectSloti is unavailable..\n"},
        {"alAuxiliaryEffectSlotf", "EFX extension: alAuxiliaryEffectSlotf is unavailable..\n"},
        {"alGetAuxiliaryEffectSloti", "EFX extension: alGetAuxiliaryEffectSloti is unavailable..\n"},
        {"alGetAuxiliaryEffectSlotf", "EFX extension: alGetAuxiliaryEffectSlotf is unavailable..\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HiddenProc hidden(c.name);
        factory.ClearMessage();
        EXPECT_EQ(factory.CreateEffectSlot(1), nullptr);
        EXPECT_EQ(std::string(factory.GetMessage()), std::string("Cannot create Slot: ") + c.message);
        EXPECT_EQ(factory.GetEffectSlot(1), nullptr);
    }
}

// Hiding each filter entry point in turn makes CreateSource return null, with the source prefix
// before the extension message.
TEST_F(EfxFactoryFixture, MissingFilterEntryPointsFailSourceCreation) {
    const char* names[] = {"alGenFilters", "alDeleteFilters", "alIsFilter",  "alFilteri",
                           "alFilterf",    "alGetFilteri",    "alGetFilterf"};
    for (const char* name : names) {
        SCOPED_TRACE(name);
        HiddenProc hidden(name);
        EXPECT_EQ(factory.CreateSource(), nullptr);
        EXPECT_EQ(std::string(factory.GetMessage()),
                  std::string("Cannot create source: EFX extension: ") + name + " is unavailable..\n");
    }
}

} // namespace
} // namespace sonivale
