#pragma once
// localCharacterPanel: create, modify and delete the user's own characters
// (accented letters and the like) with a Morse code of their choosing. The
// rules live in LocalCharacters; this panel shows its decisions, asks the
// confirmation, beeps on refusals and flashes the "standard characters"
// warning.

#include "morse/EditFields.h"
#include "morse/ui/PanelFields.h"

#include <QFrame>
#include <QString>
#include <QTimer>

#include <memory>

class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace velumi {

class LocalCharacters;
class ShortcutTable;
struct LocalCharacterDecision;
struct LocalCharacterFields;

class LocalCharacterPanel : public QFrame {
    Q_OBJECT

public:
    LocalCharacterPanel(LocalCharacters& locals, const ShortcutTable& shortcuts, QWidget* parent = nullptr);
    ~LocalCharacterPanel() override;

    // Shows the panel with `character` (when not empty) in the character
    // field, the full notice when 26 characters exist, and the focus in the
    // character field. The main window first closes its other panels.
    void open(const QString& character = {});
    // Exit: clears the fields, unticks the radio buttons and hides the panel.
    void exit();

    bool warningFlashing() const { return flashTimer_.isActive(); }

signals:
    // A local character was created, modified or deleted: the alphabet list
    // shows the local rows again. The tables and the pool are already updated.
    void tablesChanged();
    // The panel was closed with Exit; the main window puts the focus back and
    // enables the quiz Play button.
    void closed();

private:
    void buildControls();
    void connectControls();

    void characterChanged();
    void applyDecision(const LocalCharacterDecision& decision);
    void codeEdited();
    void commentEdited();
    void enterClicked();

    LocalCharacterFields currentFields() const;
    bool confirmBuiltInOverride();
    void createCharacter(const LocalCharacterFields& fields);
    void modifyCharacter(const LocalCharacterFields& fields);
    void deleteCharacter(unsigned char character);
    void clearFields();
    void showFullNotice();

    void flashWarning();
    void nextFlashPhase();
    void setWarningRed(bool red);

    LocalCharacters& locals_;
    const ShortcutTable& shortcuts_;

    QLineEdit* editCharacter_ = nullptr;
    QLineEdit* editCode_ = nullptr;
    QLineEdit* editComment_ = nullptr;
    QRadioButton* radioCreate_ = nullptr;
    QRadioButton* radioDelete_ = nullptr;
    QRadioButton* radioModify_ = nullptr;
    QPushButton* buttonEnter_ = nullptr;
    QPushButton* buttonExit_ = nullptr;
    QLabel* labelFull_ = nullptr;
    QLabel* labelWarning_ = nullptr;
    std::unique_ptr<EditModeButtons> modes_;

    QTimer flashTimer_;
    int flashPhase_ = 0;
};

}  // namespace velumi
