/*
 * Ties the port panel to serial and parallel line backends and to a keying thread, so that
 * playback raises PTT and keys CW in step with the sound. prepare fills the port lists,
 * ownSettings reads the stored choices, and afterSettingsRead opens the stored ports. Each change
 * of port, pin or line role first releases and tears down keying_ and thread_, then replaces a
 * backend, and rebuildKeying rebuilds the chain SplitBackend, KeyingThread, TransmitKeying over
 * whatever is open. Play entry points go through startAfterPtt, which may hold the start in
 * pttDelay_ for the TX delay. The sound output's bufferStarted signal keys each character recorded
 * in heard_, and lamp changes travel back from the keying thread through a queued call.
 */
#include "transmit/ui/TransmitMode.h"

#include <QAbstractButton>
#include <QAction>
#include <QButtonGroup>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QToolButton>

#include <algorithm>
#include <string>
#include <utility>

#include "audio/playback/Sequencer.h"
#include "common/ui/Beep.h"
#include "common/ui/MessageDialog.h"
#include "modes/ProgramState.h"
#include "modes/ui/EditingPanelRegistry.h"
#include "modes/ui/MainMenu.h"
#include "settings/SettingsOwners.h"
#include "settings/SettingsStore.h"
#include "settings/SettingsValues.h"
#include "transmit/IoPortPinBackend.h"
#include "transmit/MonotonicClock.h"
#include "transmit/ParallelPinBackend.h"
#include "transmit/SerialLineBackend.h"
#include "transmit/ui/PortPanel.h"

namespace velumi {

namespace {

// "Error COM" and, on its second line, what the system said.
QString serialErrorText(const std::string& why) {
    return QStringLiteral("Error COM\n%1").arg(QString::fromStdString(why));
}

// The pin choice index 0..3 maps to these lines in order, and pinIndex_ and negativeLogic_ use the
// same order; e.g. index 2 is Pin16.
constexpr OutputLine kPins[4] = {OutputLine::Pin1, OutputLine::Pin14, OutputLine::Pin16, OutputLine::Pin17};

// A function-local static, so a PortAccess given to setPortAccess before any TransmitMode exists
// is seen by every constructor that runs afterwards; until then all of its functions are empty.
TransmitMode::PortAccess& configuredAccess() {
    static TransmitMode::PortAccess access;
    return access;
}

}  // namespace

// The serial lines from one backend and the parallel pin from the other, so
// that one keying thread drives both, as the panel allows.
class TransmitMode::SplitBackend final : public LineBackend {
public:
    SplitBackend(LineBackend* serial, LineBackend* parallel) : serial_(serial), parallel_(parallel) {}
    bool setLine(OutputLine line, bool keyed) override {
        // Parallel pins go to the parallel backend and every other line goes to the serial one.
        // When the backend for that line is absent, the call returns false instead of
        // dereferencing null.
        LineBackend* backend = isParallelPin(line) ? parallel_ : serial_;
        return backend && backend->setLine(line, keyed);
    }
    // The union of what both backends drive: the serial lines plus the parallel pin, or either one
    // alone when only one port is open.
    LineSet lines() const override {
        LineSet set;
        if (serial_) set = set | serial_->lines();
        if (parallel_) set = set | parallel_->lines();
        return set;
    }
    // Status lines are read only from the serial side; with no serial port this returns false and
    // leaves high unchanged.
    bool readStatus(StatusLine line, bool& high) override { return serial_ && serial_->readStatus(line, high); }

private:
    LineBackend* serial_;
    LineBackend* parallel_;
};

// Each function forwards to the platform's discovery or open call; the constructor starts from
// this set and replaces single functions.
TransmitMode::PortAccess TransmitMode::PortAccess::system() {
    PortAccess access;
    access.serialPorts = [] { return discoverSerialPorts(); };
    access.parallelPorts = [] { return discoverParallelPorts(); };
    access.parallelAccess = [] { return parallelPortAccessAvailable(); };
    access.resolveSerial = [](const std::string& stored) { return resolveStoredSerialPort(stored); };
    access.openSerial = [](const std::string& device, std::string& error) -> std::unique_ptr<LineBackend> {
        return SerialLineBackend::open(device, error);
    };
    access.openParallel = [](const std::string& device, OutputLine pin, bool negative,
                             std::string& error) -> std::unique_ptr<LineBackend> {
        return ParallelPinBackend::open(device, pin, negative, error);
    };
    access.openIoPort = [](unsigned base, OutputLine pin, bool negative,
                           std::string& error) -> std::unique_ptr<LineBackend> {
        return IoPortPinBackend::open(base, pin, negative, error);
    };
    return access;
}

void TransmitMode::setPortAccess(PortAccess access) { configuredAccess() = std::move(access); }

TransmitMode::TransmitMode(ModeServices& services)
    : services_(services), access_(PortAccess::system()), panel_(new PortPanel(&services.workAreaParent)) {
    // Only the functions set in the configured access replace the system ones, so a PortAccess
    // that fills in, say, openSerial alone still discovers and opens the rest through the system.
    const PortAccess& configured = configuredAccess();
    if (configured.serialPorts) access_.serialPorts = configured.serialPorts;
    if (configured.parallelPorts) access_.parallelPorts = configured.parallelPorts;
    if (configured.parallelAccess) access_.parallelAccess = configured.parallelAccess;
    if (configured.resolveSerial) access_.resolveSerial = configured.resolveSerial;
    if (configured.openSerial) access_.openSerial = configured.openSerial;
    if (configured.openParallel) access_.openParallel = configured.openParallel;
    if (configured.openIoPort) access_.openIoPort = configured.openIoPort;

    // The panel stays hidden until the Port menu action shows it over the work area.
    panel_->hide();
    panel_->raise();
    pttDelay_.setSingleShot(true);
    // A coarse timer may fire up to 5 % early: the sound would start before the transmitter is on.
    pttDelay_.setTimerType(Qt::PreciseTimer);
    pttDelay_.setObjectName(QStringLiteral("TimerPTTDelay"));
    // std::exchange empties pendingStart_ before start runs, so the same start never runs twice.
    // startSilencePending is set before the start is called.
    connect(&pttDelay_, &QTimer::timeout, this, [this] {
        std::function<void()> start = std::exchange(pendingStart_, {});
        services_.sequencer.playQueue.startSilencePending = true;
        if (start) start();
    });
    // Every play entry point reaches this class through this hook; the destructor clears it before
    // anything else is torn down.
    services_.state.startPlayback = [this](std::function<void()> start) { startAfterPtt(std::move(start)); };

    // Each keyed character's walk starts where its first frame is heard.
    SoundOutput& output = services_.sequencer.output();
    connect(&output, &SoundOutput::bufferStarted, this, [this](const SoundBufferPtr& buffer, qint64 heardNs) {
        // heard_ matches the buffer against a character recorded by keyedBufferWritten; a buffer
        // with no keyed character yields nothing. heardNs is on the output clock and is converted
        // to the monotonic clock the keying thread uses.
        if (auto character = heard_.started(buffer.get()); character && keying_)
            keying_->keyCharacter(character->schedule, outputTimeToMonotonic(heardNs), character->lengths);
    });
    connect(&output, &SoundOutput::bufferEnded, this, [this](const SoundBufferPtr& buffer, qint64 heardEndNs) {
        // A buffer that ended without ever being heard is removed from heard_, so its character is
        // never keyed late.
        if (heardEndNs == SoundOutput::kNeverHeard) heard_.droppedUnheard(buffer.get());
    });

    if (QAction* port = services.menus.action(QStringLiteral("MenuPort"))) {
        port->setToolTip(QStringLiteral("Choose serial port for Transmit command"));
        connect(port, &QAction::triggered, this, [this] {
            services_.panels.opening(EditingPanel::Port);
            // Each time the panel opens, it is placed at the top-left corner at its size hint.
            panel_->setGeometry(QRect(QPoint(0, 0), panel_->sizeHint()));
            panel_->show();
            panel_->raise();
        });
    }
    connect(panel_->closeButton, &QToolButton::clicked, panel_, &QWidget::hide);
    // The registry closes this panel by clicking its close button, so every close goes through the
    // same hide connection.
    services.panels.add(EditingPanel::Port, *panel_, [this] { panel_->closeButton->click(); });
    connect(panel_->comChoice, &QButtonGroup::idClicked, this, [this](int id) {
        // Once the user picks a port, the COM and COMDEV values read at start are no longer
        // written back unchanged.
        serialChoiceTouched_ = true;
        chooseSerialPort(id, true);
    });
    // The four line boxes share one handler, which tells them apart by pointer.
    for (QCheckBox* box : {panel_->pttDtr, panel_->pttRts, panel_->cwDtr, panel_->cwRts})
        connect(box, &QCheckBox::clicked, this, [this, box](bool checked) { lineBoxClicked(box, checked); });
    connect(panel_->txDelayChoice, &QButtonGroup::idClicked, this, [this](int id) {
        // Index n gives 50 * (n + 1) ms; e.g. id 1 gives 100 ms.
        txDelayIndex_ = id;
        configureKeying();
    });
    connect(panel_->lptChoice, &QButtonGroup::idClicked, this, [this](int id) {
        lptChoiceTouched_ = true;
        chooseParallelPort(id, true);
    });
    connect(panel_->pinChoice, &QButtonGroup::idClicked, this, [this](int id) {
        // The pin and its logic are fixed when a parallel backend opens, so a new pin means
        // reopening it.
        pinIndex_ = id;
        reopenParallelPin();
    });
    connect(panel_->lptxUse, &QCheckBox::clicked, this, [this](bool checked) {
        // Any touch of the LPTx box makes the LPTX setting written from now on, even as OFF.
        lptxTouched_ = true;
        if (checked)
            useManualAddress(true);
        else
            leaveManualAddress();
    });
    connect(panel_->lptxAddress, &QLineEdit::textEdited, this, [this] {
        lptxTouched_ = true;
        // Editing the address drops a manual address that is in use; the new text is applied only
        // when the box is checked again.
        if (lptxInUse_ || panel_->lptxUse->isChecked()) leaveManualAddress();
    });
    for (int i = 0; i < 4; ++i)
        connect(panel_->negativeLogic[static_cast<std::size_t>(i)], &QCheckBox::clicked, this,
                [this, i](bool checked) {
                    negativeLogic_[static_cast<std::size_t>(i)] = checked;
                    // Only the selected pin's logic reaches an open backend; the boxes of the
                    // other pins just keep their value for later.
                    if (i == pinIndex_) reopenParallelPin();
                });
}

TransmitMode::~TransmitMode() {
    // The hook goes first so no start arrives during teardown. keying_ is reset before thread_,
    // which is reset before split_, which is reset before the backends that split_ points to.
    services_.state.startPlayback = nullptr;
    keying_.reset();
    thread_.reset();  // lowers every line it drives
    split_.reset();
    serial_.reset();
    parallel_.reset();
}

// --- ports --------------------------------------------------------------

void TransmitMode::prepare() { fillPortLists(); }

void TransmitMode::fillPortLists() {
    serialPorts_ = access_.serialPorts();
    std::vector<QString> names, tips;
    for (const SerialPortInfo& port : serialPorts_) {
        names.push_back(QString::fromStdString(port.name));
        // The tooltip shows the stable device name when there is one, else the device path.
        tips.push_back(QString::fromStdString(port.stableDevice.empty() ? port.device : port.stableDevice));
    }
    panel_->setSerialPorts(names, tips);

    parallelPorts_ = access_.parallelPorts();
    parallelAccess_ = access_.parallelAccess();
    // Label index n-1 and button index n belong to LPTn; button 0 is the "none" choice. A port
    // that is not found shows baseAddressText(0), and its button is disabled.
    for (int n = 1; n <= 3; ++n) {
        const std::string name = "LPT" + std::to_string(n);
        auto found = std::find_if(parallelPorts_.begin(), parallelPorts_.end(),
                                  [&](const ParallelPortInfo& p) { return p.name == name; });
        QLabel* address = panel_->lptAddresses[static_cast<std::size_t>(n - 1)];
        address->setText(QString::fromStdString(baseAddressText(found != parallelPorts_.end() ? found->baseAddress : 0)));
        panel_->lptButtons[static_cast<std::size_t>(n)]->setEnabled(found != parallelPorts_.end());
    }
    // An empty list takes priority over the permission message, so a missing port never reports a
    // permission problem.
    if (parallelPorts_.empty())
        panel_->portAccess->setText(QStringLiteral("No parallel port on this computer."));
    else if (!parallelAccess_)
        panel_->portAccess->setText(QStringLiteral(
            "The parallel ports cannot be opened: no permission for /dev/parport* (join the group \"lp\")."));
    else
        panel_->portAccess->clear();
}

void TransmitMode::chooseSerialPort(int id, bool showErrors) {
    // An id outside 0..count falls back to 0, which means no port.
    if (id < 0 || id > panel_->serialPortCount()) id = 0;
    // Whatever was keyed goes down before the port changes.
    cancelPendingStart();
    if (keying_) keying_->releaseOnModeChange();
    keying_.reset();
    thread_.reset();
    // The watcher is told before the old port closes, and only when one was open.
    if (serial_ && serialPortChanging) serialPortChanging(false);
    serial_.reset();
    serialId_ = 0;
    // Keyer power belongs to the old port and is dropped; setKeyerPower must run again for the new
    // one.
    poweredMask_ = 0;
    if (id > 0) {
        const SerialPortInfo& port = serialPorts_[static_cast<std::size_t>(id - 1)];
        std::string error;
        serial_ = access_.openSerial(port.device, error);
        if (serial_) {
            serialId_ = id;
        } else if (showErrors) {
            MessageDialog::warn(serialErrorText(error));
        } else {
            // At start (showErrors false) the text is kept and shown by windowShown once the
            // window exists; a later failure overwrites it.
            startupSerialError_ = serialErrorText(error);
        }
    }
    // After a failed open, serialId_ is 0, so the "none" button is checked.
    panel_->comButtons[static_cast<std::size_t>(serialId_)]->setChecked(true);
    // The keying is rebuilt even with no port, which turns both lamps off.
    rebuildKeying();
    if (serial_ && serialPortChanging) serialPortChanging(true);
}

void TransmitMode::windowShown() {
    if (startupSerialError_.isEmpty()) return;
    // std::exchange empties the message, so it appears only once.
    MessageDialog::warn(std::exchange(startupSerialError_, QString()));
}

void TransmitMode::setKeyerPower(int mask) {
    if (keying_ && (mask & 3) == 0) keying_->releaseOnModeChange();  // PTT and CW off with the power
    // Only bits 0 and 1 count, and only with a serial port; e.g. mask 6 gives 2, RTS powered, so
    // both RTS boxes grey while both DTR boxes stay enabled.
    poweredMask_ = serial_ ? (mask & 3) : 0;
    configureKeying();  // the keying thread lowers the keyed lines, then raises the powered ones
    panel_->pttDtr->setEnabled(!(poweredMask_ & 1));
    panel_->cwDtr->setEnabled(!(poweredMask_ & 1));
    panel_->pttRts->setEnabled(!(poweredMask_ & 2));
    panel_->cwRts->setEnabled(!(poweredMask_ & 2));
}

// Whatever was keyed goes down, then the pin's backend closes (its pin at
// rest); the serial port stays open.
void TransmitMode::closeParallelOutput() {
    // The same steps as a serial change, but serial_ and keyer power are kept.
    cancelPendingStart();
    if (keying_) keying_->releaseOnModeChange();
    keying_.reset();
    thread_.reset();
    parallel_.reset();
}

void TransmitMode::chooseParallelPort(int id, bool showErrors) {
    // Closing comes first, so after a failed open no parallel output is left, and lptId_ becomes
    // 0.
    closeParallelOutput();
    lptId_ = 0;
    if (id > 0) {
        // The id names LPTid and is looked up by name, not used as a list index.
        const std::string name = "LPT" + std::to_string(id);
        auto found = std::find_if(parallelPorts_.begin(), parallelPorts_.end(),
                                  [&](const ParallelPortInfo& p) { return p.name == name; });
        std::string error;
        if (found == parallelPorts_.end()) {
            // A port that is not in the list beeps when errors are shown but gives no dialog; an
            // open failure gives both.
            if (showErrors) beep();
            error = "no such port";
        } else {
            parallel_ = access_.openParallel(found->device, kPins[pinIndex_],
                                             negativeLogic_[static_cast<std::size_t>(pinIndex_)], error);
        }
        if (parallel_) {
            lptId_ = id;
        } else if (found != parallelPorts_.end() && showErrors) {
            beep();
            MessageDialog::warn(QStringLiteral("%1 cannot be used: %2")
                                    .arg(QString::fromStdString(name), QString::fromStdString(error)));
        }
    }
    // With no port open, lptId_ 0 checks the "none" button.
    panel_->lptButtons[static_cast<std::size_t>(lptId_)]->setChecked(true);
    rebuildKeying();
}

void TransmitMode::reopenParallelPin() {
    // The backend is reopened through whichever path drives the pin now; with neither, the new pin
    // or logic takes effect at the next open.
    if (lptxInUse_)
        useManualAddress(true);
    else if (lptId_ > 0)
        chooseParallelPort(lptId_, true);
}

QString TransmitMode::manualAddressHelp() const {
    QString text = QStringLiteral(
        "Enter a VALID address as a 4 hexadecimal character string.\n"
        "This address must be associated to an existing LPT port.\n"
        "A non-valid address may generate a system error!\n"
        "Detected LPT ports:\n");
    // With no detected port, the list part reads NONE; otherwise each port adds "name : address /
    // ".
    if (parallelPorts_.empty()) return text + QStringLiteral("NONE");
    for (const ParallelPortInfo& port : parallelPorts_)
        text += QStringLiteral("%1 : %2 / ").arg(QString::fromStdString(port.name),
                                                QString::fromStdString(baseAddressText(port.baseAddress)));
    return text;
}

bool TransmitMode::useManualAddress(bool showMessages) {
    const QString text = panel_->lptxAddress->text();
    // Exactly four characters are required; e.g. "0378" parses as hex 0x378. A wrong length clears
    // the box and, when a manual address was in use, goes back to the LPT choice.
    if (text.size() != 4) {
        if (showMessages) MessageDialog::warn(manualAddressHelp());
        panel_->lptxUse->setChecked(false);
        panel_->lptxAddress->clear();
        if (showMessages) beep();
        if (lptxInUse_) leaveManualAddress();
        return false;
    }
    bool parsed = false;
    const unsigned address = text.toUInt(&parsed, 16);
    std::string error;
    std::unique_ptr<LineBackend> backend;
    if (parsed) {
        // The current parallel output is closed only after the text parses, so a non-hex text
        // leaves nothing to reopen by this path.
        closeParallelOutput();
        backend = access_.openIoPort(address, kPins[pinIndex_], negativeLogic_[static_cast<std::size_t>(pinIndex_)],
                                     error);
    }
    if (!backend) {
        if (showMessages) {
            beep();
            MessageDialog::warn(parsed ? QStringLiteral("LPTx (%1h) cannot be used: %2.\nNothing was written to the port.")
                                             .arg(text.toUpper(), QString::fromStdString(error))
                                       : QStringLiteral("LPT port address error"));
        }
        // Text that fails to parse is cleared; text that parsed but failed to open is kept for
        // another try.
        if (!parsed) panel_->lptxAddress->clear();
        panel_->lptxUse->setChecked(false);
        lptxInUse_ = true;  // so that leaving re-applies the LPT choice
        leaveManualAddress();
        return false;
    }
    parallel_ = std::move(backend);
    lptxInUse_ = true;
    panel_->lptxUse->setChecked(true);
    // The LPT choice is greyed while the manual address drives the pin; lptId_ is kept so that
    // leaving can reopen it.
    panel_->lptGroup->setEnabled(false);
    rebuildKeying();
    return true;
}

void TransmitMode::leaveManualAddress() {
    // The box is always unchecked and the LPT group re-enabled; the port reopens only when the
    // manual address was in use.
    panel_->lptxUse->setChecked(false);
    panel_->lptGroup->setEnabled(true);
    if (!lptxInUse_) return;
    lptxInUse_ = false;
    chooseParallelPort(lptId_, false);  // closes the manual address first
}

// A line serves one role: checking it for PTT takes it from CW and back.
void TransmitMode::lineBoxClicked(QObject* box, bool checked) {
    // Starts and characters in flight are dropped and keyed lines released before any line changes
    // role, so no line is left keyed under its old role.
    cancelPendingStart();
    forgetUnheardCharacters();
    if (keying_) keying_->releaseOnModeChange();
    // E.g. checking PTT DTR with cwMask_ 3: pttMask_ gains bit 1 and cwMask_ becomes 2; unchecking
    // clears only the box's own bit.
    auto set = [checked](int& mask, int bit) { mask = checked ? (mask | bit) : (mask & ~bit); };
    if (box == panel_->pttDtr) {
        set(pttMask_, 1);
        if (checked) cwMask_ &= ~1;
    } else if (box == panel_->pttRts) {
        set(pttMask_, 2);
        if (checked) cwMask_ &= ~2;
    } else if (box == panel_->cwDtr) {
        set(cwMask_, 1);
        if (checked) pttMask_ &= ~1;
    } else if (box == panel_->cwRts) {
        set(cwMask_, 2);
        if (checked) pttMask_ &= ~2;
    }
    // The boxes are redrawn from the masks because a check may also have cleared the other role's
    // box.
    showLines();
    configureKeying();
}

void TransmitMode::showLines() {
    panel_->pttDtr->setChecked(pttMask_ & 1);
    panel_->pttRts->setChecked(pttMask_ & 2);
    panel_->cwDtr->setChecked(cwMask_ & 1);
    panel_->cwRts->setChecked(cwMask_ & 2);
    // An index with no button leaves the choice as it is instead of dereferencing null.
    if (auto* delay = panel_->txDelayChoice->button(txDelayIndex_)) delay->setChecked(true);
    if (auto* pin = panel_->pinChoice->button(pinIndex_)) pin->setChecked(true);
    for (std::size_t i = 0; i < 4; ++i) panel_->negativeLogic[i]->setChecked(negativeLogic_[i]);
}

// --- keying -------------------------------------------------------------

TransmitSettings TransmitMode::keyingSettings() const {
    TransmitSettings settings;
    // Serial lines count only while a serial port is open. An open parallel pin is always a CW
    // line, added to any serial CW lines. txDelayIndex_ 1 gives 100 ms.
    if (serial_) {
        settings.lines.ptt = LineSet::fromSerialMask(pttMask_);
        settings.lines.cw = LineSet::fromSerialMask(cwMask_);
        settings.lines.powered = LineSet::fromSerialMask(poweredMask_);
    }
    if (parallel_) settings.lines.cw = settings.lines.cw | LineSet{kPins[pinIndex_]};
    settings.txDelayMs = 50 * (txDelayIndex_ + 1);
    settings.onlyForBeacon = onlyForBeacon_;
    return settings;
}

// A new thread on the ports now open; the old one (if any) lowered its lines
// when it was destroyed. Must be called with keying_ and thread_ already reset
// whenever a backend changes.
void TransmitMode::rebuildKeying() {
    // Characters recorded for the old thread are dropped so they are never keyed on the new one.
    forgetUnheardCharacters();
    keying_.reset();
    thread_.reset();
    split_.reset();
    // With thread_ already null, this only clears lampCallPosted_, so the new thread's first lamp
    // post is not ignored; the lamps are then turned off by hand.
    drainLampChanges();
    panel_->setLamp(*panel_->pttLamp, false);
    panel_->setLamp(*panel_->cwLamp, false);
    if (!serial_ && !parallel_) return;
    // split_ holds raw pointers to serial_ and parallel_, so it must not outlive them; the thread
    // drives the lines through split_.
    split_ = std::make_unique<SplitBackend>(serial_.get(), parallel_.get());
    thread_ = std::make_unique<KeyingThread>(*split_, [this] { postLampChanges(); });
    keying_ = std::make_unique<TransmitKeying>(*thread_);
    configureKeying();
}

void TransmitMode::configureKeying() {
    // With no port open, the choices are only stored and are applied when rebuildKeying next
    // builds the keying.
    if (!keying_) return;
    keying_->configure(keyingSettings());
    keying_->setBeaconSending(beaconSending_);
}

void TransmitMode::setOnlyForBeacon(bool only) {
    onlyForBeacon_ = only;
    configureKeying();
}

void TransmitMode::setBeaconSending(bool sending) {
    beaconSending_ = sending;
    // Beacon state is kept even without keying, so configureKeying can pass it on later.
    if (keying_) keying_->setBeaconSending(sending);
}

void TransmitMode::startAfterPtt(std::function<void()> start) {
    // The TX delay already runs: its expiry starts playback, with whatever
    // has been queued meanwhile.
    if (pttDelay_.isActive()) return;
    // With no TX delay to wait for, start runs at once, within this call.
    if (!raisePttThen(start)) start();
}

bool TransmitMode::raisePttThen(std::function<void()> afterDelay) {
    // With no keying, or a delay of zero or less, there is nothing to wait for.
    const int delayMs = keying_ ? keying_->pttOnAtPlayStart() : 0;
    if (delayMs <= 0) return false;
    pendingStart_ = std::move(afterDelay);
    pttDelay_.start(delayMs);
    return true;
}

void TransmitMode::addRenderFlags(RenderFlags& flags) const {
    // Keying is rendered only when CW is configured and, in beacon-only mode, only while a beacon
    // is sending.
    if (keying_ && keying_->cwConfigured() && (!onlyForBeacon_ || beaconSending_)) flags.keyingConfigured = true;
}

// The sound output's clock is CLOCK_MONOTONIC for a real device; a test
// output runs a virtual clock, taken here as running from now.
std::int64_t TransmitMode::outputTimeToMonotonic(std::int64_t outputNs) const {
    // E.g. output clock at 5 000 000 000 ns, heard at 5 020 000 000 ns, monotonic now at 9 000 000
    // 000 ns: the result is 9 020 000 000 ns, 20 ms ahead.
    return outputNs - services_.sequencer.output().clockNs() + monotonicNowNs();
}

void TransmitMode::keyedBufferWritten(const KeyingSchedule& schedule, const SoundBuffer& buffer) {
    // The lengths of the timing this character was rendered with, whatever
    // changes before it is heard.
    if (keying_) heard_.written(&buffer, schedule, elementLengths(services_.state.timing));
}

void TransmitMode::startKeying(const KeyingSchedule& /*schedule*/, bool straightKey) {
    // Generated characters are keyed from bufferStarted, so only a straight key acts here, at
    // once.
    if (keying_ && straightKey) keying_->straightKeyDown();
}

void TransmitMode::keyStraightKey(bool down) {
    if (!keying_) return;
    if (down)
        keying_->straightKeyDown();
    else
        keying_->straightKeyUp();
}

void TransmitMode::dualKeyChosen() {
    if (!keying_) return;
    // Forgetting a held straight key without releasing it would leave the
    // transmitter keyed until some other release.
    keying_->straightKeyUp();
    keying_->dualKeyChosen();
}

void TransmitMode::cancelPendingStart() {
    // The timer is stopped together with the start it would run, so an expiry never runs a stale
    // start.
    pttDelay_.stop();
    pendingStart_ = nullptr;
}

void TransmitMode::stop() {
    // Releases lines as on a mode change, unlike finishPlayback, which releases at the end of
    // playback.
    cancelPendingStart();
    forgetUnheardCharacters();
    if (keying_) keying_->releaseOnModeChange();
}

void TransmitMode::finishPlayback() {
    forgetUnheardCharacters();
    // A pending TX-delay start is left alone here; stop and putToRest cancel it.
    if (keying_) keying_->releaseAtPlayEnd();
}

void TransmitMode::putToRest(Mode /*chosen*/) {
    cancelPendingStart();
    forgetUnheardCharacters();
    if (keying_) keying_->releaseOnModeChange();
}

// Only the pending start is cancelled; the lines go down and the ports close in releaseForQuit.
void TransmitMode::prepareQuit() { cancelPendingStart(); }

// Every line down and the ports closed: the keying thread lowers what it
// drives as it ends, the backends their own lines as they close.
void TransmitMode::releaseForQuit() {
    cancelPendingStart();
    forgetUnheardCharacters();
    if (keying_) keying_->releaseOnModeChange();
    keying_.reset();
    thread_.reset();
    split_.reset();
    // As on a port change, the watcher is told before the serial port closes.
    if (serial_ && serialPortChanging) serialPortChanging(false);
    serial_.reset();
    poweredMask_ = 0;
    parallel_.reset();
    panel_->setLamp(*panel_->pttLamp, false);
    panel_->setLamp(*panel_->cwLamp, false);
}

// Keying thread: only a queued call, at most one waiting at a time.
void TransmitMode::postLampChanges() {
    // exchange returns the previous flag: when a drain is already queued, it will read this change
    // too, because it empties the whole ring.
    if (lampCallPosted_.exchange(true, std::memory_order_acq_rel)) return;
    QMetaObject::invokeMethod(this, [this] { drainLampChanges(); }, Qt::QueuedConnection);
}

void TransmitMode::drainLampChanges() {
    // The flag is cleared before draining, so a change that arrives while draining posts a fresh
    // call instead of being missed.
    lampCallPosted_.store(false, std::memory_order_release);
    if (!thread_) return;
    LampChange change;
    while (thread_->nextLampChange(change))
        panel_->setLamp(change.lamp == Lamp::Ptt ? *panel_->pttLamp : *panel_->cwLamp, change.on);
}

// --- settings -------------------------------------------------------------

std::string TransmitMode::storedSerialDevice() const {
    // serialId_ is 1-based into serialPorts_; 0 gives an empty string.
    if (serialId_ == 0) return {};
    const SerialPortInfo& port = serialPorts_[static_cast<std::size_t>(serialId_ - 1)];
    return port.stableDevice.empty() ? port.device : port.stableDevice;
}

// The port stored by device when it can still be found (its by-id name
// follows a USB adapter to whatever ttyUSBn it got this time); else COM=n.
int TransmitMode::serialIdForSetting() const {
    // A stored device wins over COM=n: it matches the stable name, the device path, or the device
    // it resolves to now; not found gives 0, with no fallback to the number.
    if (!storedComDevice_.empty()) {
        const std::string device = access_.resolveSerial(storedComDevice_);
        for (std::size_t i = 0; i < serialPorts_.size(); ++i) {
            const SerialPortInfo& port = serialPorts_[i];
            if (port.stableDevice == storedComDevice_ || port.device == storedComDevice_ ||
                (!device.empty() && port.device == device))
                return static_cast<int>(i) + 1;
        }
        return 0;
    }
    // A stored number outside 1..count gives 0; e.g. COM=5 with three ports gives no port.
    return storedCom_ >= 1 && storedCom_ <= static_cast<int>(serialPorts_.size()) ? storedCom_ : 0;
}

void TransmitMode::ownSettings(SettingsStore& store) {
    ownInteger(
        store, "COM", [this](int n) { storedCom_ = n; },
        [this]() -> std::optional<int> {
            // A stored port that did not open is written back unchanged until the user picks
            // another.
            if (serialId_ == 0 && !serialChoiceTouched_) return storedCom_;  // a port not plugged in stays chosen
            return serialId_ <= 19 ? serialId_ : 0;  // COMDEV names a port beyond COM19
        });
    ownText(
        store, "COMDEV", [this](std::string_view device) { storedComDevice_ = std::string(device); },
        [this]() -> std::optional<std::string> {
            if (serialId_ == 0 && !serialChoiceTouched_ && !storedComDevice_.empty()) return storedComDevice_;
            const std::string device = storedSerialDevice();
            if (device.empty()) return std::nullopt;
            return device;
        });
    ownInteger(
        store, "PTT", [this](int mask) { pttMask_ = mask & 3; }, [this]() -> std::optional<int> { return pttMask_; });
    ownInteger(
        store, "CW", [this](int mask) { cwMask_ = mask & 3 & ~pttMask_; },
        [this]() -> std::optional<int> { return cwMask_; });
    ownText(
        store, "TXDELAY",
        [this](std::string_view ms) {
            // An unrecognised value leaves the current delay index as it is.
            if (auto index = txDelayOptionFromSetting(ms)) txDelayIndex_ = *index;
        },
        [this]() -> std::optional<std::string> { return std::to_string(50 * (txDelayIndex_ + 1)); });
    // A port that is not there at start (or may not be opened) stays chosen
    // in the file until the user chooses another.
    ownInteger(
        store, "LPT", [this](int n) { storedLpt_ = n; },
        [this]() -> std::optional<int> { return lptId_ == 0 && !lptChoiceTouched_ ? storedLpt_ : lptId_; });
    // ADLPT holds the base address label of the chosen LPT port, or the stored text while no port
    // is open and the choice is untouched.
    ownText(
        store, "ADLPT", [this](std::string_view address) { storedLptAddress_ = std::string(address); },
        [this]() -> std::optional<std::string> {
            if (lptId_ == 0 && !lptChoiceTouched_ && !storedLptAddress_.empty()) return storedLptAddress_;
            if (lptId_ == 0) return std::nullopt;
            return panel_->lptAddresses[static_cast<std::size_t>(lptId_ - 1)]->text().toStdString();
        });
    ownText(
        store, "LPTX",
        [this](std::string_view on) {
            // Any value other than "ON" counts as off; lptxLineRead_ records that the file had the
            // line.
            storedLptx_ = on == "ON";
            lptxLineRead_ = true;
        },
        [this]() -> std::optional<std::string> {
            // An address stored ON that could not be used at start stays
            // chosen until the user touches it. OFF, the default, is written
            // only when the file had the line.
            if (lptxInUse_ || (storedLptx_ && !lptxTouched_)) return "ON";
            if (lptxLineRead_ || lptxTouched_) return "OFF";
            return std::nullopt;
        });
    ownText(
        store, "ADLPTX",
        [this](std::string_view address) {
            // Text that hexAddressFromSetting rejects leaves the address box empty, so
            // useManualAddress later fails on its length.
            panel_->lptxAddress->setText(hexAddressFromSetting(address) ? QString::fromLatin1(address.data(),
                                                                                               static_cast<int>(address.size()))
                                                                        : QString());
        },
        [this]() -> std::optional<std::string> {
            const std::string text = panel_->lptxAddress->text().toStdString();
            if (text.empty()) return std::nullopt;
            return text;
        });
    ownInteger(
        store, "PIN", [this](int pin) { pinIndex_ = std::clamp(pin, 0, 3); },
        [this]() -> std::optional<int> { return pinIndex_; });  // -1 (no pin yet) reads as pin 1
    // LOGIC stores only the selected pin's logic, so it lands on whichever pin PIN set before it
    // is read; the other pins keep positive logic.
    ownText(
        store, "LOGIC",
        [this](std::string_view logic) { negativeLogic_[static_cast<std::size_t>(pinIndex_)] = logic == "N"; },
        [this]() -> std::optional<std::string> {
            return negativeLogic_[static_cast<std::size_t>(pinIndex_)] ? "N" : "P";
        });
}

void TransmitMode::afterSettingsRead() {
    // E.g. PTT 1 with CW 3 leaves CW 2, so no line serves both roles.
    if (pttMask_ & cwMask_) cwMask_ &= ~pttMask_;
    showLines();
    // A stored port that does not open, or is not there at all, leaves the
    // choice at "NONE" (the keyer port falls back to the mouse with it) and
    // is told once the window is up. The file keeps it until the user
    // chooses another.
    const int id = serialIdForSetting();
    // showErrors false keeps any open failure for windowShown instead of showing a dialog before
    // the window exists.
    chooseSerialPort(id, false);
    // A port that is missing from the list sets this message, which replaces any kept open error.
    if (id == 0 && !storedComDevice_.empty())
        startupSerialError_ = serialErrorText(storedComDevice_ + ": no such serial port");
    else if (id == 0 && storedCom_ >= 1)
        startupSerialError_ = serialErrorText("COM" + std::to_string(storedCom_) + ": no such serial port");
    // A stored LPT outside 1..3, or one without access to the parallel ports, is never opened but
    // stays in the file.
    if (storedLpt_ >= 1 && storedLpt_ <= 3 && parallelAccess_) chooseParallelPort(storedLpt_, false);
    // The manual address comes last, so it replaces the LPT pin that may have just opened; if it
    // fails, leaveManualAddress reopens that LPT choice.
    if (storedLptx_) useManualAddress(false);
}

}  // namespace velumi
