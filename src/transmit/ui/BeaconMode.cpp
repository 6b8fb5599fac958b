/*
 * Drives the beacon. The constructor wires the window's widgets to handlers, and a single-shot
 * timer fires at grid times computed from anchorMs_ and the chosen period. Each round assembles
 * its text from the window's fields and the shared messages, then plays it through the text box
 * replay with beacon sending set on transmit_; finishPlayback() clears that flag again. Settings
 * give each field its own key: a checkbox yields a value only when checked, and a text only when
 * non-empty. afterSettingsRead() then reapplies the key-only option and restarts the timer.
 */
#include "transmit/ui/BeaconMode.h"

#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardPaths>

#include <algorithm>
#include <chrono>

#include "common/ui/UpDown.h"
#include "modes/ProgramState.h"
#include "modes/ui/MainMenu.h"
#include "morse/Cp1252.h"
#include "settings/SettingsOwners.h"
#include "training/textbox/ui/TextBoxMode.h"
#include "training/textbox/ui/TextReplay.h"
#include "transmit/ui/BeaconWindow.h"
#include "transmit/ui/TransmitMode.h"

namespace velumi {

namespace {

// Milliseconds of steady_clock since its epoch. This is the default MsClock, and setClocks() can
// replace it.
std::int64_t steadyNowMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// Stored settings texts and the shared messages are CP-1252. These convert them to and from
// QString, going through a UTF-8 std::string.
QString fromCp1252(std::string_view text) { return QString::fromStdString(cp1252ToUtf8(text)); }
std::string toCp1252(const QString& text) { return utf8ToCp1252(text.toStdString()); }

// Remembers the first time the window is shown: the file error texts change
// wording from then on.
class ShownWatcher final : public QObject {
public:
    ShownWatcher(QObject* parent, bool& shown) : QObject(parent), shown_(shown) {}
    // Returns the base class result, so the Show event is only observed and passed on.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Show) shown_ = true;
        return QObject::eventFilter(watched, event);
    }

private:
    // Refers to the owner's windowShown_ flag, which is set here and never cleared.
    bool& shown_;
};

}  // namespace

BeaconMode::BeaconMode(ModeServices& services, TextBoxMode& textBox, TransmitMode& transmit)
    : services_(services),
      textBox_(textBox),
      transmit_(transmit),
      window_(new BeaconWindow(services.workAreaParent.window())),
      now_(steadyNowMs),
      localTime_(localTimeOfDay) {
    // Single-shot: each expiry re-arms from periodElapsed(), so every wait is computed again from
    // the grid.
    periodTimer_.setSingleShot(true);
    periodTimer_.setObjectName(QStringLiteral("TimerBeacon"));
    // The filter is parented to the window, which deletes it.
    window_->installEventFilter(new ShownWatcher(window_, windowShown_));
    connect(&periodTimer_, &QTimer::timeout, this, &BeaconMode::periodElapsed);
    connect(window_->beaconOn, &QCheckBox::toggled, this, [this] { beaconSwitched(); });
    // The key-only option is passed straight to TransmitMode on every toggle.
    connect(window_->keyOnlyBeacon, &QCheckBox::toggled, this, [this](bool only) { transmit_.setOnlyForBeacon(only); });
    connect(window_->period, &UpDown::changed, this, [this](int position) { periodChosen(position); });
    connect(window_->test, &QPushButton::clicked, this, [this] { sendBeacon(); });
    connect(window_->browse, &QPushButton::clicked, this, [this] { browse(); });
    // Without a MenuBeacon action, no menu entry opens the window.
    if (QAction* menu = services.menus.action(QStringLiteral("MenuBeacon")))
        connect(menu, &QAction::triggered, this, [this] {
            window_->show();
            window_->raise();
            window_->activateWindow();
        });
}

void BeaconMode::setClocks(MsClock now, LocalClock local) {
    now_ = std::move(now);
    localTime_ = std::move(local);
}

int BeaconMode::periodMinutes() const {
    // The position must index kBeaconPeriodsMinutes; the UpDown range of 0..size-1 keeps it within
    // the table.
    return kBeaconPeriodsMinutes[static_cast<std::size_t>(window_->period->position())];
}

// On: the first round comes one period from now, then every period on that
// grid. Off: the timer stops; a transmission under way goes on.
void BeaconMode::beaconSwitched() {
    if (window_->beaconOn->isChecked()) {
        anchorMs_ = now_();
        armTimer();
    } else {
        periodTimer_.stop();
    }
}

void BeaconMode::periodChosen(int position) {
    // The read-only box shows minutes, not the position. When the beacon is on, a new period moves
    // the anchor to now, so the next send comes one new period after the change.
    window_->periodBox->setText(QString::number(kBeaconPeriodsMinutes[static_cast<std::size_t>(position)]));
    if (window_->beaconOn->isChecked()) {
        anchorMs_ = now_();
        armTimer();
    }
}

void BeaconMode::armTimer() {
    const std::int64_t now = now_();
    const std::int64_t next = nextBeaconSendMs(anchorMs_, periodMinutes(), now);
    // Clamped at 0, so a send time already past fires at once. The wait is passed to QTimer as int
    // milliseconds.
    periodTimer_.start(static_cast<int>(std::max<std::int64_t>(0, next - now)));
}

void BeaconMode::periodElapsed() {
    // Sends first, then re-arms only if the beacon is still switched on. A round that did not send
    // still moves on to the next grid time.
    sendBeacon();
    if (window_->beaconOn->isChecked()) armTimer();
}

BeaconContent BeaconMode::content() const {
    BeaconContent content;
    content.header = window_->header->text().toStdString();
    content.includeTime = window_->time->isChecked();
    // For each of the six presets: the checkbox state comes from the window, and the text from the
    // shared program state, converted from CP-1252.
    for (std::size_t i = 0; i < 6; ++i) {
        content.messageChecked[i] = window_->messages[i]->isChecked();
        content.messages[i] = cp1252ToUtf8(services_.state.messages[i]);
    }
    content.filePath = window_->filePath->text().toStdString();
    content.endMessage = window_->endMessage->text().toStdString();
    return content;
}

BeaconRound BeaconMode::sendBeacon() {
    const BeaconAssembly assembly = assembleBeaconText(content(), localTime_());
    // The file error label is refreshed every round, even when nothing is sent. Its wording
    // depends on whether the window has been shown yet.
    window_->fileError->setText(QString::fromStdString(beaconFileErrorText(assembly.fileStatus, windowShown_)));
    const BeaconRound round = beaconRound(sourcesEnabled_, assembly.text);
    // Any result other than Send plays nothing and leaves lastText_ as it was.
    if (round != BeaconRound::Send) return round;
    lastText_ = assembly.text;
    // Set before playback starts, so the keying rules allow the transmitter for this text;
    // finishPlayback() clears it.
    transmit_.setBeaconSending(true);
    textBox_.replay().playText(QString::fromStdString(assembly.text));
    return round;
}

void BeaconMode::setSourcesEnabled(bool enabled) { sourcesEnabled_ = enabled; }

// The end of a beacon transmission (or a Stop): keying for other texts is
// held back again, and the window takes the focus back.
void BeaconMode::finishPlayback() {
    // Acts only after a beacon round; the end of any other playback leaves the flag and the focus
    // alone.
    if (!transmit_.beaconSending()) return;
    transmit_.setBeaconSending(false);
    if (window_->isVisible()) window_->activateWindow();
}

// Stops the timer, so no round starts during shutdown.
void BeaconMode::prepareQuit() { periodTimer_.stop(); }

void BeaconMode::browse() {
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    const QString path = QFileDialog::getOpenFileName(window_, QStringLiteral("Beacon text"), folder,
                                                      QStringLiteral("Text files (*.txt)"));
    // Cancelled dialog: the path and the error label stay as they were.
    if (path.isEmpty()) return;
    QFile file(path);
    // The file is opened only to check that it can be read. On failure the Missing text is shown
    // and the path field is emptied.
    if (!file.open(QIODevice::ReadOnly)) {
        window_->fileError->setText(
            QString::fromStdString(beaconFileErrorText(BeaconFileStatus::Missing, windowShown_)));
        window_->filePath->clear();
        return;
    }
    // The field shows native separators, while the tooltip keeps the path as the dialog returned
    // it.
    window_->filePath->setText(QDir::toNativeSeparators(path));
    window_->filePath->selectAll();
    window_->browse->setToolTip(path);
    window_->fileError->clear();
}

void BeaconMode::ownSettings(SettingsStore& store) {
    // Yields std::nullopt for an unchecked box, so only checked boxes produce a value; the text
    // getter below does the same for an empty field.
    auto checkedOnly = [](QCheckBox* box) {
        return [box]() -> std::optional<bool> {
            if (!box->isChecked()) return std::nullopt;
            return true;
        };
    };
    auto text = [](QLineEdit* edit) {
        return [edit]() -> std::optional<std::string> {
            if (edit->text().isEmpty()) return std::nullopt;
            return toCp1252(edit->text());
        };
    };
    ownFlag(store, "BEACON", [this](bool on) { window_->beaconOn->setChecked(on); }, checkedOnly(window_->beaconOn));
    ownFlag(store, "BEACONKEY", [this](bool on) { window_->keyOnlyBeacon->setChecked(on); },
            checkedOnly(window_->keyOnlyBeacon));
    ownInteger(
        store, "BPERTIME",
        [this](int minutes) {
            // A stored period that is not in kBeaconPeriodsMinutes is ignored, leaving the current
            // position.
            if (auto index = beaconPeriodIndex(minutes)) window_->period->setPosition(*index);
        },
        [this]() -> std::optional<int> { return periodMinutes(); });
    ownText(store, "BHEADER", [this](std::string_view v) { window_->header->setText(fromCp1252(v)); },
            text(window_->header));
    ownFlag(store, "BTIME", [this](bool on) { window_->time->setChecked(on); }, checkedOnly(window_->time));
    for (std::size_t i = 0; i < 6; ++i) {
        // Keys BMSG1..BMSG6, one for each preset checkbox, in window order.
        const std::string key = "BMSG" + std::to_string(i + 1);
        QCheckBox* box = window_->messages[i];
        ownFlag(store, key, [box](bool on) { box->setChecked(on); }, checkedOnly(box));
    }
    ownText(store, "BTEXT", [this](std::string_view v) { window_->filePath->setText(fromCp1252(v)); },
            text(window_->filePath));
    ownText(store, "BEND", [this](std::string_view v) { window_->endMessage->setText(fromCp1252(v)); },
            text(window_->endMessage));
}

// The settings may have switched the beacon on before the period was read.
void BeaconMode::afterSettingsRead() {
    // Reapplies the key-only state, then re-anchors the timer with the period that has now been
    // read.
    transmit_.setOnlyForBeacon(window_->keyOnlyBeacon->isChecked());
    if (window_->beaconOn->isChecked()) {
        anchorMs_ = now_();
        armTimer();
    }
}

}  // namespace velumi
