/*
 * The presenter's copies and its thread.
 */
#include "directmode/direct_mode_presenter.h"

#include "api/log.h"
#include "directmode/direct_mode_driver.h"
#include "directmode/vblank_waiter.h"
#include "dm_driver.h"
#include "message_box.h"
#include "render/d3d11/dx_class.h"

namespace orvix {
namespace {

using render::d3d11::ComRef;

// One default-usage BGRA texture that host frames are copied into; a failed creation returns an
// empty reference, which start tests for.
ComRef<ID3D11Texture2D>
copyTexture(ID3D11Device* device, UINT width, UINT height) {
    D3D11_TEXTURE2D_DESC desc{};
    desc.Width = width;
    desc.Height = height;
    desc.MipLevels = 1;
    desc.ArraySize = 1;
    desc.Format = DXGI_FORMAT_B8G8R8A8_UNORM;
    desc.SampleDesc = {1, 0};
    desc.Usage = D3D11_USAGE_DEFAULT;
    desc.BindFlags = D3D11_BIND_SHADER_RESOURCE | D3D11_BIND_RENDER_TARGET;
    ComRef<ID3D11Texture2D> texture;
    if (FAILED(device->CreateTexture2D(&desc, nullptr, texture.out()))) {
        texture.reset();
    }
    return texture;
}

} // namespace

DirectModePresenter::DirectModePresenter(render::d3d11::DXClass& left,
                                         render::d3d11::DXClass& right,
                                         const VBlankWaiter& waiter)
    : left_(left), right_(right), waiter_(waiter) {
}

std::unique_ptr<DirectModePresenter>
DirectModePresenter::start(render::d3d11::DXClass& left,
                           render::d3d11::DXClass& right,
                           const VBlankWaiter& waiter) {
    // presentOnce dereferences the right eye's direct-mode display, and start takes the device
    // from the left eye's renderer mode, so both must exist first.
    if (!left.renderer() || !left.renderer()->mode() || !right.directModeDisplay()) {
        log().printf(LogLevel::error, "orvix: direct-mode presenter: the eyes are not in direct mode");
        return nullptr;
    }
    std::unique_ptr<DirectModePresenter> presenter(new DirectModePresenter(left, right, waiter));
    presenter->driver_ = directModeDriver();
    presenter->device_ = left.renderer()->mode()->device();
    presenter->device_->GetImmediateContext(presenter->context_.out());
    // Each eye copy is 2560 x 1440 and the side-by-side copy is 5120 x 1440, the only sizes
    // hostFrame accepts.
    presenter->leftCopy_ = copyTexture(presenter->device_, 2560, 1440);
    presenter->rightCopy_ = copyTexture(presenter->device_, 2560, 1440);
    presenter->sideBySideCopy_ = copyTexture(presenter->device_, 5120, 1440);
    if (!presenter->driver_ || !presenter->leftCopy_ || !presenter->rightCopy_ ||
        !presenter->sideBySideCopy_) {
        log().printf(LogLevel::error, "orvix: direct-mode presenter: no copy textures");
        return nullptr;
    }
    // Set before the thread starts so that run's loop does not end at once; the thread keeps a raw
    // pointer, which stays valid because the destructor joins the thread.
    presenter->running_.store(true);
    presenter->thread_ = std::thread([p = presenter.get()] { p->run(); });
    return presenter;
}

DirectModePresenter::~DirectModePresenter() {
    stop();
}

void
DirectModePresenter::stop() {
    // Clearing the flag lets run leave its loop once the current wait returns; join then waits for
    // that, so the copies and the context outlive the thread.
    running_.store(false);
    if (thread_.joinable()) {
        thread_.join();
    }
}

void
DirectModePresenter::hostFrame(ID3D11Texture2D* left, ID3D11Texture2D* right) {
    D3D11_TEXTURE2D_DESC l{};
    D3D11_TEXTURE2D_DESC r{};
    left->GetDesc(&l);
    right->GetDesc(&r);
    // Example: the same 5120 x 1440 texture given as both eyes counts as side by side, while one
    // 2560 x 1440 texture given twice passes the eye test and is copied into both eye copies.
    const bool sideBySide = left == right && l.Width == 5120 && l.Height == 1440;
    const bool eyes = l.Width == 2560 && l.Height == 1440 && r.Width == 2560 && r.Height == 1440;
    if (!sideBySide && !eyes) {
        log().printf(LogLevel::warn, "orvix: direct-mode presenter: a %u x %u frame is not shown", l.Width,
                     l.Height);
        return;
    }
    // The immediate context is shared with presentOnce on the presenter thread, so copying and
    // drawing take turns under this mutex.
    std::lock_guard lock(mutex_);
    twoTextures_ = !sideBySide;
    if (sideBySide) {
        context_->CopyResource(sideBySideCopy_.get(), left);
    } else {
        context_->CopyResource(leftCopy_.get(), left);
        context_->CopyResource(rightCopy_.get(), right);
    }
    haveFrame_ = true;
}

int
DirectModePresenter::run() {
    while (running_.load()) {
        waiter_.wait();
        if (!running_.load() || !presentOnce()) {
            break;
        }
    }
    // exchange tells the two exits apart: 0 after stop cleared the flag, and -1 after a failed
    // present, which also makes running() false for the host.
    return running_.exchange(false) ? -1 : 0;
}

bool
DirectModePresenter::presentOnce() {
    std::lock_guard lock(mutex_);
    if (!haveFrame_) {
        return true; // nothing to show before the host's first frame
    }
    // The driver's present comes before the eyes are drawn; a failing status shows a message box
    // and returns false, which ends run's loop.
    const platform::dmdriver::Status status = driver_->presentFrame(*right_.directModeDisplay(), device_, 1);
    if (status != platform::dmdriver::kStatusOk) {
        platform::showMessageBox("Error", "DM render error.");
        return false;
    }
    render::d3d11::GraphicsClass* left = left_.renderer();
    render::d3d11::GraphicsClass* right = right_.renderer();
    // Following the kind of the last host frame, each renderer takes its own eye copy with
    // render(false), or both take the side-by-side copy with render(true).
    if (twoTextures_) {
        left->setTexture(leftCopy_.get());
        right->setTexture(rightCopy_.get());
        left->render(false);
        right->render(false);
    } else {
        left->setTexture(sideBySideCopy_.get());
        right->setTexture(sideBySideCopy_.get());
        left->render(true);
        right->render(true);
    }
    return true;
}

} // namespace orvix
