#pragma once
// The children's display's pictures, painted here at the display's scale:
// a rabbit resting and in three running poses, a friendly Morse key up and
// down, and two alphabet pictures made from the built-in code table (the
// letters; the figures and punctuation), each character with its dots and
// dashes drawn under it. Sizes are given at 100 % and multiplied by
// `scalePercent`.

#include <QPixmap>
#include <QSize>

namespace velumi {

namespace kids {

constexpr QSize kRabbitSize{170, 120};
constexpr QSize kKeySize{170, 90};
constexpr QSize kAlphabetSize{630, 186};

// pose 0: resting; 1..3: the running frames, shown in turn.
QPixmap rabbit(int pose, int scalePercent);
QPixmap key(bool down, int scalePercent);
// which 0: A to Z; 1: figures and punctuation.
QPixmap alphabet(int which, int scalePercent);

// `size` at the scale, truncated as the window's size is.
QSize scaled(QSize size, int scalePercent);

}  // namespace kids

}  // namespace velumi
