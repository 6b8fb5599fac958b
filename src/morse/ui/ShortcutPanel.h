#pragma once
// shortcutPanel: create, modify and delete shortcuts, single characters
// that stand for a text of up to 36 characters. The rules live in
// ShortcutTable; this panel shows its decisions, asks the confirmation and
// beeps on refusals.

#include "morse/EditFields.h"
#include "morse/ui/PanelFields.h"

#include <QFrame>
#include <QString>

#include <memory>

class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace velumi {

class CharacterPool;
class ShortcutTable;
struct ShortcutKeyDecision;

class ShortcutPanel : public QFrame {
    Q_OBJECT

public:
    ShortcutPanel(ShortcutTable& shortcuts, const CharacterPool& pool, QWidget* parent = nullptr);
    ~ShortcutPanel() override;

    // Shows the panel with `key` (when not empty) in the key field, the full
    // notice when no slot is free, and the focus in the key field.
    void open(const QString& key = {});
    // Exit: clears the fields, unticks the radio buttons and hides the panel.
    void exit();

signals:
    // A shortcut was created, modified or deleted: the alphabet list shows
    // the shortcut rows again.
    void shortcutsChanged();
    // The panel was closed with Exit.
    void closed();

private:
    void buildControls();
    void connectControls();

    void keyChanged();
    void applyDecision(const ShortcutKeyDecision& decision);
    void textEdited();
    void enterClicked();

    unsigned char currentKey() const;
    bool confirmBuiltInOverride();
    void createShortcut(unsigned char key, const std::string& text);
    void modifyShortcut(unsigned char key, const std::string& text);
    void deleteShortcut(unsigned char key);
    void resetPanel();
    bool fullNoticeShown() const;
    void showFullNotice();

    ShortcutTable& shortcuts_;
    const CharacterPool& pool_;

    QLineEdit* editKey_ = nullptr;
    QLineEdit* editText_ = nullptr;
    QRadioButton* radioCreate_ = nullptr;
    QRadioButton* radioDelete_ = nullptr;
    QRadioButton* radioModify_ = nullptr;
    QPushButton* buttonEnter_ = nullptr;
    QPushButton* buttonExit_ = nullptr;
    QLabel* labelFull_ = nullptr;
    QLabel* labelWarning_ = nullptr;
    std::unique_ptr<EditModeButtons> modes_;
};

}  // namespace velumi
