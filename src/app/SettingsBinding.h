#pragma once
// velumi.ini and the main window. The binding owns every setting whose
// control exists: reading pushes each value into its control or state the way
// the user would set it (so the control's side effects follow), writing pulls
// the current values back. Settings whose controls do not exist yet stay with
// the store, which writes them back exactly as they were read.
//
// The main window creates the binding at its settings step and reads the
// file there; both quit paths write it.

#include <QObject>
#include <QSize>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "settings/SettingsFile.h"
#include "settings/SettingsStore.h"
#include "settings/SettingsValues.h"

namespace velumi {

class MainMenu;
class ModeController;
class ModeChooser;
class ModeRegistry;
class Sequencer;
class SoundControls;
struct MainState;
struct SecondaryWindows;

class SettingsBinding final : public QObject {
public:
    struct Parts {
        QWidget& window;  // its frame's position and size: WINPOS, WINDIM
        std::function<void(QSize outerSize)> setOuterSize;
        MainState& state;
        MainMenu& menus;
        SoundControls& sound;
        Sequencer& sequencer;
        const ModeChooser& chooser;
        const ModeRegistry& modes;  // each mode owns its own keys
        // The message boxes and the hints of the message buttons.
        std::function<void()> reloadMessages;
        // The noise, fading, pitch and drift windows (created later).
        const SecondaryWindows& windows;
        // The spacing read shows in the spacing panel.
        std::function<void()> showSpacing;
    };

    // Becomes a child of `window` and takes ownership of the settings of the
    // shell and of every mode.
    explicit SettingsBinding(Parts parts);

    // Reads velumi.ini from the program folder and applies it. A missing file
    // leaves the defaults; so does one that cannot be read, which is then
    // kept aside rather than overwritten at the next write.
    void read();
    // What follows the last setting: every mode's own follow-up, the
    // message boxes.
    void applyAfterReading();
    // The noise, fading, pitch and drift settings wait for their windows,
    // which are created after the main window; applied through their
    // controls, in this order: noise level, fading depth, pitch, noise band,
    // fading speed, drift.
    void applyToSoundWindows(SecondaryWindows& windows);
    // Writes velumi.ini. False when it could not be created; the old file is
    // then left as it was and the caller warns "Can't create velumi.ini !".
    bool write();

    SettingsReadStatus readStatus() const { return readStatus_; }
    const SettingsStore& store() const { return store_; }

private:
    void ownTiming();
    void ownSoundAndLanguage();
    void ownWindow();
    void ownMenuOptions();
    void ownUserTables();
    void ownSoundWindows();
    bool setAsideUnreadableFile();

    Parts parts_;
    std::filesystem::path folder_;  // empty: no program folder, no settings file
    SettingsStore store_;
    SettingsReadStatus readStatus_ = SettingsReadStatus::Missing;

    // Read before the sound windows exist.
    struct PendingSoundSettings {
        std::optional<int> noiseSlider, fadingSlider, noiseBand, fadingSpeed;
        std::optional<PitchSetting> pitch;
        std::optional<std::string> drift;
    };
    PendingSoundSettings pending_;
};

}  // namespace velumi
