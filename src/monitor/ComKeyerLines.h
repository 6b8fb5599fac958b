#pragma once
// The serial-port keyer: which status line is the dot paddle, the dash paddle
// or the straight key, and how the DOT and DASH choices keep clear of each
// other. Pure rules; the port itself and its line-change events live with
// the port code.

#include <optional>

#include "monitor/PaddleKeyer.h"

namespace velumi {

// Status lines in the order of the DOT and DASH radio groups (item index).
enum class ComStatusLine { Dsr = 0, Cts = 1, Cd = 2 };

// The key-source radio buttons that take a key on the keyer port.
enum class KeySourceChoice { SingleKey, DualKeyNormal, DualKeyReverse };

struct ComLineRole {
    enum class Kind { Paddle, StraightKey } kind;
    PaddleElement paddle = PaddleElement::Dot;  // for Kind::Paddle
};

// What a change of `line` means, or nothing when the line is not in use.
// With Single key only the DASH line is the key.
std::optional<ComLineRole> comLineRole(ComStatusLine line, ComStatusLine dotLine, ComStatusLine dashLine,
                                       KeySourceChoice source);

// The DOT and DASH groups never name the same line: choosing one moves the
// other off it. These give the other group's line after the choice.
ComStatusLine dashLineAfterDotChosen(ComStatusLine dot, ComStatusLine dash);
ComStatusLine dotLineAfterDashChosen(ComStatusLine dash, ComStatusLine dot);

}  // namespace velumi
