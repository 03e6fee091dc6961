// The bridge with real pages on the real OpenAL Soft: changes reach the audio objects whole,
// refreshes show what the objects hold and never write back, sources move down on deletion, and a
// knob turned with the mouse is heard in a loopback render.
#include "bridge_fixture.h"

#include "bridge/observable_codes.h"
#include "controls/choice_controls.h"
#include "controls/pot_fader.h"
#include "panels/context_listener_panel.h"
#include "panels/effect_pages.h"
#include "panels/fxs_panel.h"
#include "panels/source3d_panel.h"

#include "sonivale/efx_3d_source.h"
#include "sonivale/efx_context.h"
#include "sonivale/efx_effect_slot.h"

#include <QApplication>
#include <QRadioButton>
#include <QSet>
#include <QTest>

#include <cmath>

using namespace sonivale;
using sonivale::test::BridgeUnderTest;

namespace {

// The test tone comes from the examples directory given at build time.
const std::string kTone = SONIVALE_EXAMPLES_DIR "/tone.wav";

bool
Near(double a, double b, double tolerance = 1e-4) {
    return std::abs(a - b) <= tolerance;
}

// Mean square of 16-bit stereo samples, scaled to -1..1.
double
Energy(const std::vector<std::int16_t>& samples) {
    double sum = 0.0;
    for (std::int16_t s : samples) {
        sum += (s / 32768.0) * (s / 32768.0);
    }
    // Dividing by 32768 maps -32768 to -1; an empty buffer returns 0 instead of dividing by zero.
    return samples.empty() ? 0.0 : sum / static_cast<double>(samples.size());
}

} // namespace

// QtTest runs each private slot as a test, with init before it and cleanup after it.
class BridgeTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void chorusRateTurnedPastItsEndStaysAtTen();
    void refreshDoesNotWriteBack();
    void oneListenerCoordinateSetsAllThree();
    void refusedWriteShowsTheValueTheSlotHolds();
    void defaultsButtonResetsTheEffect();
    void everyEffectPageShowsEveryParameter();
    void vocalMorpherLoadFailureIsReported();
    void sourcePageRoutesSendsAndSetsConeAnglesTogether();
    void slotAndListenerChoicesReachTheirObjects();
    void deletingSource1Of3MovesTheLastOneDown();
    void potDraggedThroughItsFaderIsHeard();
    void tabReachesEveryKnobOfThePage();

private:
    // A slot holding `type` with its panel; the page is the panel's effect page.
    std::unique_ptr<FXS_Panel> SlotPanel(EffectType type);

    std::unique_ptr<BridgeUnderTest> m_ui;
};

void
BridgeTest::init() {
    // A fresh bridge for each test makes slot and source numbers start at 0, which the tests
    // compare against.
    m_ui = std::make_unique<BridgeUnderTest>();
}

void
BridgeTest::cleanup() {
    // Panels are locals of the test functions and are gone by now, so the bridge outlives every
    // page that points at it.
    m_ui.reset();
}

std::unique_ptr<FXS_Panel>
BridgeTest::SlotPanel(EffectType type) {
    UI_EFX_Bridge& bridge = *m_ui->bridge;
    // The context is initialised only when there is none yet, so a test that opened a loopback
    // device first keeps it; nullptr on any failure lets callers QVERIFY.
    if (bridge.GetFactory().GetContextHandle() == nullptr && !bridge.Initialize(4)) {
        return nullptr;
    }
    const int slot = bridge.CreateSlot();
    if (slot < 0 || !bridge.LoadEffect(slot, static_cast<int>(type))) {
        return nullptr;
    }
    auto panel = std::make_unique<FXS_Panel>(bridge, slot);
    // The page shows the slot's values before the test reads them.
    panel->RefreshFromObject();
    return panel;
}

void
BridgeTest::chorusRateTurnedPastItsEndStaysAtTen() {
    auto panel = SlotPanel(EffectType::Chorus);
    QVERIFY(panel && panel->GetEffectPage());
    const int rateCode = EffectParamCode(EffectType::Chorus, "AL_CHORUS_RATE");
    CPot* rate = panel->GetEffectPage()->FindPot(rateCode);
    QVERIFY(rate);

    // Only console lines written after this mark are compared.
    const qsizetype mark = m_ui->console.size();
    // End already moves the rate to its maximum of 10; PageUp, Up and a position of 1.5 beyond the
    // fader's end then change nothing, so no further write is made.
    QTest::keyClick(rate, Qt::Key_End);
    QTest::keyClick(rate, Qt::Key_PageUp);
    QTest::keyClick(rate, Qt::Key_Up);
    rate->SetPosition(1.5);
    QCOMPARE(rate->GetObservable().GetDouble(), 10.0);
    float held = 0.0f;
    QVERIFY(m_ui->bridge->GetSlot(0)->GetChorusRate(held));
    QCOMPARE(held, 10.0f);
    // Only the first turn changed anything: one write, nothing refused.
    QCOMPARE(m_ui->LinesSince(mark), QStringList{"AL_CHORUS_RATE property set"});
}

void
BridgeTest::refreshDoesNotWriteBack() {
    auto panel = SlotPanel(EffectType::Chorus);
    QVERIFY(panel && panel->GetEffectPage());
    EFX_EffectSlot* slot = m_ui->bridge->GetSlot(0);
    CPot* depth = panel->GetEffectPage()->FindPot(EffectParamCode(EffectType::Chorus, "AL_CHORUS_DEPTH"));
    QVERIFY(depth);

    qsizetype mark = m_ui->console.size();
    // A single Down step makes exactly one write and leaves no error message on the slot.
    QTest::keyClick(depth, Qt::Key_Down);
    QCOMPARE(m_ui->LinesSince(mark), QStringList{"AL_CHORUS_DEPTH property set"});
    QCOMPARE(QString(slot->GetMessage()), QString());

    // Values changed behind the page's back show up on refresh, and showing them writes nothing.
    QVERIFY(slot->SetChorusRate(3.0f));
    QVERIFY(slot->SetChorusWaveform(0));
    // Clearing the message means that any message seen after the refresh came from the refresh
    // itself.
    slot->ClearMessage();
    mark = m_ui->console.size();
    panel->RefreshFromObject();
    panel->GetEffectPage()->RefreshFromObject();
    QCOMPARE(m_ui->LinesSince(mark), QStringList());
    QCOMPARE(QString(slot->GetMessage()), QString());
    FXS_EffectPage* page = panel->GetEffectPage();
    QCOMPARE(page->FindObservable(kKindNumeric, EffectParamCode(EffectType::Chorus, "AL_CHORUS_RATE"))
                 ->GetValueAsDouble(),
             3.0);
    auto* waveform = page->findChild<CObsComboBox*>();
    QVERIFY(waveform);
    // The waveform set to 0 behind the page is shown as "Sinusoid".
    QCOMPARE(waveform->currentText(), QString("Sinusoid"));
}

void
BridgeTest::oneListenerCoordinateSetsAllThree() {
    UI_EFX_Bridge& bridge = *m_ui->bridge;
    QVERIFY(bridge.Initialize(4));
    ContextListener_Panel page(bridge);
    EFX_Context* listener = bridge.CreateListener();
    QVERIFY(listener);
    bridge.SetListenerDefaults();
    QVERIFY(m_ui->console.contains("Set Listener to its default values successful"));

    // OpenAL moves on without the page knowing; one coordinate turned on the page sets all three
    // from the page.
    QVERIFY(listener->SetPosition(5.0f, 6.0f, 7.0f));
    listener->ClearMessage();
    const qsizetype mark = m_ui->console.size();
    // Afterwards y reads 0.1, while x and z take the page's 0 rather than 5 and 7.
    QTest::keyClick(page.FindPot(kListenerPositionX + 1), Qt::Key_Up);
    float x = -1.0f;
    float y = -1.0f;
    float z = -1.0f;
    QVERIFY(listener->GetPosition(x, y, z));
    QCOMPARE(x, 0.0f);
    QVERIFY(Near(y, 0.1));
    QCOMPARE(z, 0.0f);
    QCOMPARE(m_ui->LinesSince(mark), QStringList{"Listener AL_POSITION set"});

    // The orientation takes "at" from the page and keeps "up".
    QTest::keyClick(page.FindPot(kListenerAtX), Qt::Key_Up);
    float at[3] = {};
    float up[3] = {};
    QVERIFY(listener->GetOrientation(at, up));
    QVERIFY(Near(at[0], 0.01) && Near(at[2], -1.0));
    QCOMPARE(up[1], 1.0f);

    page.SuspendContext();
    QCOMPARE(page.GetStatusText(), QString("OpenAL Context in suspended mode"));
    page.ProcessContext();
    QCOMPARE(page.GetStatusText(), QString("OpenAL Context in processing mode"));
}

void
BridgeTest::refusedWriteShowsTheValueTheSlotHolds() {
    auto panel = SlotPanel(EffectType::Chorus);
    QVERIFY(panel && panel->GetEffectPage());
    const int rateCode = EffectParamCode(EffectType::Chorus, "AL_CHORUS_RATE");
    const int family = kFamilyEffectBase + static_cast<int>(EffectType::Chorus);
    // A control whose range goes beyond what OpenAL accepts for the parameter.
    CEFXFloatValObs wide(family, 0, rateCode, 0.0f, 20.0f, 1.1f);
    // Registering lets the bridge send this control's writes to slot 0; it is unregistered before
    // it goes out of scope, because the bridge holds its address.
    m_ui->bridge->RegisterObservable(&wide);

    const qsizetype mark = m_ui->console.size();
    // 15 is outside the range OpenAL accepts for the chorus rate, so alEffectf fails and the write
    // is refused.
    wide.SetValue(15.0f);
    m_ui->bridge->UnregisterObservable(&wide);
    QCOMPARE(m_ui->LinesSince(mark),
             QStringList{"Error setting AL_CHORUS_RATE in EFX Effect object: alEffectf() failed"});
    // Both controls show what the slot holds, not what was asked for.
    QVERIFY(Near(wide.GetValue(), 1.1));
    QVERIFY(Near(panel->GetEffectPage()->FindObservable(kKindNumeric, rateCode)->GetValueAsDouble(), 1.1));
}

void
BridgeTest::defaultsButtonResetsTheEffect() {
    auto panel = SlotPanel(EffectType::Echo);
    QVERIFY(panel && panel->GetEffectPage());
    CPot* spread = panel->GetEffectPage()->FindPot(EffectParamCode(EffectType::Echo, "AL_ECHO_SPREAD"));
    // One PageUp moves the spread from -1 to -0.9.
    QTest::keyClick(spread, Qt::Key_PageUp);
    QVERIFY(Near(spread->GetObservable().GetDouble(), -0.9));

    const qsizetype mark = m_ui->console.size();
    panel->GetEffectPage()->SetDefaults();
    QCOMPARE(m_ui->LinesSince(mark), QStringList{"Set Echo to its default values successful"});
    QCOMPARE(spread->GetObservable().GetDouble(), -1.0);
    QCOMPARE(QString(m_ui->bridge->GetSlot(0)->GetMessage()), QString());
}

void
BridgeTest::everyEffectPageShowsEveryParameter() {
    QVERIFY(m_ui->bridge->Initialize(4));
    QCOMPARE(m_ui->bridge->CreateSlot(), 0);
    // Type 0 has no page.
    QCOMPARE(CreateEffectPage(0, *m_ui->bridge, 0), nullptr);
    for (int type = 1; type < kEffectTypeCount; ++type) {
        std::unique_ptr<FXS_EffectPage> page(CreateEffectPage(type, *m_ui->bridge, 0));
        QVERIFY(page);
        for (const EffectParam& param : FindEffectType(type)->params) {
            const int code = EffectParamCode(static_cast<EffectType>(type), param.name);
            const CEFXValObs* shown = nullptr;
            switch (param.form) {
            case ParamForm::Float:
                shown = page->FindObservable(kKindNumeric, code);
                break;
            case ParamForm::Bool:
                shown = page->FindObservable(kKindBoolean, code);
                break;
            case ParamForm::Int:
                shown = page->FindObservable(kKindNumeric, code);
                // An Int parameter may be shown either as a number or as a discrete choice, so
                // both kinds are looked up.
                if (shown == nullptr) {
                    shown = page->FindObservable(kKindDiscrete, code);
                }
                break;
            case ParamForm::Vector:
                // Vectors are looked up by their code offset by two axis offsets.
                shown = page->FindObservable(kKindNumeric, code + 2 * kAxisCodeOffset);
                break;
            }
            QVERIFY2(shown, param.name);
            // Only numeric observables have a range to compare; boolean and discrete ones skip the
            // check.
            if (const auto* number = dynamic_cast<const CObservableNumber*>(shown)) {
                QCOMPARE(number->GetMinDouble(), static_cast<double>(param.minValue));
                QCOMPARE(number->GetMaxDouble(), static_cast<double>(param.maxValue));
            }
        }
    }
}

void
BridgeTest::vocalMorpherLoadFailureIsReported() {
    auto panel = SlotPanel(EffectType::Echo);
    QVERIFY(panel);
    panel->SelectEffectType(static_cast<int>(EffectType::VocalMorpher));
    panel->LoadSelectedEffect();
    // The outcome depends on whether the OpenAL Soft in use knows the type; on failure there is
    // one message box, a console line, and the Echo page stays.
    if (m_ui->messageBoxes.isEmpty()) {
        // An OpenAL Soft that knows the type shows its page.
        QCOMPARE(panel->GetEffectPage()->GetEffectType(), EffectType::VocalMorpher);
    } else {
        QCOMPARE(m_ui->messageBoxes, QStringList{"Error loading effect, see console"});
        QVERIFY(m_ui->console.contains("Error loading effect type in EFX Effect object: alEffecti() failed"));
        QCOMPARE(panel->GetEffectPage()->GetEffectType(), EffectType::Echo);
    }
}

void
BridgeTest::sourcePageRoutesSendsAndSetsConeAnglesTogether() {
    UI_EFX_Bridge& bridge = *m_ui->bridge;
    QVERIFY(bridge.Initialize(4));
    QCOMPARE(bridge.CreateSlot(), 0);
    QCOMPARE(bridge.CreateSlot(), 1);
    const int index = bridge.CreateSourceFromFile(kTone, "tone");
    QCOMPARE(index, 0);
    Source3D_Panel page(bridge, index);
    EFX_3DSource* source = bridge.GetSource(index);

    // Send 2 of the source is routed to slot 0.
    QVERIFY(bridge.CreateAuxSend(index, 2, 0));
    QCOMPARE(source->GetAuxSendTarget(2), 0);
    // The cast is reached only if the send-target observable is registered; the third radio group
    // among the page's children is taken as send 2's.
    auto* targets = dynamic_cast<CObsRadioGroup*>(page.FindObservable(kKindExclusive, kSourceSendTarget0 + 2)
                                                      ? page.findChildren<CObsRadioGroup*>().at(2)
                                                      : nullptr);
    QVERIFY(targets);
    QVERIFY(targets->ButtonForValue(0)->isChecked());
    targets->ButtonForValue(1)->click();
    QCOMPARE(source->GetAuxSendTarget(2), 1);
    // -1 sets the send to no target.
    targets->ButtonForValue(-1)->click();
    QCOMPARE(source->GetAuxSendTarget(2), -1);

    // One PageDown gives an inner angle of 350 while the outer reads 360; both are read back with
    // one call.
    QTest::keyClick(page.FindPot(kSourceConeInner), Qt::Key_PageDown);
    int inner = 0;
    int outer = 0;
    QVERIFY(source->GetConeAngles(inner, outer));
    QCOMPARE(inner, 350);
    QCOMPARE(outer, 360);

    // The rolloff knob reaches the source's rolloff factor.
    QTest::keyClick(page.FindPot(kSourceRolloff), Qt::Key_Up);
    float rolloff = 0.0f;
    QVERIFY(source->GetRolloffFactor(rolloff));
    QVERIFY(Near(rolloff, 1.1));
}

void
BridgeTest::slotAndListenerChoicesReachTheirObjects() {
    auto panel = SlotPanel(EffectType::Echo);
    QVERIFY(panel);
    EFX_EffectSlot* slot = m_ui->bridge->GetSlot(0);
    // One Down step takes the slot gain to 0.99.
    QTest::keyClick(panel->FindPot(kSlotGain), Qt::Key_Down);
    float gain = 0.0f;
    QVERIFY(slot->GetGain(gain));
    QVERIFY(Near(gain, 0.99));
    // The panel's first checkbox is the aux-send-auto switch; it starts checked, and clicking it
    // turns the switch off on the slot.
    auto* sendAuto = panel->findChild<CObsCheckBox*>();
    QVERIFY(sendAuto && sendAuto->isChecked());
    sendAuto->click();
    bool on = true;
    QVERIFY(slot->GetAuxSendAuto(on));
    QVERIFY(!on);

    // The page is built before the listener exists, and its choices still reach the listener once
    // it is created.
    ContextListener_Panel page(*m_ui->bridge);
    EFX_Context* listener = m_ui->bridge->CreateListener();
    QVERIFY(listener);
    auto* models = page.findChild<CObsRadioGroup*>();
    // Distance model 2 starts checked; clicking 5 writes model 5.
    QVERIFY(models && models->ButtonForValue(2)->isChecked());
    models->ButtonForValue(5)->click();
    int model = -1;
    QVERIFY(listener->GetDistanceModel(model));
    QCOMPARE(model, 5);
}

void
BridgeTest::deletingSource1Of3MovesTheLastOneDown() {
    UI_EFX_Bridge& bridge = *m_ui->bridge;
    QVERIFY(bridge.Initialize(4));
    std::vector<std::unique_ptr<Source3D_Panel>> pages;
    for (const char* title : {"first", "second", "third"}) {
        const int index = bridge.CreateSourceFromFile(kTone, title);
        QCOMPARE(index, static_cast<int>(pages.size()));
        pages.push_back(std::make_unique<Source3D_Panel>(bridge, index));
    }
    EFX_3DSource* third = bridge.GetSource(2);

    // The bridge moves source 2 down to index 1; the page of the deleted source is then dropped as
    // well.
    bridge.DeleteSource(1);
    pages.erase(pages.begin() + 1);

    QCOMPARE(bridge.GetSourceCount(), 2);
    QCOMPARE(bridge.GetSourceName(0), std::string("first"));
    QCOMPARE(bridge.GetSourceName(1), std::string("third"));
    QCOMPARE(bridge.GetSource(1), third);
    QCOMPARE(pages[0]->GetSourceIndex(), 0);
    QCOMPARE(pages[1]->GetSourceIndex(), 1);

    // The former third page now drives source 1, and only it.
    QTest::keyClick(pages[1]->FindPot(kSourceGain), Qt::Key_Down);
    float gain = 0.0f;
    QVERIFY(third->GetGain(gain));
    QVERIFY(Near(gain, 0.99));
    QVERIFY(bridge.GetSource(0)->GetGain(gain));
    QCOMPARE(gain, 1.0f);
    // Nothing remains registered under the old index 2, so no stale control can drive a source.
    QCOMPARE(bridge.FindObservable(kKindNumeric, kFamilySource, 2, kSourceGain), nullptr);
}

void
BridgeTest::potDraggedThroughItsFaderIsHeard() {
    constexpr int kRate = 48000;
    UI_EFX_Bridge& bridge = *m_ui->bridge;
    // The loopback is opened first; SlotPanel sees the context and does not initialise again.
    QVERIFY(bridge.InitializeLoopback(4, kRate));
    auto panel = SlotPanel(EffectType::EAXReverb);
    QVERIFY(panel && panel->GetEffectPage());
    const int index = bridge.CreateSourceFromFile(kTone, "tone");
    QVERIFY(index >= 0);
    QVERIFY(bridge.CreateAuxSend(index, 0, 0));
    // Only the reverb is heard: the direct path is silent.
    QVERIFY(bridge.GetSource(index)->SetDirectFilterGain(0.0f));

    const auto render = [&](int frames) {
        // Stereo interleaved, so each frame takes two samples.
        std::vector<std::int16_t> samples(static_cast<std::size_t>(2 * frames));
        bridge.GetFactory().RenderSamples(samples.data(), frames);
        return samples;
    };
    // Half a second is rendered and discarded so the reverb has built up before the measured
    // quarter second.
    render(kRate / 2);
    const double wet = Energy(render(kRate / 4));
    QVERIFY2(wet > 1e-6, qPrintable(QString::number(wet)));

    // The panel is shown at a size large enough for the pot's popup fader to appear.
    panel->resize(900, 700);
    panel->show();
    QVERIFY(QTest::qWaitForWindowExposed(panel.get()));
    CPot* gain = panel->GetEffectPage()->FindPot(EffectParamCode(EffectType::EAXReverb, "AL_EAXREVERB_GAIN"));
    QVERIFY(gain);
    const QPoint centre = gain->rect().center();
    QTest::mousePress(gain, Qt::LeftButton, {}, centre);
    QVERIFY(gain->GetPopup()->isVisible());
    // Dragging down by the fader's full travel takes the gain to 0.
    QTest::mouseMove(gain, centre + QPoint(0, CPopupPotFaderFrame::kTravel));
    QTest::mouseRelease(gain, Qt::LeftButton, {}, centre + QPoint(0, CPopupPotFaderFrame::kTravel));
    QCOMPARE(gain->GetObservable().GetDouble(), 0.0);
    float held = -1.0f;
    QVERIFY(bridge.GetSlot(0)->GetEAXReverbGain(held));
    QCOMPARE(held, 0.0f);

    // A tenth of a second is discarded before measuring again.
    render(kRate / 10);
    const double silenced = Energy(render(kRate / 4));
    // The silenced output must be below a thousandth of the wet energy, that is 30 dB down.
    QVERIFY2(silenced < wet * 1e-3, qPrintable(QString("%1 vs %2").arg(silenced).arg(wet)));
}

void
BridgeTest::tabReachesEveryKnobOfThePage() {
    auto panel = SlotPanel(EffectType::EAXReverb);
    QVERIFY(panel && panel->GetEffectPage());
    panel->show();
    panel->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(panel.get()));
    const QList<CPot*> pots = panel->findChildren<CPot*>();
    // The 200-step cap ends the loop if some pot is never reached, and the count comparison then
    // fails.
    QCOMPARE(pots.size(), 27); // the slot's volume, 20 reverb values and two pans of three
    QSet<QWidget*> visited;
    for (int i = 0; i < 200 && visited.size() < pots.size(); ++i) {
        // With no focus widget yet, the key goes to the panel.
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : panel.get(), Qt::Key_Tab);
        if (auto* pot = qobject_cast<CPot*>(QApplication::focusWidget())) {
            visited.insert(pot);
        }
    }
    QCOMPARE(visited.size(), pots.size());
}

// QTEST_MAIN builds the QApplication and runs the slots; the moc include is needed because the
// Q_OBJECT class is defined in this .cpp file.
QTEST_MAIN(BridgeTest)
#include "bridge_test.moc"
