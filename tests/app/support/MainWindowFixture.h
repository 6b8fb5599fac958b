#pragma once
// A main window started as the program starts it, with VELUMI_HOME in a
// temporary folder and the test sound output, for the GUI tests of the
// whole window.

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "modes/Modes.h"
#include "app/QuitSequence.h"
#include "app/Startup.h"
#include "app/MainWindow.h"
#include "common/ui/MessageDialog.h"
#include "audio/device/TestSoundCapture.h"
#include "audio/device/TestSoundOutput.h"
#include "audio/support/ToneRuns.h"

namespace velumi::test {

class MainWindowFixture : public ::testing::Test {
public:
    void SetUp() override {
        ASSERT_TRUE(home_.isValid());
        qputenv("VELUMI_HOME", home_.path().toUtf8());
        MessageDialog::takeShownTexts();
    }

    void TearDown() override {
        program_.reset();
        MessageDialog::setNextAnswers({});
    }

    MainWindow& start(const QStringList& parameters = {}) {
        program_ = std::make_unique<Program>(output_, parameters);
        MainWindow& form = program_->mainWindow();
        form.quitSequence().endEventLoop = [this](int status) { endedWith_ = status; };
        // Audio decoding listens to this test device, never to the machine's.
        auto capture = std::make_unique<TestSoundCapture>();
        capture_ = capture.get();
        form.setSoundCapture(std::move(capture));
        return form;
    }

    MainWindow& startShown(const QStringList& parameters = {}) {
        MainWindow& form = start(parameters);
        form.show();
        return form;
    }

    // Lets the output play everything written, one buffer after the other.
    void playAll() {
        output_.deliverQueued();
        for (int i = 0; i < 200 && output_.completeNext(); ++i) output_.deliverQueued();
    }

    // Element strings of the written buffers that hold a tone, in order.
    std::vector<std::string> soundedCharacters(const MainWindow& form) const {
        const ElementLengths lengths = elementLengths(form.state().timing);
        std::vector<std::string> characters;
        for (const SoundBufferPtr& buffer : output_.written()) {
            std::string elements;
            for (const test::Run& run : test::toneRuns(buffer->samples))
                if (run.tone) elements += run.frames > (lengths.dot + lengths.dash) / 2 ? '-' : '.';
            if (!elements.empty()) characters.push_back(elements);
        }
        return characters;
    }

    template <class T = QWidget>
    static T* named(const MainWindow& form, const char* name) {
        T* found = form.findChild<T*>(QLatin1String(name));
        if (!found) ADD_FAILURE() << "nothing named " << name;
        return found;
    }

    static std::vector<QString> visibleAreas(const MainWindow& form) {
        std::vector<QString> names;
        for (const ModeInfo& info : modeTable())
            if (form.workArea(info.mode)->isVisible()) names.push_back(form.workArea(info.mode)->objectName());
        return names;
    }

    QTemporaryDir home_;
    TestSoundOutput output_;
    TestSoundCapture* capture_ = nullptr;  // the window's; valid while it lives
    std::unique_ptr<Program> program_;
    std::optional<int> endedWith_;
};

}  // namespace velumi::test
