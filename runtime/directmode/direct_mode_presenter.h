/*
 * The direct-mode presenter (time-warp mode 3): the host's frames are copied
 * into textures of its own, and a thread of its own draws the newest copy on
 * both eyes at every vertical blank of the right eye's display. The frame
 * exports only copy, so a frame reaches the panels at the blank after it.
 *
 * The copies and the presenter's drawing share the left eye's immediate
 * context under one mutex. stop() (also the destructor) ends the thread; the
 * thread also ends by itself at the first failing per-frame driver call.
 */
#pragma once

#include "render/d3d11/com_ref.h"

#include <orvix_gfx.h>

#include <atomic>
#include <memory>
#include <mutex>
#include <thread>

namespace platform::dmdriver {
class Driver;
}

namespace orvix::render::d3d11 {
class DXClass;
}

namespace orvix {

class VBlankWaiter;

class DirectModePresenter {
public:
    /* The eyes and the waiter are borrowed and must outlive the presenter. Null (with the
     * reason logged) when the copy textures or the thread cannot be made. */
    static std::unique_ptr<DirectModePresenter>
    start(render::d3d11::DXClass& left, render::d3d11::DXClass& right, const VBlankWaiter& waiter);
    ~DirectModePresenter();
    DirectModePresenter(const DirectModePresenter&) = delete;
    DirectModePresenter& operator=(const DirectModePresenter&) = delete;

    /* A host frame: one side-by-side image (5120 x 1440, given as both left and right) or the
     * two eye images (2560 x 1440 each; one image given twice shows on both eyes). A frame of
     * other sizes is not copied (logged), so the presenter keeps showing the one before. */
    void hostFrame(ID3D11Texture2D* left, ID3D11Texture2D* right);

    /* Ends the thread and waits for it. */
    void stop();
    bool running() const { return running_.load(); }

private:
    DirectModePresenter(render::d3d11::DXClass& left,
                        render::d3d11::DXClass& right,
                        const VBlankWaiter& waiter);
    int run();
    bool presentOnce();

    render::d3d11::DXClass& left_;
    render::d3d11::DXClass& right_;
    const VBlankWaiter& waiter_;
    std::shared_ptr<platform::dmdriver::Driver> driver_;
    ID3D11Device* device_ = nullptr;
    render::d3d11::ComRef<ID3D11DeviceContext> context_;
    render::d3d11::ComRef<ID3D11Texture2D> leftCopy_;
    render::d3d11::ComRef<ID3D11Texture2D> rightCopy_;
    render::d3d11::ComRef<ID3D11Texture2D> sideBySideCopy_;
    bool twoTextures_ = false;
    bool haveFrame_ = false;
    std::atomic<bool> running_{false};
    std::mutex mutex_;
    std::thread thread_;
};

} // namespace orvix
