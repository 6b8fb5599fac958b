/*
 * Decides what a change on a serial status line means for the chosen key source, and moves the DOT
 * or DASH line off the line just picked for the other group. These are pure functions with no
 * state. The caller passes in the current DOT and DASH lines.
 */
#include "monitor/ComKeyerLines.h"

namespace velumi {

std::optional<ComLineRole> comLineRole(ComStatusLine line, ComStatusLine dotLine, ComStatusLine dashLine,
                                       KeySourceChoice source) {
    using Kind = ComLineRole::Kind;
    if (source == KeySourceChoice::SingleKey) {
        if (line == dashLine) return ComLineRole{Kind::StraightKey};
        return std::nullopt;
    }
    const bool reversed = source == KeySourceChoice::DualKeyReverse;
    // Reverse swaps the roles, so the DASH line then keys dots and the DOT line keys dashes.
    if (line == dashLine) return ComLineRole{Kind::Paddle, reversed ? PaddleElement::Dot : PaddleElement::Dash};
    if (line == dotLine) return ComLineRole{Kind::Paddle, reversed ? PaddleElement::Dash : PaddleElement::Dot};
    return std::nullopt;
}

ComStatusLine dashLineAfterDotChosen(ComStatusLine dot, ComStatusLine dash) {
    if (dot != dash) return dash;
    // When both groups name the same line, Dsr and Cts trade places and Cd moves to Cts; e.g. dot
    // Cd with dash Cd gives dash Cts.
    switch (dot) {
        case ComStatusLine::Dsr: return ComStatusLine::Cts;
        case ComStatusLine::Cts: return ComStatusLine::Dsr;
        case ComStatusLine::Cd: return ComStatusLine::Cts;
    }
    return dash;
}

ComStatusLine dotLineAfterDashChosen(ComStatusLine dash, ComStatusLine dot) {
    if (dash != dot) return dot;
    switch (dash) {
        case ComStatusLine::Dsr: return ComStatusLine::Cts;
        case ComStatusLine::Cts: return ComStatusLine::Dsr;
        case ComStatusLine::Cd: return ComStatusLine::Dsr;
    }
    return dot;
}

}  // namespace velumi
