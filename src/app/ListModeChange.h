#pragma once
// What choosing one of the three list modes (Alphabet, Q Codes,
// Abbreviations) does besides showing its list: it puts every other mode's
// running business to rest (sidetone, quiz timer, transmitter, windows that
// belong to other modes) and gives the keyboard to the text box, from which
// the arrow keys and Enter drive the list.
//
// Steps that belong to features not built yet are named functions that do
// nothing; they keep their place in the order.

namespace velumi {

class MainWindow;
enum class Mode;

class ListModeChange {
public:
    explicit ListModeChange(MainWindow& form) : form_(form) {}

    // Runs after the mode's work area is shown; other modes are left alone.
    void modeChosen(Mode mode);

private:
    void stopSidetone();
    void resetFileButtons();
    void stopQuizAnswerTimer();
    void hideOtherModes();
    void cancelLessonImport();
    void resetPlaybackState();
    void resetChildrensDisplay();
    void releaseTransmitter();
    void restoreWindowsAndMenus();
    void focusTextBox();

    MainWindow& form_;
};

}  // namespace velumi
