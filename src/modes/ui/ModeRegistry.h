#pragma once
// The mode controllers, in registration order, and which one runs each mode
// of the "Choice" group.

#include <array>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "modes/ui/ModeController.h"

namespace velumi {

class ModeRegistry {
public:
    ModeRegistry() = default;
    ModeRegistry(const ModeRegistry&) = delete;
    ModeRegistry& operator=(const ModeRegistry&) = delete;
    // Newest first: a controller may hold references to those registered
    // before it (the monitoring mode to transmit keying), never the reverse.
    ~ModeRegistry() {
        while (!controllers_.empty()) controllers_.pop_back();
    }

    // Registers a controller made with `arguments`; returns it for the
    // registrations that need it. A mode may be run by one controller only.
    template <class Controller, class... Arguments>
    Controller& add(Arguments&&... arguments) {
        auto controller = std::make_unique<Controller>(std::forward<Arguments>(arguments)...);
        Controller& made = *controller;
        adopt(std::move(controller));
        return made;
    }

    // Every controller, in registration order.
    template <class Step>
    void forEach(Step&& step) const {
        for (const auto& controller : controllers_) step(*controller);
    }
    // In registration order until a step returns true; true when one did.
    bool anyOf(const std::function<bool(ModeController&)>& step) const;

    // The controller that runs `mode`; nullptr while no controller has it.
    ModeController* owner(Mode mode) const { return owners_[index(mode)]; }
    QWidget* workArea(Mode mode) const;
    // True once every mode of the "Choice" group has its controller.
    bool complete() const;

private:
    static std::size_t index(Mode mode) { return static_cast<std::size_t>(mode) - 1; }
    void adopt(std::unique_ptr<ModeController> controller);

    std::vector<std::unique_ptr<ModeController>> controllers_;
    std::array<ModeController*, kModeCount> owners_{};
};

}  // namespace velumi
