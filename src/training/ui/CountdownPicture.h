#pragma once
// The start countdown's pictures (Random and Quiz): a dial with the seconds
// left in its middle.

#include <QPixmap>

namespace velumi {

QPixmap countdownPicture(int seconds, int sizePx);

}  // namespace velumi
