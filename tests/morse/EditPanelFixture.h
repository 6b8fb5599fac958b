#pragma once
// The models the two editing panels change, both panels, and an alphabet list
// wired to them the way the main window wires them.

#include "common/ui/Beep.h"
#include "common/ui/MessageDialog.h"
#include "morse/Cp1252.h"
#include "morse/ui/LocalCharacterPanel.h"
#include "morse/LocalCharacters.h"
#include "morse/MorseTables.h"
#include "morse/ui/ShortcutPanel.h"
#include "morse/Shortcuts.h"
#include "support/WidgetActions.h"
#include "training/lists/ui/AlphabetListView.h"
#include "morse/CharacterPool.h"
#include "training/lists/ReferenceLists.h"

#include <QLabel>
#include <QRadioButton>
#include <QSignalSpy>
#include <gtest/gtest.h>

namespace velumi::testing {

// A one-character string from a Windows-1252 byte, as the user types it.
inline QString typed(unsigned char cp1252) {
    return QString::fromStdString(cp1252ToUtf8(std::string(1, static_cast<char>(cp1252))));
}

class EditPanelFixture : public ::testing::Test {
protected:
    void SetUp() override {
        MessageDialog::takeShownTexts();
        list.build(englishReferenceLists(), locals, shortcuts);
        QObject::connect(&localPanel, &LocalCharacterPanel::tablesChanged, &list,
                         [this] { list.refreshLocalRows(locals); });
        QObject::connect(&shortcutPanel, &ShortcutPanel::shortcutsChanged, &list,
                         [this] { list.refreshShortcutRows(shortcuts); });
        beepsAtStart = beepCount();
    }

    int beeps() const { return beepCount() - beepsAtStart; }
    QString row(int r) const { return list.item(r)->text(); }

    template <class T = QWidget>
    T& local(const char* name) { return *control<T>(localPanel, name); }
    template <class T = QWidget>
    T& shortcut(const char* name) { return *control<T>(shortcutPanel, name); }

    MorseTable table;
    CharacterPool pool;
    ShortcutTable shortcuts;
    LocalCharacters locals{table, pool};
    AlphabetListView list;
    LocalCharacterPanel localPanel{locals, shortcuts};
    ShortcutPanel shortcutPanel{shortcuts, pool};
    int beepsAtStart = 0;
};

}  // namespace velumi::testing
