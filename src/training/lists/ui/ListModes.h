#pragma once
// The three list modes (Alphabet, Q Codes, Abbreviations): each shows its
// reference list, whose clicks play its rows. Choosing one puts every other
// mode to rest and gives the keyboard to the text box, from which the arrow
// keys and Enter drive the list.

#include "modes/ui/ModeController.h"

class QAbstractButton;

namespace velumi {

class AbbreviationListView;
class AlphabetListView;
class ListPlayback;
class QCodeListView;

class ListModes final : public ModeController {
public:
    // `replayText` is locked while a Q code, an abbreviation or a message plays.
    ListModes(ModeServices& services, QAbstractButton& replayText);

    AlphabetListView& alphabet() const { return *alphabet_; }
    QCodeListView& qCodes() const { return *qCodes_; }
    AbbreviationListView& abbreviations() const { return *abbreviations_; }
    ListPlayback& playback() const { return *playback_; }

    std::vector<Mode> modes() const override { return {Mode::Alphabet, Mode::CodeQ, Mode::Abbreviations}; }
    QWidget* workArea(Mode mode) const override;
    void modeChosen(Mode mode) override;
    void afterSettingsRead() override;
    void resetControls() override;
    void setSourcesEnabled(bool enabled) override;

private:
    ModeServices& services_;
    AlphabetListView* alphabet_;
    QCodeListView* qCodes_;
    AbbreviationListView* abbreviations_;
    ListPlayback* playback_;
};

}  // namespace velumi
