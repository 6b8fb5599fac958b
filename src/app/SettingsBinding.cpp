#include "app/SettingsBinding.h"

#include <QAction>
#include <QDateTime>
#include <QFile>
#include <QGuiApplication>
#include <QScreen>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/AppFolders.h"
#include "app/MainState.h"
#include "app/SecondaryWindows.h"
#include "app/SoundControls.h"
#include "audio/ImpairmentControls.h"
#include "audio/ui/DriftWindow.h"
#include "audio/ui/FadingWindow.h"
#include "audio/ui/NoiseWindow.h"
#include "audio/ui/PitchWindow.h"
#include "audio/playback/Sequencer.h"
#include "modes/ui/MainMenu.h"
#include "modes/ui/ModeChooser.h"
#include "modes/ui/ModeRegistry.h"
#include "morse/Timing.h"
#include "settings/SettingsOwners.h"
#include "settings/SettingsValues.h"

namespace velumi {
namespace {

using Lines = std::vector<std::string>;

// A position saved on a screen that has since gone (an unplugged monitor)
// would put the window out of reach: the corner with the title bar must land
// on a screen that is there now.
constexpr QSize kTitleBarCorner{100, 20};

bool onSomeScreen(QPoint topLeft) {
    const QList<QScreen*> screens = QGuiApplication::screens();
    const QRect corner(topLeft, kTitleBarCorner);
    return screens.isEmpty() || std::any_of(screens.begin(), screens.end(), [&](const QScreen* screen) {
               return screen->geometry().intersects(corner);
           });
}

// An option of the menus: the key holds its tick. Options written "only
// when on" leave the key out of the file otherwise.
enum class WhenOff { Written, LeftOut };

void ownMenuOption(SettingsStore& store, std::string_view key, QAction* option, WhenOff whenOff,
                   std::function<void(bool)> alsoApply = {}) {
    if (!option) return;  // not built yet: the store keeps the line as it was
    ownFlag(
        store, key,
        [option, alsoApply = std::move(alsoApply)](bool on) {
            option->setChecked(on);
            if (alsoApply) alsoApply(on);
        },
        [option, whenOff]() -> std::optional<bool> {
            if (!option->isChecked() && whenOff == WhenOff::LeftOut) return std::nullopt;
            return option->isChecked();
        });
}

// The folder's bytes exactly: its name need not be UTF-8.
std::filesystem::path programFolder(const QString& settingsFolder) {
    if (settingsFolder.isEmpty()) return {};
    return std::filesystem::path(fileNameFromUtf16(settingsFolder.toStdU16String()));
}

}  // namespace

SettingsBinding::SettingsBinding(Parts parts)
    : QObject(&parts.window), parts_(std::move(parts)), folder_(programFolder(parts_.state.settingsFolder)) {
    ownTiming();
    ownSoundAndLanguage();
    ownWindow();
    ownMenuOptions();
    ownUserTables();
    ownSoundWindows();
    parts_.modes.forEach([this](ModeController& mode) { mode.ownSettings(store_); });
}

void SettingsBinding::read() {
    if (folder_.empty()) return;
    SettingsReadResult result = readSettingsFile(folder_ / kSettingsFileName);
    readStatus_ = result.status;
    if (readStatus_ == SettingsReadStatus::Unreadable)
        std::fprintf(stderr,
                     "velumi: %s cannot be read; starting from the default settings. It will be kept as "
                     "velumi.ini.unreadable-<date> when the settings are saved.\n",
                     (folder_ / kSettingsFileName).c_str());
    store_.load(std::move(result.content));
}

void SettingsBinding::applyAfterReading() {
    parts_.modes.forEach([](ModeController& mode) { mode.afterSettingsRead(); });
    parts_.reloadMessages();
    if (parts_.showSpacing) parts_.showSpacing();
}

bool SettingsBinding::write() {
    if (folder_.empty()) return true;
    if (readStatus_ == SettingsReadStatus::Unreadable && !setAsideUnreadableFile()) return false;
    if (const std::error_code error = writeSettingsFile(folder_, store_.fileBytes())) {
        std::fprintf(stderr, "velumi: cannot save the settings in %s: %s\n", folder_.c_str(),
                     error.message().c_str());
        return false;
    }
    return true;
}

// The file could not be read at start, so whatever it holds was never
// applied; it is kept under another name instead of being replaced.
bool SettingsBinding::setAsideUnreadableFile() {
    const std::string stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss")).toStdString();
    std::error_code error;
    const std::filesystem::path aside = setAsideSettingsFile(folder_, stamp, error);
    if (error) {
        std::fprintf(stderr, "velumi: cannot move the unreadable %s aside: %s\n",
                     (folder_ / kSettingsFileName).c_str(), error.message().c_str());
        return false;
    }
    if (!aside.empty()) std::fprintf(stderr, "velumi: the unreadable settings file is kept as %s\n", aside.c_str());
    readStatus_ = SettingsReadStatus::Missing;
    return true;
}

// Speed through its up-down; the spacings through the timing rules, which
// keep the real speed at 1 wpm or more. There is no spacing panel yet: the
// values live in the timing state.
void SettingsBinding::ownTiming() {
    TimingSettings& timing = parts_.state.timing;
    ownInteger(
        store_, "SPEED", [this](int wpm) { parts_.sound.setSpeed(wpm); }, [this] { return parts_.sound.speed(); });
    ownInteger(
        store_, "SPACE", [&timing](int v) { applyCharSpacing(timing, v); }, [&timing] { return timing.charSpacing; });
    ownInteger(
        store_, "SPACEW", [&timing](int v) { applyWordSpacing(timing, v); }, [&timing] { return timing.wordSpacing; });
    ownInteger(
        store_, "SPACEWF", [&timing](int v) { applyFineWordSpacing(timing, v); },
        [&timing] { return timing.fineWordSpacing; });
    ownInteger(
        store_, "SPACEL", [&timing](int v) { applyLeadingSpaces(timing, v); },
        [&timing] { return timing.leadingSpaces; });
    store_.own(
        "SPACEB",
        [&timing](std::string_view value, std::size_t) {
            if (const auto dots = startSpaceDots(value)) timing.startSilence = *dots;
        },
        [&timing] { return Lines{std::to_string(timing.startSilence)}; });
}

void SettingsBinding::ownSoundAndLanguage() {
    store_.own(
        "LANGUAGE", [this](std::string_view letter, std::size_t) { parts_.menus.selectLanguage(letter.front()); },
        [this] { return Lines{std::string(1, parts_.menus.currentLanguage())}; });
    ownInteger(
        store_, "LEVEL", [this](int db) { parts_.sound.setLevel(db); }, [this] { return parts_.sound.level(); });
    // Read long before the output device is opened, which takes this one.
    // The devices: by index and by name (written only when one is chosen).
    // A value other than -1 means "I choose my Sound card".
    SoundDeviceSelection& devices = parts_.state.soundDevices;
    ownInteger(
        store_, "ISOUND", [&devices](int id) { devices.input.index = id < 0 ? -1 : id; },
        [&devices] { return devices.input.index; });
    ownInteger(
        store_, "OSOUND", [&devices](int id) { devices.output.index = id < 0 ? -1 : id; },
        [&devices] { return devices.output.index; });
    for (auto [key, device] : {std::pair{"ISOUNDNAME", &devices.input}, std::pair{"OSOUNDNAME", &devices.output}})
        ownText(
            store_, key, [device](std::string_view name) { device->name = std::string(name); },
            [device]() -> std::optional<std::string> {
                if (device->name.empty()) return std::nullopt;
                return device->name;
            });
}

void SettingsBinding::ownWindow() {
    // The mode comes back at the first show. A window never shown keeps the
    // mode it was asked for rather than the Alphabet it still stands in.
    store_.own(
        "LASTCHOICE",
        [this](std::string_view value, std::size_t) { parts_.state.lastChoice = lastChoiceFromSetting(value); },
        [this] {
            const int code =
                parts_.state.firstShowPending ? parts_.state.lastChoice : static_cast<int>(parts_.chooser.selected());
            return Lines{std::to_string(code)};
        });
    // WINPOS is top,left and WINDIM height,width, both of the outer frame;
    // each part that parses is applied.
    store_.own(
        "WINPOS",
        [this](std::string_view value, std::size_t) {
            const auto parts = commaIntegers(value, 2);
            QPoint topLeft = parts_.window.frameGeometry().topLeft();
            if (parts[0]) topLeft.setY(windowCoordinate(*parts[0]));
            if (parts[1]) topLeft.setX(windowCoordinate(*parts[1]));
            if (onSomeScreen(topLeft)) parts_.window.move(topLeft);
        },
        [this] {
            const QPoint topLeft = parts_.window.frameGeometry().topLeft();
            return Lines{commaIntegersValue(std::vector<int>{topLeft.y(), topLeft.x()})};
        });
    store_.own(
        "WINDIM",
        [this](std::string_view value, std::size_t) {
            const auto parts = commaIntegers(value, 2);
            QSize size = parts_.window.frameGeometry().size();
            if (parts[0] && *parts[0] > 0) size.setHeight(windowCoordinate(*parts[0]));
            if (parts[1] && *parts[1] > 0) size.setWidth(windowCoordinate(*parts[1]));
            parts_.setOuterSize(size);
        },
        [this] {
            const QSize size = parts_.window.frameGeometry().size();
            return Lines{commaIntegersValue(std::vector<int>{size.height(), size.width()})};
        });
}

void SettingsBinding::ownMenuOptions() {
    ownMenuOption(store_, "STAYONTOP", &parts_.menus.command(Command::StayOnTop), WhenOff::Written);
    ownMenuOption(store_, "ENTERSTOP", &parts_.menus.command(Command::EnterStops), WhenOff::LeftOut);
    ownMenuOption(store_, "TUNEQ", &parts_.menus.command(Command::ClickFiltering), WhenOff::LeftOut,
                  [this](bool on) { parts_.sequencer.clickFiltering = on; });
}

// Shortcuts, messages and local characters: the i-th line read is entry i.
void SettingsBinding::ownUserTables() {
    MainState& state = parts_.state;
    store_.own(
        "SHORTCUT", [&state](std::string_view value, std::size_t) { state.shortcuts.loadStored(value); },
        [&state] { return state.shortcuts.storedValues(); });
    store_.own(
        "MSG",
        [&state](std::string_view value, std::size_t i) {
            if (i < state.messages.size()) state.messages[i] = std::string(value);
        },
        // Empty messages are left out, so the ones after them close up.
        [&state] { return messageLinesToWrite(state.messages); });
    store_.own(
        "LOCAL_CHAR", [&state](std::string_view value, std::size_t) { state.locals.loadStoredRow(value); },
        [&state] {
            Lines rows;
            for (int k = 1; k <= state.locals.count(); ++k) rows.push_back(state.locals.row(k));
            return rows;
        });
}

// Each key is applied once its window exists; until then the value waits,
// and a window that does not exist (a test without windows) writes back
// what was read, in the form the window would have given it.
void SettingsBinding::ownSoundWindows() {
    const SecondaryWindows& windows = parts_.windows;
    PendingSoundSettings& pending = pending_;
    store_.own(
        "NOISE_LEVEL",
        [&pending](std::string_view value, std::size_t) {
            if (const auto position = impairmentSliderFromSetting(value)) pending.noiseSlider = position;
        },
        [&windows, &pending]() -> Lines {
            if (windows.noiseWindow) return {std::to_string(windows.noiseWindow->sliderPosition())};
            return {std::to_string(pending.noiseSlider.value_or(kDefaultNoiseSlider))};
        });
    store_.own(
        "QSB_LEVEL",
        [&pending](std::string_view value, std::size_t) {
            if (const auto position = impairmentSliderFromSetting(value)) pending.fadingSlider = position;
        },
        [&windows, &pending]() -> Lines {
            if (windows.fadingWindow) return {std::to_string(windows.fadingWindow->sliderPosition())};
            return {std::to_string(pending.fadingSlider.value_or(kDefaultFadingSlider))};
        });
    store_.own(
        "QSB_SPEED", [&pending](std::string_view value, std::size_t) { pending.fadingSpeed = fadingPeriodCode(value); },
        [&windows, &pending]() -> Lines {
            if (windows.fadingWindow) return {std::to_string(windows.fadingWindow->speedCode())};
            return {std::to_string(pending.fadingSpeed.value_or(6))};
        });
    store_.own(
        "NOISE_BW", [&pending](std::string_view value, std::size_t) { pending.noiseBand = noiseBandCode(value); },
        [&windows, &pending]() -> Lines {
            if (windows.noiseWindow) return {std::to_string(windows.noiseWindow->bandCode())};
            return {std::to_string(pending.noiseBand.value_or(8))};
        });
    store_.own(
        "NOTE",
        [&pending](std::string_view value, std::size_t) {
            if (const auto pitch = pitchFromSetting(value)) pending.pitch = pitch;
        },
        [&windows, &pending]() -> Lines {
            if (windows.pitchWindow)
                return {pitchSettingValue(windows.pitchWindow->harmonicTone(), windows.pitchWindow->sliderPosition())};
            const PitchSetting pitch = pending.pitch.value_or(PitchSetting{});
            return {pitchSettingValue(pitch.harmonicTone, pitch.slider)};
        });
    store_.own(
        "DRIFT", [&pending](std::string_view value, std::size_t) { pending.drift = std::string(value); },
        [&windows, &pending]() -> Lines {
            DriftLimits limits;
            if (windows.driftWindow)
                limits = windows.driftWindow->limits();
            else if (pending.drift)
                limits = driftLimitsFromSetting(*pending.drift, limits, kHighestPitchHz - 10 * kDefaultPitchSlider);
            return {commaIntegersValue(std::vector<int>{limits.step, limits.fmax, limits.fmin})};
        });
}

void SettingsBinding::applyToSoundWindows(SecondaryWindows& windows) {
    if (windows.noiseWindow && pending_.noiseSlider) windows.noiseWindow->setSliderPosition(*pending_.noiseSlider);
    if (windows.fadingWindow && pending_.fadingSlider) windows.fadingWindow->setSliderPosition(*pending_.fadingSlider);
    if (windows.pitchWindow && pending_.pitch) {
        // -1 ticks the harmonic box and leaves the slider where it is.
        if (pending_.pitch->harmonicTone)
            windows.pitchWindow->setHarmonicTone(true);
        else
            windows.pitchWindow->setSliderPosition(pending_.pitch->slider);
    }
    if (windows.noiseWindow && pending_.noiseBand) windows.noiseWindow->setBandCode(*pending_.noiseBand);
    if (windows.fadingWindow && pending_.fadingSpeed) windows.fadingWindow->setSpeedCode(*pending_.fadingSpeed);
    if (windows.driftWindow && pending_.drift)
        windows.driftWindow->setLimits(driftLimitsFromSetting(*pending_.drift, windows.driftWindow->limits(),
                                                            windows.driftWindow->baseFrequency()));
    pending_ = {};
}

}  // namespace velumi
