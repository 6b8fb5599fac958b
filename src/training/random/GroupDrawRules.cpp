/*
 * Byte tests for drawn group characters. A figure means the ASCII digits only, and a letter means
 * lower-case a to z only, so upper-case and other bytes count as "anything else".
 */
#include "training/random/GroupDrawRules.h"

namespace velumi {
namespace {

bool isFigure(unsigned char c) { return c >= '0' && c <= '9'; }
bool isLetter(unsigned char c) { return c >= 'a' && c <= 'z'; }

}  // namespace

bool nonMixedAccepts(unsigned char groupFirst, unsigned char c) {
    if (isFigure(groupFirst)) return isFigure(c);
    if (isLetter(groupFirst)) return isLetter(c);
    return !isFigure(c) && !isLetter(c);
}

bool callsignAccepts(int position, unsigned char groupFirst, unsigned char groupSecond, unsigned char c) {
    if (position == 2) return !(isFigure(groupFirst) && isFigure(c));
    if (position == 3) return !(isLetter(groupSecond) && isLetter(c));
    // From place 4 on only letters pass, whatever came before; a position below 2 accepts
    // anything.
    if (position >= 4) return isLetter(c);
    return true;
}

}  // namespace velumi
