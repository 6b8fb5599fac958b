/*
 * Builds the three list views under the work area's parent, plus one ListPlayback that plays their
 * clicks, then answers the mode controller's calls for them. Here the alphabet gets its rows from
 * the English texts and the current local characters and shortcuts. After each settings read it
 * gets its local and shortcut rows again, while the Q-code list builds its own rows. Clearing
 * selections and enabling or disabling the lists act on all three views together.
 */
#include "training/lists/ui/ListModes.h"

#include "modes/ProgramState.h"
#include "training/lists/ReferenceLists.h"
#include "training/lists/ui/AbbreviationListView.h"
#include "training/lists/ui/AlphabetListView.h"
#include "training/lists/ui/ListPlayback.h"
#include "training/lists/ui/QCodeListView.h"

namespace velumi {

ListModes::ListModes(ModeServices& services, QAbstractButton& replayText)
    : services_(services),
      alphabet_(new AlphabetListView(&services.workAreaParent)),
      qCodes_(new QCodeListView(&services.workAreaParent)),
      abbreviations_(new AbbreviationListView(&services.workAreaParent)),
      playback_(new ListPlayback(services.sequencer, services.modeButton, replayText, alphabet_)) {
    alphabet_->build(englishReferenceLists(), services.state.locals, services.state.shortcuts);
    playback_->connectLists(*alphabet_, *qCodes_, *abbreviations_);
}

QWidget* ListModes::workArea(Mode mode) const {
    switch (mode) {
        case Mode::Alphabet: return alphabet_;
        case Mode::CodeQ: return qCodes_;
        case Mode::Abbreviations: return abbreviations_;
        default: return nullptr;
    }
}

void ListModes::modeChosen(Mode mode) { services_.restOtherModes(mode, *this); }

// The local-character and shortcut rows follow the settings.
void ListModes::afterSettingsRead() {
    alphabet_->refreshLocalRows(services_.state.locals);
    alphabet_->refreshShortcutRows(services_.state.shortcuts);
}

void ListModes::resetControls() {
    // The casts give the braced list one element type; the three view pointer types alone could
    // not be deduced as one.
    for (ReferenceListView* list : {static_cast<ReferenceListView*>(alphabet_), static_cast<ReferenceListView*>(qCodes_),
                                    static_cast<ReferenceListView*>(abbreviations_)})
        list->clearSelection();
}

// Enabled again, the controls a list click locked come back first.
void ListModes::setSourcesEnabled(bool enabled) {
    if (enabled) playback_->unlockControls();
    for (QWidget* list : {static_cast<QWidget*>(alphabet_), static_cast<QWidget*>(qCodes_),
                          static_cast<QWidget*>(abbreviations_)})
        list->setEnabled(enabled);
}

}  // namespace velumi
