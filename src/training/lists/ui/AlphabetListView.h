#pragma once
// alphabetList: letters, figures, stops, prosigns, local characters and
// shortcuts in five pages of 31 rows. A left click plays the row's character
// (or a shortcut's text); a right click on a local-character or shortcut row
// asks for that entry to be edited.

#include "training/lists/ui/ReferenceListView.h"

#include <QString>

namespace velumi {

class LocalCharacters;
class ShortcutTable;
struct ReferenceListTexts;

class AlphabetListView : public ReferenceListView {
    Q_OBJECT

public:
    explicit AlphabetListView(QWidget* parent = nullptr);

    // All rows from the language texts and the current local characters and
    // shortcuts.
    void build(const ReferenceListTexts& texts, const LocalCharacters& locals, const ShortcutTable& shortcuts);
    // After an edit in the local-character or shortcut panel.
    void refreshLocalRows(const LocalCharacters& locals);
    void refreshShortcutRows(const ShortcutTable& shortcuts);

    // Right and Left arrows: the first row of the next or previous page,
    // shown at the top; nothing on the last or first page.
    void pageRight();
    void pageLeft();

signals:
    // Right click on rows 96..122: the row's character, empty for an empty row.
    void editLocalCharacterRequested(QString character);
    // Right click on rows 128..153: the row's key, empty for an unused row.
    void editShortcutRequested(QString key);

protected:
    std::string clickText(int row) const override;
    bool handlesRightButton() const override { return true; }
    void rightReleased(int row) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    QString rowCharacter(int row) const;
};

}  // namespace velumi
