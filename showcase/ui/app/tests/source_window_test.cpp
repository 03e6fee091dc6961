// The Context/Source window: sources added from files, deleted with the later ones moving down,
// reloaded, and the messages for what cannot be done.
#include "app_fixture.h"

#include "controls/xtab_ctrl.h"
#include "efx_list_src_dlg.h"
#include "panels/source3d_panel.h"
#include "sonivale/efx_3d_source.h"
#include "wave_builder.h"

#include <QTest>

namespace sonivale::test {
namespace {

// Opens the Context/Source window on the started program. Tab 0 is the Context/Listener page and
// source i sits on tab i + 1.
class SourceWindow : public AppFixture {
protected:
    void SetUp() override {
        AppFixture::SetUp();
        dialog->ShowContextSourceWindow();
        window = dialog->ContextSourceWindow();
        ASSERT_NE(window, nullptr);
    }

    // Each name gets its own temporary .wav file, and the source's tab is labelled with that name.
    static QString Tone(const std::string& name, double frequency) {
        return QString::fromStdString(
            WriteTempFile(name + ".wav", Mono16File(SineSamples(frequency, 22050, 2205, 0.5), 22050)));
    }

    QStringList TabLabels() const {
        QStringList labels;
        for (int tab = 0; tab < window->Tabs()->count(); ++tab) {
            labels << window->Tabs()->tabText(tab);
        }
        return labels;
    }

    CEFXListSrcDlg* window = nullptr;
};

// Tab 2 is source index 1 ("mid"). After the delete, the bridge keeps the same objects for "low"
// and "high". The page of "high" is the same widget, now reporting index 1, and index 2 is empty.
TEST_F(SourceWindow, DeletingTheMiddleSourceMovesTheLastOneDown) {
    for (const auto& [name, frequency] : {std::pair{"low", 220.0}, {"mid", 440.0}, {"high", 880.0}}) {
        ASSERT_TRUE(window->AddSourceFromFile(Tone(name, frequency))) << name;
    }
    ASSERT_EQ(TabLabels(), (QStringList{"Context/Listener", "low", "mid", "high"}));
    EFX_3DSource* first = Bridge().GetSource(0);
    EFX_3DSource* last = Bridge().GetSource(2);
    Source3D_Panel* lastPage = window->SourcePage(2);

    window->Tabs()->setCurrentIndex(2);
    window->DeleteSelectedSource();

    EXPECT_EQ(TabLabels(), (QStringList{"Context/Listener", "low", "high"}));
    EXPECT_EQ(Bridge().GetSourceCount(), 2);
    EXPECT_EQ(Bridge().GetSource(0), first);
    EXPECT_EQ(Bridge().GetSource(1), last);
    EXPECT_EQ(Bridge().GetSourceName(0), "low");
    EXPECT_EQ(Bridge().GetSourceName(1), "high");
    EXPECT_EQ(window->SourcePage(1), lastPage);
    EXPECT_EQ(lastPage->GetSourceIndex(), 1);
    EXPECT_EQ(window->SourcePage(2), nullptr);

    // The former source 2 still answers to its page's controls under its new index.
    Bridge().SetSourcePosition(1, 4.0f, 0.0f, 0.0f);
    float x = 0, y = 0, z = 0;
    // The position is read from the object held before the delete, which proves index 1 now
    // reaches it.
    ASSERT_TRUE(last->GetPosition(x, y, z));
    EXPECT_FLOAT_EQ(x, 4.0f);
}

// With tab 0 selected, delete leaves the single source alone, and reload shows the message instead
// of loading a file.
TEST_F(SourceWindow, ListenerTabIsNeverASource) {
    ASSERT_TRUE(window->AddSourceFromFile(Tone("only", 330.0)));
    window->Tabs()->setCurrentIndex(0);
    window->DeleteSelectedSource();
    EXPECT_EQ(Bridge().GetSourceCount(), 1);
    window->LoadFileForSelectedSource();
    EXPECT_EQ(recorder.messages, std::vector<std::string>{"Please select a source panel first."});
}

// A four-byte text file named .wav records the message box, adds no source or tab, and leaves the
// window open.
TEST_F(SourceWindow, FileThatIsNotASoundMakesNoSource) {
    const QString notWave = QString::fromStdString(WriteTempFile("notes.wav", Bytes{'t', 'e', 'x', 't'}));
    window->SetFileChooser([&](QWidget*) { return notWave; });
    window->AddSource();
    EXPECT_EQ(recorder.messages, std::vector<std::string>{"Error loading sound file, 3D source not created"});
    EXPECT_EQ(Bridge().GetSourceCount(), 0);
    EXPECT_EQ(TabLabels(), QStringList{"Context/Listener"});
    EXPECT_TRUE(window->isVisible());
}

// A successful reload relabels the tab with the new file's name. A file holding only "RIFF" fails,
// and the label stays.
TEST_F(SourceWindow, ReloadRenamesTheTabOnlyWhenTheFileLoads) {
    ASSERT_TRUE(window->AddSourceFromFile(Tone("before", 330.0)));
    window->Tabs()->setCurrentIndex(1);
    EXPECT_TRUE(window->ReloadSelectedSource(Tone("after", 660.0)));
    EXPECT_EQ(TabLabels(), (QStringList{"Context/Listener", "after"}));

    const QString broken = QString::fromStdString(WriteTempFile("broken.wav", Bytes{'R', 'I', 'F', 'F'}));
    EXPECT_FALSE(window->ReloadSelectedSource(broken));
    EXPECT_EQ(TabLabels(), (QStringList{"Context/Listener", "after"}));
}

// Ctrl+A reaches the source window's add through the application's shortcut handling, which asks
// the file chooser exactly once.
TEST_F(SourceWindow, AddSourceShortcutAsksForTheFile) {
    int asked = 0;
    window->SetFileChooser([&](QWidget*) {
        ++asked;
        return Tone("asked", 500.0);
    });
    QTest::keyClick(dialog, Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(TabLabels(), (QStringList{"Context/Listener", "asked"}));
    // Auto play is on at start: the new source plays.
    ALint state = 0;
    alGetSourcei(Bridge().GetSource(0)->GetSourceId(), AL_SOURCE_STATE, &state);
    EXPECT_EQ(state, AL_PLAYING);
}

} // namespace
} // namespace sonivale::test
