#pragma once
// Where the quiz draws its characters from: a working copy of the pool
// selection, taken at every PLAY.
//
// Without equal occurrence the copy stays full and every draw is uniform over
// the selection (a character chosen twice in a chosen set is drawn twice as
// often). With equal occurrence each draw takes its character out of the
// bag, so every character of the selection is drawn once before any is drawn
// again; the empty bag fills itself anew. The bag holds the whole selection
// (70 characters at most for the fixed selections, more only with "All" and
// many local characters).

#include <vector>

#include "morse/CharacterPool.h"
#include "training/random/RandomSource.h"

namespace velumi {

class QuizCharacterBag {
public:
    // The bag becomes the pool's active selection, in pool order.
    void fill(const CharacterPool& pool);
    // Characters left for equal-occurrence draws.
    int count() const { return static_cast<int>(bag_.size()); }
    const std::vector<unsigned char>& contents() const { return bag_; }

    // One character; 0 when the selection is empty. `pool` refills the bag
    // when an equal-occurrence cycle is complete.
    unsigned char draw(bool equalOccurrence, RandomSource& random, const CharacterPool& pool);

private:
    std::vector<unsigned char> full_;  // the selection as filled, for the plain draw
    std::vector<unsigned char> bag_;   // what the equal-occurrence cycle has left
};

}  // namespace velumi
