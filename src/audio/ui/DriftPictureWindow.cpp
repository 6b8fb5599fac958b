/*
 * Draws a fixed picture of pitch against characters. Nothing is read from the synthesizer, so
 * every level and step is a pixel constant. The constructor makes a white tool window of fixed
 * size, and paintEvent redraws the axes, three dashed reference lines and the zigzag path on each
 * repaint.
 */
#include "audio/ui/DriftPictureWindow.h"

#include <QPainter>
#include <QPainterPath>

namespace velumi {

DriftPictureWindow::DriftPictureWindow(QWidget* owner) : QWidget(owner, Qt::Tool) {
    setObjectName(QStringLiteral("TFormDriftBMP"));
    setWindowTitle(QStringLiteral("QRH ?"));
    setFixedSize(420, 260);
    setAutoFillBackground(true);
    QPalette white = palette();
    white.setColor(QPalette::Window, Qt::white);
    setPalette(white);
}

// Frequency upwards, characters to the right: one step of dF per character.
void DriftPictureWindow::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // With the fixed 420 by 260 size, bottom is 220, so Fmax sits at y 40, Fmin at 210 and F0 at
    // 145, below the middle. A smaller y is a higher pitch.
    const int left = 70, right = width() - 20, top = 30, bottom = height() - 40;
    const int fmaxY = top + 10, fminY = bottom - 10, f0Y = (top + bottom) / 2 + 20;

    p.setPen(QPen(Qt::black, 1));
    p.drawLine(left, top - 10, left, bottom + 10);         // frequency axis
    p.drawLine(left, bottom + 10, right, bottom + 10);     // characters
    p.drawText(left + 6, top - 14, QStringLiteral("Hz"));
    p.drawText(right - 80, bottom + 28, QStringLiteral("characters"));

    p.setPen(QPen(Qt::darkGray, 1, Qt::DashLine));
    for (const auto& [y, text] : {std::pair{fmaxY, "Fmax"}, std::pair{f0Y, "F0"}, std::pair{fminY, "Fmin"}}) {
        p.drawLine(left, y, right, y);
        p.drawText(10, y + 5, QLatin1String(text));
    }

    // The staircase: dF per character from F0 to Fmax, down to Fmin, up again.
    const int stepX = 14, stepY = 12;
    QPainterPath path({double(left), double(f0Y)});
    int x = left, y = f0Y, direction = -1;
    // A step is drawn only when its whole 14-pixel run fits before right, so the path can stop
    // short of the end of the axis.
    while (x + stepX <= right) {
        path.lineTo(x + stepX, y);
        x += stepX;
        int next = y + direction * stepY;
        // From F0 at 145 the line rises 12 pixels a step. The ninth step would reach 37, so it is
        // clamped to Fmax at 40, and the direction turns downwards.
        if (next <= fmaxY) next = fmaxY, direction = 1;
        else if (next >= fminY) next = fminY, direction = -1;
        path.lineTo(x, next);
        y = next;
    }
    p.setPen(QPen(QColor(0, 90, 200), 2));
    p.drawPath(path);

    p.setPen(Qt::black);
    p.drawText(left + 6, f0Y + 18, QStringLiteral("each step: dF per character"));
}

}  // namespace velumi
