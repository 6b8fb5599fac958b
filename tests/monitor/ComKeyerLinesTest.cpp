// Which serial status line is which paddle or the key, and the DOT/DASH
// groups keeping clear of each other.

#include "monitor/ComKeyerLines.h"

#include <gtest/gtest.h>

namespace velumi {
namespace {

using Line = ComStatusLine;
using Source = KeySourceChoice;
using Kind = ComLineRole::Kind;

// The call gives DOT on DSR and DASH on CTS. Reverse swaps the two paddles. SingleKey makes only
// the CTS line a straight key, and DSR gets no role. CD has no role at all.
TEST(ComKeyerLines, RoleOfEachLine) {
    struct Case {
        Line line;
        Source source;
        std::optional<Kind> kind;
        PaddleElement paddle;
    };
    // DOT on DSR, DASH on CTS (the defaults); CD unused.
    const Case cases[] = {
        {Line::Cts, Source::DualKeyNormal, Kind::Paddle, PaddleElement::Dash},
        {Line::Dsr, Source::DualKeyNormal, Kind::Paddle, PaddleElement::Dot},
        {Line::Cts, Source::DualKeyReverse, Kind::Paddle, PaddleElement::Dot},
        {Line::Dsr, Source::DualKeyReverse, Kind::Paddle, PaddleElement::Dash},
        {Line::Cts, Source::SingleKey, Kind::StraightKey, PaddleElement::Dot},
        {Line::Dsr, Source::SingleKey, std::nullopt, PaddleElement::Dot},
        {Line::Cd, Source::DualKeyNormal, std::nullopt, PaddleElement::Dot},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << static_cast<int>(c.line) << " " << static_cast<int>(c.source));
        const auto role = comLineRole(c.line, Line::Dsr, Line::Cts, c.source);
        // Stops at the first case whose presence of a role is wrong. The paddle is compared only
        // for Paddle roles.
        ASSERT_EQ(role.has_value(), c.kind.has_value());
        if (!role) continue;
        EXPECT_EQ(role->kind, *c.kind);
        if (role->kind == Kind::Paddle) {
            EXPECT_EQ(role->paddle, c.paddle);
        }
    }
}

// When both arguments name the same line, the other group moves: DSR goes to CTS, CTS goes to DSR,
// and CD goes to CTS for DASH or DSR for DOT. When they differ, the second argument comes back
// unchanged.
TEST(ComKeyerLines, ChoosingOneGroupMovesTheOtherOffItsLine) {
    EXPECT_EQ(dashLineAfterDotChosen(Line::Dsr, Line::Dsr), Line::Cts);
    EXPECT_EQ(dashLineAfterDotChosen(Line::Cts, Line::Cts), Line::Dsr);
    EXPECT_EQ(dashLineAfterDotChosen(Line::Cd, Line::Cd), Line::Cts);
    EXPECT_EQ(dashLineAfterDotChosen(Line::Cd, Line::Dsr), Line::Dsr);
    EXPECT_EQ(dotLineAfterDashChosen(Line::Dsr, Line::Dsr), Line::Cts);
    EXPECT_EQ(dotLineAfterDashChosen(Line::Cts, Line::Cts), Line::Dsr);
    EXPECT_EQ(dotLineAfterDashChosen(Line::Cd, Line::Cd), Line::Dsr);
    EXPECT_EQ(dotLineAfterDashChosen(Line::Cts, Line::Cd), Line::Cd);
}

}  // namespace
}  // namespace velumi
