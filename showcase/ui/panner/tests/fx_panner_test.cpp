// The reverb panner page with a slot behind it: full envelopment for null vectors, mouse edits that
// reach the slot's pan vectors, refreshes that set the panners, and what the back buffer shows.
#include "panner/fx_panner.h"
#include "panner/reverb_pages_link.h"

#include "bridge/ui_efx_bridge.h"
#include "panels/effect_pages.h"
#include "panels/fxs_panel.h"

#include "sonivale/efx_effect_slot.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include "testing/gl_driver_pin.h"

#include <cmath>
#include <cstdlib>

namespace sonivale {
namespace {

class FXPannerTest : public ::testing::Test {
protected:
    void SetUp() override {
        bridge.SetConsole([this](const std::string& line) { console.push_back(line); });
        bridge.SetMessageBox([this](const std::string& text) { messages.push_back(text); });
        ASSERT_TRUE(bridge.Initialize(4));
        ASSERT_EQ(bridge.CreateSlot(), 0);
        ASSERT_TRUE(bridge.LoadEffect(0, static_cast<int>(EffectType::EAXReverb)));
        panner = std::make_unique<FXPanner>(bridge, 0);
    }

    // The widget position dx, dy whole pixels from the panner's centre.
    static QPointF PointFromCentre(int dx, int dy) {
        const int centre = FXPanner::kSize / 2;
        return QPointF(centre + dx, centre + dy);
    }
    // A press (and release) of `button` at an offset from the centre.
    void Click(Qt::MouseButton button, int dx, int dy) {
        const QPointF at = PointFromCentre(dx, dy);
        QMouseEvent press(QEvent::MouseButtonPress, at, panner->mapToGlobal(at), button, button,
                          Qt::NoModifier);
        QApplication::sendEvent(panner.get(), &press);
        QMouseEvent release(QEvent::MouseButtonRelease, at, panner->mapToGlobal(at), button, Qt::NoButton,
                            Qt::NoModifier);
        QApplication::sendEvent(panner.get(), &release);
    }
    void Drag(Qt::MouseButton button, int dx, int dy) {
        const QPointF at = PointFromCentre(dx, dy);
        QMouseEvent move(QEvent::MouseMove, at, panner->mapToGlobal(at), Qt::NoButton, button,
                         Qt::NoModifier);
        QApplication::sendEvent(panner.get(), &move);
    }
    PanVector SlotReflections() {
        PanVector v;
        EXPECT_TRUE(bridge.GetSlot(0)->GetEAXReverbReflectionsPan(v.x, v.y, v.z));
        return v;
    }
    // Whether the back buffer has the vector's colour at `radius` pixels in direction `angle`.
    bool ColourAt(FXPanner::Vector which, int radius, double angleDegrees) const {
        const double a = angleDegrees * 3.14159265358979323846 / 180.0;
        const int x = FXPanner::kSize / 2 + static_cast<int>(std::lround(std::sin(a) * radius));
        const int y = FXPanner::kSize / 2 - static_cast<int>(std::lround(std::cos(a) * radius));
        // Rounding of circles: look one pixel either way.
        for (int ox = -1; ox <= 1; ++ox) {
            for (int oy = -1; oy <= 1; ++oy) {
                if (panner->BackBuffer().pixelColor(x + ox, y + oy) == FXPanner::VectorColour(which)) {
                    return true;
                }
            }
        }
        return false;
    }

    UI_EFX_Bridge bridge;
    std::vector<std::string> console;
    std::vector<std::string> messages;
    std::unique_ptr<FXPanner> panner;
};

TEST_F(FXPannerTest, NullVectorsAreFullEnvelopment) {
    EXPECT_EQ(panner->windowTitle(), "Reverb Graphics");
    for (FXPanner::Vector which : {FXPanner::kReflections, FXPanner::kLateReverb}) {
        const PanState& state = panner->GetPanner(which).state;
        EXPECT_EQ(state.magnitude, 0.0);
        EXPECT_EQ(state.arc, 360);
        EXPECT_EQ(state.angle, 0);
        const int radius = panner->GetPanner(which).panRadius + 7;
        for (double angle = 0; angle < 360; angle += 45) {
            EXPECT_TRUE(ColourAt(which, radius, angle)) << which << " at " << angle;
        }
    }
    EXPECT_TRUE(messages.empty());
}

TEST_F(FXPannerTest, MouseEditsReachTheSlot) {
    // Right button far beyond the reflections circle: the magnitude stops at 1.
    Click(Qt::RightButton, 0, -(FXPanner::kReflectionsRadius - 10));
    Drag(Qt::RightButton, 0, -(FXPanner::kReflectionsRadius + 30));
    EXPECT_EQ(panner->GetPanner(FXPanner::kReflections).state.magnitude, 1.0);
    EXPECT_EQ(panner->GetPanner(FXPanner::kReflections).state.arc, 0);
    PanVector v = SlotReflections();
    EXPECT_NEAR(v.z, 1.0f, 1e-6f);

    // Left button straight below: angle 180, the vector (0, 0, -m).
    Click(Qt::LeftButton, 0, FXPanner::kReflectionsRadius);
    EXPECT_EQ(panner->GetPanner(FXPanner::kReflections).state.angle, 180);
    v = SlotReflections();
    EXPECT_NEAR(v.x, 0.0f, 1e-6f);
    EXPECT_EQ(v.y, 0.0f);
    EXPECT_NEAR(v.z, -1.0f, 1e-6f);
    // The late reverberation pan was written too and stays null.
    PanVector late;
    ASSERT_TRUE(bridge.GetSlot(0)->GetEAXReverbLateReverbPan(late.x, late.y, late.z));
    EXPECT_EQ(late.z, 0.0f);
    // A press near the outer circle edits the late reverberation panner.
    Click(Qt::LeftButton, FXPanner::kLateReverbRadius, 0);
    EXPECT_EQ(panner->GetPanner(FXPanner::kLateReverb).state.angle, 90);
    EXPECT_EQ(panner->GetPanner(FXPanner::kReflections).state.angle, 180);
}

TEST_F(FXPannerTest, ARefreshOfThePageSetsThePanners) {
    ASSERT_TRUE(bridge.GetSlot(0)->SetEAXReverbLateReverbPan(0.5f, 0.0f, 0.0f));
    bridge.RefreshEffect(0, static_cast<int>(EffectType::EAXReverb));
    const PanState& late = panner->GetPanner(FXPanner::kLateReverb).state;
    EXPECT_EQ(late.angle, 90);
    EXPECT_NEAR(late.magnitude, 0.5, 1e-6);
    EXPECT_EQ(late.arc, 180);
    if (const char* dump = std::getenv("SONIVALE_PANNER_DUMP")) {
        panner->BackBuffer().save(QString::fromLocal8Bit(dump));
    }
    // Half the envelopment, centred on the direction: present to the right, absent to the left.
    const int radius = FXPanner::kLateReverbRadius + 7;
    EXPECT_TRUE(ColourAt(FXPanner::kLateReverb, radius, 90));
    EXPECT_TRUE(ColourAt(FXPanner::kLateReverb, radius, 20));
    EXPECT_FALSE(ColourAt(FXPanner::kLateReverb, radius, 270));
    EXPECT_FALSE(ColourAt(FXPanner::kLateReverb, radius, 200));
}

// The program's wiring: a slot panel's EAX reverb page gets the panner, its "Show Reverb Response
// Window" opens the graph for its slot, and replacing the page closes the graph.
TEST(ReverbPagesLinkTest, JoinsThePagesToThePannerAndTheGraph) {
    UI_EFX_Bridge bridge;
    bridge.SetConsole([](const std::string&) {});
    bridge.SetMessageBox([](const std::string&) {});
    ASSERT_TRUE(bridge.Initialize(4));
    ASSERT_EQ(bridge.CreateSlot(), 0);
    QWidget dialog;
    auto* link = new ReverbPagesLink(bridge, &dialog);
    auto* panel = new FXS_Panel(bridge, 0, &dialog);
    panel->SelectEffectType(static_cast<int>(EffectType::EAXReverb));
    panel->LoadSelectedEffect();
    FXS_EffectPage* page = panel->GetEffectPage();
    ASSERT_NE(page, nullptr);
    FXPanner* panner = link->PannerOf(0);
    ASSERT_NE(panner, nullptr);
    EXPECT_EQ(panner->parentWidget(), page);

    QPushButton* show = nullptr;
    for (QPushButton* button : page->findChildren<QPushButton*>()) {
        if (button->text() == "Show Reverb Response Window") {
            show = button;
        }
    }
    ASSERT_NE(show, nullptr);
    show->click();
    ASSERT_NE(link->Graph().Window(), nullptr);
    EXPECT_EQ(link->Graph().Window()->windowTitle(), "Reverberation Response Graph for slot 0");
    EXPECT_TRUE(link->Graph().Window()->isVisible());

    panel->SelectEffectType(static_cast<int>(EffectType::Echo));
    panel->LoadSelectedEffect();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(link->PannerOf(0), nullptr);
    EXPECT_EQ(link->Graph().Window(), nullptr);
}

} // namespace
} // namespace sonivale

int
main(int argc, char** argv) {
    platform::window::testing::pinGlDriver();
    QApplication application(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
