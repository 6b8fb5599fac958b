/*
 * Draws one countdown frame into a square transparent pixmap. The frame is a light disc with a
 * dark blue 4 px ring, and the seconds are written in bold in its middle at half the picture's
 * size in pixels.
 */
#include "training/ui/CountdownPicture.h"

#include <QFont>
#include <QPainter>
#include <QPen>

namespace velumi {

QPixmap countdownPicture(int seconds, int sizePx) {
    QPixmap picture(sizePx, sizePx);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(0x20, 0x40, 0x80), 4));
    painter.setBrush(QColor(0xf0, 0xf4, 0xff));
    // The 4 px pen straddles the outline, so the 4 px inset keeps it inside the pixmap. For sizePx
    // 64 the circle spans 4 to 60.
    painter.drawEllipse(QRectF(4, 4, sizePx - 8, sizePx - 8));
    QFont font = painter.font();
    font.setPixelSize(sizePx / 2);
    font.setBold(true);
    painter.setFont(font);
    painter.drawText(picture.rect(), Qt::AlignCenter, QString::number(seconds));
    return picture;
}

}  // namespace velumi
