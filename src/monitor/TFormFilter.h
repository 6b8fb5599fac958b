#pragma once
// The audio filter window of the audio decoder.

#include "display/SecondaryWindow.h"

namespace velumi {

class TFormFilter final : public SecondaryWindow {
public:
    explicit TFormFilter(QWidget* mainWindow)
        : SecondaryWindow(mainWindow, "TFormFilter", QStringLiteral("AUDIO FILTER SETTING"), {360, 240}) {}
};

}  // namespace velumi
