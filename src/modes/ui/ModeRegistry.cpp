/*
 * Keeps the mode controllers in the order they were added and maps each mode to the one controller
 * that runs it. adopt fills the owner table before it takes ownership, and owner and workArea look
 * modes up in that table.
 */
#include "modes/ui/ModeRegistry.h"

#include <QtGlobal>

namespace velumi {

void ModeRegistry::adopt(std::unique_ptr<ModeController> controller) {
    for (Mode mode : controller->modes()) {
        ModeController*& owner = owners_[index(mode)];
        // A second controller claiming the same mode stops the program at once, with that mode's
        // radio name in the message.
        if (owner) qFatal("the mode %s has two controllers", modeInfo(mode).radioName);
        owner = controller.get();
    }
    controllers_.push_back(std::move(controller));
}

bool ModeRegistry::anyOf(const std::function<bool(ModeController&)>& step) const {
    for (const auto& controller : controllers_)
        if (step(*controller)) return true;
    return false;
}

QWidget* ModeRegistry::workArea(Mode mode) const {
    const ModeController* controller = owner(mode);
    return controller ? controller->workArea(mode) : nullptr;
}

bool ModeRegistry::complete() const {
    // The lookup goes through workArea, so a controller that returns nullptr for one of its modes
    // also leaves the registry incomplete.
    for (const ModeInfo& info : modeTable())
        if (!workArea(info.mode)) return false;
    return true;
}

}  // namespace velumi
