#pragma once
// "QRH ?": a picture of how the drift moves the pitch, opened by the drift
// window's help. The pitch climbs by dF per character from F0 up to Fmax,
// turns, falls to Fmin, turns again.

#include <QWidget>

namespace velumi {

class DriftPictureWindow final : public QWidget {
public:
    explicit DriftPictureWindow(QWidget* owner = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};

}  // namespace velumi
