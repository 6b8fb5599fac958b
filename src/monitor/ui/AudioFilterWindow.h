#pragma once
// The audio filter window of the audio decoder.

#include "common/ui/SecondaryWindow.h"

namespace velumi {

class AudioFilterWindow final : public SecondaryWindow {
public:
    explicit AudioFilterWindow(QWidget* mainWindow)
        : SecondaryWindow(mainWindow, "TFormFilter", QStringLiteral("AUDIO FILTER SETTING"), {360, 240}) {}
};

}  // namespace velumi
