#pragma once
// The entry sheet, on which the listener writes what he hears.

#include "common/ui/SecondaryWindow.h"

namespace velumi {

class EntrySheetWindow final : public SecondaryWindow {
public:
    explicit EntrySheetWindow(QWidget* mainWindow)
        : SecondaryWindow(mainWindow, "TFormSaisie", QStringLiteral("Entry sheet"), {480, 360}) {}
};

}  // namespace velumi
