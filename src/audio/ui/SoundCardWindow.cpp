/*
 * Shows the sound-card choice and reports the user's decision as a SoundDeviceSelection.
 * showChoice() fills both lists, marks the current choice and remembers which rows that choice
 * resolved to. accept(), run by OK and by "x", compares the selection with that remembered state
 * and emits chosen() only when something changed, keeping current_ up to date.
 */
#include "audio/ui/SoundCardWindow.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

#include "common/ui/Beep.h"

namespace velumi {

namespace {

// resolveStoredDevice takes std::string names, so the Qt list is copied into that form in the same
// order, keeping list rows and vector indices equal.
std::vector<std::string> toStd(const QStringList& names) {
    std::vector<std::string> out;
    for (const QString& name : names) out.push_back(name.toStdString());
    return out;
}

}  // namespace

SoundCardWindow::SoundCardWindow(QWidget* mainWindow)
    : SecondaryWindow(mainWindow, "PanelCarteSon", QStringLiteral("CHOOSE THE SOUND CARD"), {460, 230}) {
    systemChooses_ = new QRadioButton(QStringLiteral("Let the system choose the Sound card"), this);
    systemChooses_->setObjectName(QStringLiteral("RadioButtonCarteWin"));
    userChooses_ = new QRadioButton(QStringLiteral("I choose my Sound card"), this);
    userChooses_->setObjectName(QStringLiteral("RadioButtonCarteMoi"));
    // Until showChoice() runs, the panel starts on the system choice.
    systemChooses_->setChecked(true);
    inputs_ = new QComboBox(this);
    inputs_->setObjectName(QStringLiteral("ComboBoxChoixIn"));
    outputs_ = new QComboBox(this);
    outputs_->setObjectName(QStringLiteral("ComboBoxChoixOut"));
    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("BitBtnOKCarteSon"));
    auto* closeButton = new QPushButton(QStringLiteral("x"), this);
    closeButton->setObjectName(QStringLiteral("ButtonCloseCarteSon"));
    closeButton->setFixedWidth(28);
    auto* help = new QPushButton(QStringLiteral("Help"), this);
    help->setObjectName(QStringLiteral("BitBtnHelpCarteSon"));

    auto* grid = new QGridLayout(this);
    auto* title = new QLabel(QStringLiteral("CHOOSE THE SOUND CARD"), this);
    title->setStyleSheet(QStringLiteral("font-weight: bold;"));
    grid->addWidget(title, 0, 0, 1, 2);
    grid->addWidget(closeButton, 0, 2, Qt::AlignRight);
    grid->addWidget(systemChooses_, 1, 0, 1, 3);
    grid->addWidget(userChooses_, 2, 0, 1, 3);
    grid->addWidget(new QLabel(QStringLiteral("Record inputs"), this), 3, 0);
    grid->addWidget(inputs_, 3, 1, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("Playback outputs"), this), 4, 0);
    grid->addWidget(outputs_, 4, 1, 1, 2);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(help);
    buttons->addStretch(1);
    buttons->addWidget(ok);
    grid->addLayout(buttons, 5, 0, 1, 3);
    grid->setColumnStretch(1, 1);

    connect(ok, &QPushButton::clicked, this, &SoundCardWindow::accept);
    // The close button is no cancel: it applies the selection exactly as OK does.
    connect(closeButton, &QPushButton::clicked, this, &SoundCardWindow::accept);
    connect(help, &QPushButton::clicked, this, &SoundCardWindow::helpRequested);
}

void SoundCardWindow::showChoice(const QStringList& inputs, const QStringList& outputs,
                                 const SoundDeviceSelection& current) {
    // Kept so accept() can tell whether the user changed anything.
    current_ = current;
    inputs_->clear();
    outputs_->clear();
    inputs_->addItems(inputs);
    outputs_->addItems(outputs);
    const bool userChooses = !current.systemChooses();
    (userChooses ? userChooses_ : systemChooses_)->setChecked(true);
    // Rows of the current devices, -1 where absent (or the system chooses).
    const ResolvedDevice input = resolveStoredDevice(toStd(inputs), current.input);
    const ResolvedDevice output = resolveStoredDevice(toStd(outputs), current.output);
    // These rows are remembered even when the system chooses; accept() compares the selected rows
    // with them.
    currentInputRow_ = input.index;
    currentOutputRow_ = output.index;
    inputs_->setCurrentIndex(userChooses ? input.index : -1);
    outputs_->setCurrentIndex(userChooses ? output.index : -1);
    show();
    raise();
}

void SoundCardWindow::accept() {
    if (userChooses_->isChecked()) {
        // A blank list means no device for that side; the panel stays open so the user can pick
        // one.
        if (inputs_->currentIndex() < 0 || outputs_->currentIndex() < 0) {
            beep();
            return;
        }
        hide();
        // Nothing is emitted when the rows equal those shown and the previous choice was already a
        // user choice, e.g. input row 2 and output row 0 both kept; coming from the system choice,
        // even the same rows count as a change.
        if (inputs_->currentIndex() == currentInputRow_ && outputs_->currentIndex() == currentOutputRow_ &&
            !current_.systemChooses())
            return;
        SoundDeviceSelection selection;
        // Each side records both its row and its displayed name.
        selection.input = {inputs_->currentIndex(), inputs_->currentText().toStdString()};
        selection.output = {outputs_->currentIndex(), outputs_->currentText().toStdString()};
        current_ = selection;
        emit chosen(selection);
        return;
    }
    hide();
    if (current_.systemChooses()) return;
    // Going back to the system choice resets current_ to a default-constructed selection and sends
    // that.
    current_ = {};
    emit chosen(current_);
}

}  // namespace velumi
