/*
 * Objects used across devices (shared handles) and across threads (one device
 * driven from a second thread, as the eye outputs' render thread creates what
 * the host's thread draws with).
 */
#include "gfx_test_support.h"

#include <array>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

using namespace gfxtest;

namespace {

using Pixel = std::array<uint8_t, 4>;

// Copies out the first four bytes of a read-back image, so a test compares one pixel's channels in
// the order the texture stores them. The vector must hold at least four bytes.
Pixel
first(const std::vector<uint8_t>& image) {
    return {image[0], image[1], image[2], image[3]};
}

// Makes a 4×4 B8G8R8A8 texture filled with one colour, with its first level uploaded at creation.
// misc is passed straight into MiscFlags, for example D3D11_RESOURCE_MISC_SHARED. On failure the
// test is marked failed and an empty Com is returned, which callers check.
Com<ID3D11Texture2D>
colouredTexture(ID3D11Device* device, Pixel colour, UINT misc) {
    std::vector<uint8_t> pixels;
    // 16 pixels of 4 bytes each gives 64 bytes for the upload.
    for (int i = 0; i < 16; ++i) {
        pixels.insert(pixels.end(), colour.begin(), colour.end());
    }
    // Width 4, height 4, one level, one array slice, one sample. It is bound both for sampling and
    // as a render target, so readBack and clear can both use it.
    D3D11_TEXTURE2D_DESC desc{4,
                              4,
                              1,
                              1,
                              DXGI_FORMAT_B8G8R8A8_UNORM,
                              {1, 0},
                              D3D11_USAGE_DEFAULT,
                              D3D11_BIND_SHADER_RESOURCE | D3D11_BIND_RENDER_TARGET,
                              0,
                              misc};
    // Row pitch 16 is 4 pixels times 4 bytes. The slice pitch is unused for a 2D texture.
    D3D11_SUBRESOURCE_DATA data{pixels.data(), 16, 0};
    Com<ID3D11Texture2D> texture;
    // EXPECT rather than ASSERT, because gtest's ASSERT macros only compile in functions that
    // return void.
    EXPECT_EQ(device->CreateTexture2D(&desc, &data, texture.out()), S_OK);
    return texture;
}

// Clears level 0 of the texture through a render target view in the texture's own format. The
// texture needs D3D11_BIND_RENDER_TARGET.
void
clear(ID3D11Device* device, ID3D11DeviceContext* context, ID3D11Texture2D* texture, const float rgba[4]) {
    Com<ID3D11RenderTargetView> view;
    ASSERT_EQ(device->CreateRenderTargetView(texture, nullptr, view.out()), S_OK);
    context->ClearRenderTargetView(view.get(), rgba);
    // Flush submits the clear so another device or thread that reads the texture next sees it.
    context->Flush();
}

// A shared texture made on device a is opened on device b. The test checks the opened texture's
// format, contents and owner, then writes it through b and reads it through a, and finally checks
// that the handle stops opening once every reference is gone.
TEST(SharedHandles, TwoDevicesSeeTheSamePixels) {
    Gpu a = makeGpu();
    Gpu b = makeGpu();
    Com<ID3D11Texture2D> original =
        colouredTexture(a.device.get(), {10, 20, 30, 255}, D3D11_RESOURCE_MISC_SHARED);
    Com<IDXGIResource> resource;
    // The shared handle is reached through IDXGIResource, not through the texture interface.
    ASSERT_EQ(original->QueryInterface(__uuidof(IDXGIResource), reinterpret_cast<void**>(resource.out())),
              S_OK);
    HANDLE handle = nullptr;
    ASSERT_EQ(resource->GetSharedHandle(&handle), S_OK);
    ASSERT_NE(handle, nullptr);

    Com<ID3D11Texture2D> opened;
    ASSERT_EQ(b.device->OpenSharedResource(handle, __uuidof(ID3D11Texture2D),
                                           reinterpret_cast<void**>(opened.out())),
              S_OK);
    D3D11_TEXTURE2D_DESC desc{};
    opened->GetDesc(&desc);
    EXPECT_EQ(desc.Format, DXGI_FORMAT_B8G8R8A8_UNORM);
    // The pixels uploaded on a at creation are visible through b without any copy.
    EXPECT_EQ(first(readBack(b.device.get(), b.context.get(), opened.get())), (Pixel{10, 20, 30, 255}));
    Com<ID3D11Device> owner;
    opened->GetDevice(owner.out());
    EXPECT_EQ(owner.get(), b.device.get());

    // Written through the second device, read through the first.
    const float green[4] = {0, 1, 0, 1};
    clear(b.device.get(), b.context.get(), opened.get(), green);
    // Green is {0, 255, 0, 255} in both RGBA and BGRA byte order, because green sits at byte 1
    // either way.
    EXPECT_EQ(first(readBack(a.device.get(), a.context.get(), original.get())), (Pixel{0, 255, 0, 255}));

    // The handle dies with the last texture that holds it.
    original.reset();
    // The IDXGIResource also references the texture, so it must be released as well before the
    // handle can go stale.
    resource.reset();
    opened.reset();
    Com<ID3D11Texture2D> stale;
    EXPECT_EQ(b.device->OpenSharedResource(handle, __uuidof(ID3D11Texture2D),
                                           reinterpret_cast<void**>(stale.out())),
              E_INVALIDARG);
    // A failed open leaves the out pointer empty.
    EXPECT_FALSE(stale);
}

TEST(SharedHandles, OnlySharedTexturesHaveOne) {
    Gpu gpu = makeGpu();
    Com<ID3D11Texture2D> plain = colouredTexture(gpu.device.get(), {1, 2, 3, 4}, 0);
    Com<IDXGIResource> resource;
    ASSERT_EQ(plain->QueryInterface(__uuidof(IDXGIResource), reinterpret_cast<void**>(resource.out())), S_OK);
    // Seeded with a non-null value so the check below shows the failed call writes null.
    HANDLE handle = reinterpret_cast<HANDLE>(1);
    EXPECT_EQ(resource->GetSharedHandle(&handle), E_INVALIDARG);
    EXPECT_EQ(handle, nullptr);
    Com<ID3D11Texture2D> opened;
    // A made-up handle value is rejected the same way.
    EXPECT_EQ(gpu.device->OpenSharedResource(reinterpret_cast<HANDLE>(0x1234), __uuidof(ID3D11Texture2D),
                                             reinterpret_cast<void**>(opened.out())),
              E_INVALIDARG);
}

// A second thread that runs jobs handed to it and waits between them, as a render thread does.
class Worker {
public:
    // thread_ is declared last, so the mutex, condition variable and flags are constructed before
    // run() starts using them.
    Worker() : thread_([this] { run(); }) {}
    // An empty job sets stop_, and run() returns before running anything, so join() does not hang.
    ~Worker() {
        post({});
        thread_.join();
    }
    // Runs job on the worker and waits for it.
    void call(std::function<void()> job) {
        // done_ is reset under the lock before the job is handed over, so the wait cannot be
        // satisfied by the previous job's completion. job must not be empty: an empty job neither
        // wakes the worker nor sets stop_, and call would then wait forever.
        std::unique_lock lock(mutex_);
        done_ = false;
        job_ = std::move(job);
        wake_.notify_all();
        // wait releases the mutex, which lets the worker take the job.
        wake_.wait(lock, [this] { return done_; });
    }

private:
    void post(std::function<void()> job) {
        std::lock_guard lock(mutex_);
        // An empty job means "stop", and stop_ is checked before job_ in run().
        stop_ = !job;
        job_ = std::move(job);
        wake_.notify_all();
    }
    void run() {
        std::unique_lock lock(mutex_);
        for (;;) {
            // The predicate covers spurious wakeups and also a job posted before the worker
            // reached its first wait.
            wake_.wait(lock, [this] { return job_ || stop_; });
            if (stop_) {
                return;
            }
            // Moving the job out and clearing job_ makes the predicate false again, so the same
            // job never runs twice.
            auto job = std::move(job_);
            job_ = nullptr;
            // The job runs without the lock held, and the lock is taken again only to publish
            // done_.
            lock.unlock();
            job();
            lock.lock();
            done_ = true;
            wake_.notify_all();
        }
    }
    std::mutex mutex_;
    std::condition_variable wake_;
    std::function<void()> job_;
    bool done_ = false;
    bool stop_ = false;
    std::thread thread_;
};

// Objects made on a second thread are used on the host's thread, and the reverse: a texture
// upload, a clear, a pixel shader, and releases at the end.
TEST(Threads, OneDeviceUsedFromTwoThreads) {
    Gpu gpu = makeGpu();
    Worker render;
    Com<ID3D11Texture2D> texture;
    // Made on the worker, while it stays alive: the host's thread reads what it uploaded.
    render.call([&] { texture = colouredTexture(gpu.device.get(), {200, 100, 50, 255}, 0); });
    ASSERT_TRUE(texture);
    EXPECT_EQ(first(readBack(gpu.device.get(), gpu.context.get(), texture.get())),
              (Pixel{200, 100, 50, 255}));

    // Written on the host's thread and flushed; read back on the worker.
    const float blue[4] = {0, 0, 1, 1};
    clear(gpu.device.get(), gpu.context.get(), texture.get(), blue);
    // Written only inside the worker job. call returns after the worker sets done_ under the
    // mutex, so the read below sees it.
    Pixel seen{};
    render.call([&] { seen = first(readBack(gpu.device.get(), gpu.context.get(), texture.get())); });
    EXPECT_EQ(seen, (Pixel{255, 0, 0, 255})); // blue, in the texture's BGRA byte order

    // Programs compiled and created on the worker draw on the host's thread.
    Com<ID3D11PixelShader> ps;
    // An ASSERT inside this lambda returns only from the lambda. A failure marks the test failed
    // but the test continues, with ps left empty.
    render.call([&] {
        Com<ID3DBlob> code =
            compile("float4 main() : SV_TARGET { return float4(1, 0, 1, 1); }", "main", "ps_5_0");
        ASSERT_TRUE(code);
        ASSERT_EQ(
            gpu.device->CreatePixelShader(code->GetBufferPointer(), code->GetBufferSize(), nullptr, ps.out()),
            S_OK);
    });
    // Draws a single triangle that covers the whole target, using SV_VertexID. Ids 0, 1 and 2 give
    // uv (0,0), (2,0) and (0,2), which become positions (-1,-1), (3,-1) and (-1,3).
    Com<ID3DBlob> vsCode =
        compile("float4 main(uint id : SV_VertexID) : SV_POSITION { float2 uv = float2((id << 1) & 2, "
                "id & 2); return float4(uv * 2 - 1, 0, 1); }",
                "main", "vs_5_0");
    ASSERT_TRUE(vsCode);
    Com<ID3D11VertexShader> vs;
    ASSERT_EQ(gpu.device->CreateVertexShader(vsCode->GetBufferPointer(), vsCode->GetBufferSize(), nullptr,
                                             vs.out()),
              S_OK);
    Target target = makeTarget(gpu.device.get(), 4, 4);
    ID3D11DeviceContext* c = gpu.context.get();
    ID3D11RenderTargetView* rtv = target.view.get();
    c->OMSetRenderTargets(1, &rtv, nullptr);
    const D3D11_VIEWPORT port = viewport(4, 4);
    c->RSSetViewports(1, &port);
    // No input layout is needed, because positions come only from the vertex id.
    c->IASetInputLayout(nullptr);
    c->IASetPrimitiveTopology(D3D11_PRIMITIVE_TOPOLOGY_TRIANGLELIST);
    c->VSSetShader(vs.get(), nullptr, 0);
    c->PSSetShader(ps.get(), nullptr, 0);
    D3D11_RASTERIZER_DESC rd{};
    rd.FillMode = D3D11_FILL_SOLID;
    // Culling is off so the triangle's winding cannot drop it.
    rd.CullMode = D3D11_CULL_NONE;
    Com<ID3D11RasterizerState> rs;
    ASSERT_EQ(gpu.device->CreateRasterizerState(&rd, rs.out()), S_OK);
    c->RSSetState(rs.get());
    c->Draw(3, 0);
    // Magenta has equal red and blue, so the expected bytes are the same whichever of the two
    // orders the target stores.
    EXPECT_EQ(first(readBack(gpu.device.get(), c, target.texture.get())), (Pixel{255, 0, 255, 255}));
    // Unbinds the shaders and the target from the context before the worker releases ps.
    c->ClearState();
    // Released on the worker, as a render thread releases its objects at shutdown.
    render.call([&] {
        // ps and texture are released on the worker.
        ps.reset();
        texture.reset();
    });
}

} // namespace
