/*
 * Paints the children's display pictures into pixmaps at a given display scale: a rabbit in four
 * poses, a straight key up or down, and two alphabet charts with each character's Morse code drawn
 * under it. Each picture is drawn in its 100 % coordinates on a Canvas whose painter is scaled, so
 * the drawing code never deals with the scale. The rabbit poses are data for one drawRabbit
 * routine, which layers shadow, legs, tail, body, ears and head in that order.
 */
#include "monitor/ui/KidsPictures.h"

#include <QFont>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include <string>
#include <string_view>
#include <vector>

#include "morse/MorseTables.h"

namespace velumi::kids {

namespace {

// Colours shared by the rabbit drawing and the picture backgrounds.
const QColor kFur(0xc9, 0xae, 0x94);
const QColor kFurShade(0xa8, 0x8a, 0x70);
const QColor kOutline(0x5c, 0x46, 0x36);
const QColor kPink(0xf4, 0xa6, 0xb8);
const QColor kSky(0xe8, 0xf4, 0xfc);
const QColor kGrass(0x9c, 0xd0, 0x7c);

// A picture of `size` (at 100 %) to paint in 100 % coordinates.
struct Canvas {
    QPixmap pixmap;
    QPainter painter;
    // pixmap is declared before painter, so it exists when begin() is called on it. The size comes
    // from scaled() and the painter's matching scale maps 100 % coordinates onto those pixels.
    Canvas(QSize size, int scalePercent) : pixmap(scaled(size, scalePercent)) {
        // Transparent first, so the corners outside the rounded backgrounds stay see-through.
        pixmap.fill(Qt::transparent);
        painter.begin(&pixmap);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::TextAntialiasing);
        painter.scale(scalePercent / 100.0, scalePercent / 100.0);
    }
    QPixmap take() {
        // Painting is ended before the pixmap is handed out, so the caller gets it with no painter
        // still open on it.
        painter.end();
        return pixmap;
    }
};

void ellipse(QPainter& p, QPointF centre, qreal rx, qreal ry, qreal angleDeg, const QColor& fill,
             const QColor& line = kOutline, qreal width = 1.6) {
    // The rotation is about the ellipse's own centre, and save/restore leave the caller's pen,
    // brush and transform as they were. A transparent line colour means no outline.
    p.save();
    p.translate(centre);
    p.rotate(angleDeg);
    p.setPen(line == Qt::transparent ? QPen(Qt::NoPen) : QPen(line, width));
    p.setBrush(fill);
    p.drawEllipse(QPointF(0, 0), rx, ry);
    p.restore();
}

void background(QPainter& p, QSize size) {
    // A vertical sky gradient over the whole picture, with a 14-unit grass strip along the bottom.
    QLinearGradient sky(0, 0, 0, size.height());
    sky.setColorAt(0, kSky);
    sky.setColorAt(1, QColor(0xfb, 0xfd, 0xff));
    p.setPen(Qt::NoPen);
    p.setBrush(sky);
    p.drawRoundedRect(QRectF(0, 0, size.width(), size.height()), 10, 10);
    p.setBrush(kGrass);
    p.drawRoundedRect(QRectF(0, size.height() - 14, size.width(), 14), 6, 6);
}

// One rabbit facing right. The body is an ellipse turned by `tilt`; the head
// sits at its front, the ears lie back by `earsBack` degrees; the legs are
// given in picture coordinates.
struct Leg {
    QPointF at;
    qreal rx, ry, angle;
};
struct Pose {
    QPointF body;
    qreal bodyRx, bodyRy, tilt;
    QPointF head;
    qreal earsBack;
    std::vector<Leg> legs;
    bool motionLines;
};

// Later shapes cover earlier ones, so the order of the calls below is the layering.
void drawRabbit(QPainter& p, const Pose& pose) {
    if (pose.motionLines) {
        p.setPen(QPen(QColor(0x8a, 0xa8, 0xc0), 2.4, Qt::SolidLine, Qt::RoundCap));
        for (int i = 0; i < 3; ++i) {
            // Three strokes at the body's height minus 14, at it, and plus 14. The middle one is
            // shifted 6 right, spanning 12..34 against 6..28.
            const qreal y = pose.body.y() - 14 + 14 * i;
            p.drawLine(QPointF(6 + 6 * (i % 2), y), QPointF(28 + 6 * (i % 2), y));
        }
    }
    // Shadow on the grass.
    ellipse(p, QPointF(pose.body.x() + 8, 110), 46, 4, 0, QColor(0, 0, 0, 40), Qt::transparent);
    // Far legs first, then the body over them.
    for (const Leg& leg : pose.legs) ellipse(p, leg.at, leg.rx, leg.ry, leg.angle, kFurShade);
    // For the resting pose, body (70, 80) and bodyRx 32 put the tail at (42, 76), near the back
    // end. It is drawn before the body, which then covers half of it.
    ellipse(p, pose.body - QPointF(pose.bodyRx - 4, 4), 10, 10, 0, Qt::white, QColor(0x9a, 0x9a, 0x9a));  // tail
    ellipse(p, pose.body, pose.bodyRx, pose.bodyRy, pose.tilt, kFur);
    // Ears: long, with pink insides, tilted back.
    for (int i = 0; i < 2; ++i) {
        // Ear bases sit at the head plus (-4, -14) and (5, -14). Each ear is drawn 17 units above
        // its base and rotated about it, so a negative angle leans it back. Resting (earsBack 8)
        // gives -8 and 2 degrees; in the air (65) gives -65 and -55.
        const QPointF base = pose.head + QPointF(-4 + 9 * i, -14);
        const qreal angle = -pose.earsBack + 10 * i;
        p.save();
        p.translate(base);
        p.rotate(angle);
        ellipse(p, QPointF(0, -17), 7, 18, 0, kFur);
        ellipse(p, QPointF(0, -16), 3.4, 12.5, 0, kPink, Qt::transparent);
        p.restore();
    }
    // The head goes over the ears, hiding their bases.
    ellipse(p, pose.head, 21, 19, 0, kFur);
    ellipse(p, pose.head + QPointF(6, 8), 6, 4, 0, QColor(0xf7, 0xc4, 0xcf), Qt::transparent);  // cheek
    ellipse(p, pose.head + QPointF(8, -4), 3.6, 4.2, 0, QColor(0x2a, 0x1e, 0x16), Qt::transparent);  // eye
    ellipse(p, pose.head + QPointF(9.2, -5.6), 1.2, 1.2, 0, Qt::white, Qt::transparent);
    ellipse(p, pose.head + QPointF(20, 3), 3, 2.4, 0, kPink, QColor(0xc0, 0x60, 0x78), 1);  // nose
    p.setPen(QPen(kOutline, 1));
    // Three whiskers fan out from the nose to y offsets 1, 6 and 11.
    for (int i = -1; i <= 1; ++i)
        p.drawLine(pose.head + QPointF(19, 6), pose.head + QPointF(33, 6 + 5 * i));
}

}  // namespace

// Integer arithmetic truncates: 171 at 125 % gives 213.
QSize scaled(QSize size, int scalePercent) {
    return {size.width() * scalePercent / 100, size.height() * scalePercent / 100};
}

QPixmap rabbit(int pose, int scalePercent) {
    Canvas canvas(kRabbitSize, scalePercent);
    QPainter& p = canvas.painter;
    background(p, kRabbitSize);
    // Pose 0, and any value other than 1 to 3, draws the resting rabbit. The fields follow Pose's
    // order: body, radii, tilt, head, earsBack, legs, motion lines.
    switch (pose) {
    case 1:  // stretched: front legs reach forward, hind legs push back
        drawRabbit(p, {QPointF(84, 78), 38, 19, -6, QPointF(124, 58), 55,
                       {{QPointF(46, 96), 17, 6, 25}, {QPointF(122, 92), 13, 5, -35}, {QPointF(54, 98), 16, 5, 15},
                        {QPointF(116, 96), 12, 5, -25}},
                       true});
        break;
    case 2:  // gathered: the legs under the body, ready to jump
        drawRabbit(p, {QPointF(82, 80), 31, 23, 4, QPointF(114, 64), 45,
                       {{QPointF(76, 102), 18, 6, -8}, {QPointF(98, 102), 10, 5, 10}},
                       true});
        break;
    case 3:  // in the air
        drawRabbit(p, {QPointF(84, 70), 38, 18, -14, QPointF(124, 48), 65,
                       {{QPointF(44, 84), 18, 5, 35}, {QPointF(124, 80), 13, 5, -50}},
                       true});
        break;
    default:  // resting: sitting up, ears up
        drawRabbit(p, {QPointF(70, 80), 32, 26, -8, QPointF(106, 56), 8,
                       {{QPointF(64, 104), 21, 6, 0}, {QPointF(96, 104), 9, 5, 0}},
                       false});
        break;
    }
    return canvas.take();
}

QPixmap key(bool down, int scalePercent) {
    Canvas canvas(kKeySize, scalePercent);
    QPainter& p = canvas.painter;
    p.setPen(Qt::NoPen);
    p.setBrush(down ? QColor(0xff, 0xf1, 0xc9) : QColor(0xf2, 0xf2, 0xf6));
    p.drawRoundedRect(QRectF(0, 0, kKeySize.width(), kKeySize.height()), 10, 10);
    p.setPen(QPen(QColor(0x3a, 0x2a, 0x1e), 2));
    p.setBrush(QColor(0x8b, 0x5a, 0x2b));
    p.drawRoundedRect(QRectF(18, 66, 134, 16), 5, 5);  // base
    p.setBrush(QColor(0xe0, 0xb0, 0x30));
    p.drawRect(QRectF(126, 46, 12, 20));  // pivot
    // The knob is drawn 14 units lower when the key is down, and the lever runs from the pivot to
    // just below it.
    const qreal knobY = down ? 54 : 40;
    p.setPen(QPen(QColor(0x9a, 0x9a, 0xa6), 6, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(132, 48), QPointF(48, knobY + 6));  // lever
    p.setPen(QPen(QColor(0x20, 0x20, 0x20), 2));
    p.setBrush(down ? QColor(0xe0, 0x30, 0x30) : QColor(0x30, 0x60, 0xd0));
    p.drawEllipse(QPointF(40, knobY), 17, 10);  // knob
    // The spark is three strokes above the knob, at x offsets -14, 0 and 14.
    if (down) {  // a spark: the key sounds
        p.setPen(QPen(QColor(0xf0, 0x90, 0x00), 2.4, Qt::SolidLine, Qt::RoundCap));
        for (int i = -1; i <= 1; ++i) p.drawLine(QPointF(40 + 14 * i, 22), QPointF(40 + 20 * i, 12));
    }
    QFont font = p.font();
    font.setPixelSize(14);
    font.setBold(true);
    p.setFont(font);
    p.setPen(QColor(0x30, 0x30, 0x40));
    p.drawText(QRectF(70, 4, 96, 20), Qt::AlignRight | Qt::AlignVCenter, down ? QStringLiteral("beep!") : QStringLiteral("key"));
    return canvas.take();
}

QPixmap alphabet(int which, int scalePercent) {
    Canvas canvas(kAlphabetSize, scalePercent);
    QPainter& p = canvas.painter;
    std::string characters;
    int columns = 9;
    // 0 gives A-Z in 9 columns. Any other value gives the listed figures and punctuation in 8
    // columns, keeping only those the built-in table has a code for.
    if (which == 0) {
        for (char c = 'A'; c <= 'Z'; ++c) characters += c;
    } else {
        columns = 8;
        for (char c : std::string_view("1234567890.,?/=+-'():;\"@"))
            if (BuiltInMorseTable::hasCode(static_cast<unsigned char>(c))) characters += c;
    }
    // Rounded up: 26 letters over 9 columns gives 3 rows of 9, 9 and 8.
    const int rows = static_cast<int>((characters.size() + columns - 1) / columns);
    const qreal cellW = static_cast<qreal>(kAlphabetSize.width()) / columns;
    const qreal cellH = static_cast<qreal>(kAlphabetSize.height()) / rows;
    // A soft colour per row, so that a child finds a row again.
    const QColor rowColours[] = {QColor(0xff, 0xe3, 0xe3), QColor(0xe3, 0xf4, 0xff), QColor(0xe6, 0xfa, 0xe0),
                                 QColor(0xfb, 0xf1, 0xd8)};
    QFont font = p.font();
    // The character takes the top 52 % of the cell and its code sits at 74 % down, so a font of 42
    // % of the cell height leaves room for both.
    font.setPixelSize(static_cast<int>(cellH * 0.42));
    font.setBold(true);
    p.setFont(font);
    for (std::size_t i = 0; i < characters.size(); ++i) {
        const int row = static_cast<int>(i) / columns;
        const int column = static_cast<int>(i) % columns;
        const QRectF cell(column * cellW + 2, row * cellH + 2, cellW - 4, cellH - 4);
        p.setPen(QPen(QColor(0xb8, 0xb8, 0xc8), 1));
        // Row colours repeat every four rows.
        p.setBrush(rowColours[row % 4]);
        p.drawRoundedRect(cell, 7, 7);
        p.setPen(QColor(0x22, 0x22, 0x44));
        p.drawText(QRectF(cell.left(), cell.top() + 1, cell.width(), cell.height() * 0.52), Qt::AlignCenter,
                   QString(QChar(characters[i])));
        // The code: a dot is one unit, a dash three, one unit between them;
        // as large as fits the cell.
        const std::string_view code = BuiltInMorseTable::code(static_cast<unsigned char>(characters[i]));
        // Starting at -1 drops the gap after the last element: ".-" counts -1 + 2 + 4 = 5 units.
        qreal units = -1;
        for (char e : code) units += (e == '-' ? 3 : 1) + 1;
        // Capped at 6, otherwise as wide as the cell's width less 8 allows.
        const qreal unit = std::min<qreal>(6, (cell.width() - 8) / units);
        // Thick enough to see, thin enough that the gaps stay open.
        const qreal height = std::max<qreal>(3, std::min(unit * 1.3, unit + 1));
        // The left edge is set so the whole code is centred in the cell.
        qreal x = cell.center().x() - units * unit / 2;
        const qreal y = cell.top() + cell.height() * 0.74;
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0x20, 0x30, 0x80));
        for (char e : code) {
            if (e == '-') {
                p.drawRoundedRect(QRectF(x, y - height / 2, 3 * unit, height), height / 2, height / 2);
                // A dash is 3 units long, plus 1 unit of gap.
                x += 4 * unit;
            } else {
                // A dot is centred in its 1-unit slot and followed by 1 unit of gap, so it moves 2
                // units.
                p.drawEllipse(QPointF(x + unit / 2, y), height / 2, height / 2);
                x += 2 * unit;
            }
        }
    }
    return canvas.take();
}

}  // namespace velumi::kids
