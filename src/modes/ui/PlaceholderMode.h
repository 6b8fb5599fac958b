#pragma once
// A mode whose feature is not built yet: its work area shows the group's
// title and one quiet line saying so, rather than an empty frame that looks
// broken; it locks with the other play sources and does nothing else. A mode
// that gets built replaces its registration line with its own controller.

#include <QGroupBox>

#include "modes/ui/ModeController.h"

namespace velumi {

class PlaceholderWorkArea final : public QGroupBox {
public:
    PlaceholderWorkArea(const char* objectName, const QString& title, const QString& note, QWidget* parent);
};

class PlaceholderMode final : public ModeController {
public:
    struct Area {
        const char* title;
        const char* note;
        bool locksWithSources;  // disabled while a text is replayed
    };
    PlaceholderMode(ModeServices& services, Mode mode, Area area);

    std::vector<Mode> modes() const override { return {mode_}; }
    QWidget* workArea(Mode) const override { return area_; }
    void setSourcesEnabled(bool enabled) override;

private:
    Mode mode_;
    PlaceholderWorkArea* area_;
    bool locksWithSources_;
};

}  // namespace velumi
