#pragma once
// The audio decoder's filter window ("AUDIO FILTER SETTING"): centre
// frequency and bandwidth with their up-downs, the activation check box and
// the note on the CTRL+arrow keys. It owns the values (AFCENTER, AFBW,
// AFACTIVE) and its position (FILTERPOS, kept when it closes); the
// monitoring panel's filter button mirrors its check box.

#include "common/ui/SecondaryWindow.h"

class QCheckBox;
class QLineEdit;
class QPushButton;

namespace velumi {

class SettingsStore;
class UpDown;

class AudioFilterWindow final : public SecondaryWindow {
    Q_OBJECT
public:
    static constexpr int kHelpTopic = 30;

    explicit AudioFilterWindow(QWidget* mainWindow);

    void ownSettings(SettingsStore& store);

    int centerHz() const;
    int bandwidthHz() const;
    bool filterActive() const;
    // As the user would: the up-down moves (clamped) and filterChanged()
    // follows when the value changed.
    void setCenterHz(int hz);
    void setBandwidthHz(int hz);
    void stepCenter(int steps);
    void stepBandwidth(int steps);
    void setFilterActive(bool active);

    UpDown& centerUpDown() { return *center_; }
    UpDown& bandwidthUpDown() { return *bandwidth_; }
    QCheckBox& activeBox() { return *active_; }

signals:
    void filterChanged(int centerHz, int bandwidthHz);
    void activeChanged(bool active);
    void helpRequested(int topic);

protected:
    void hideEvent(QHideEvent* event) override;

private:
    QLineEdit* centerEdit_;
    QLineEdit* bandwidthEdit_;
    UpDown* center_;
    UpDown* bandwidth_;
    QCheckBox* active_;
    QPushButton* help_;
    // Top, left of the frame; the window's own until it is first shown.
    QPoint rememberedPosition_{-1, -1};
};

}  // namespace velumi
