#pragma once
// Which drawn characters a group may take after its first one. A rejected
// character is drawn again (at most 1000 draws per character).

namespace velumi {

// Non-mixed groups: after a figure only figures, after a letter a..z only
// such letters, after anything else neither figures nor letters a..z.
bool nonMixedAccepts(unsigned char groupFirst, unsigned char c);

// Callsigns: `position` is the 1-based place in the group (2 or more). Not
// two figures at the start, not two letters at places 2 and 3, letters from
// place 4 on. With 5-character groups of letters and figures this gives
// letter-letter-figure-letter-letter, figure-letter-figure-letter-letter and
// letter-figure-(letter or figure)-letter-letter.
bool callsignAccepts(int position, unsigned char groupFirst, unsigned char groupSecond, unsigned char c);

}  // namespace velumi
