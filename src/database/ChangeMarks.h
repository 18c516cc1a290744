#pragma once
// Marks of change. Every change of what a store holds (a row of a pack's
// index, an item's content) takes the next number of one sequence shared by
// the whole process, so that a mark a reader noted differs from every later
// one, whichever object made it: a reader that finds the same mark again
// knows that nothing changed in between, by any path.

#include "foundation/store/Tag.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace Database {

// The next number of the process's sequence; never 0.
std::uint64_t nextChangeMark();

// A store that keeps marks of change (0 answers "no mark kept": the reader
// looks for itself).
class IChangeMarks {
public:
    virtual ~IChangeMarks() = default;
    // The mark of the last change of any row of the pack's index (its items'
    // tags, items added or removed) or of any item's content.
    virtual std::uint64_t changeMark(const KeyType &pack) const = 0;
    // The mark of the last commit of the item's content since its pack was
    // opened; 0 when there was none.
    virtual std::uint64_t contentMark(const KeyType &item) const = 0;

    // Where the rows of a pack's index stand: how many there are, and the
    // mark of the last time a row was taken out or the rows were read again
    // (0: none kept). While that mark stays, rows were only changed in place
    // or added at the end, so that the items beyond the first `rows` are
    // the ones added since.
    struct Rows {
        std::uint64_t layout = 0;
        std::size_t rows = 0;
    };
    virtual Rows rowsMark(const KeyType &pack) const = 0;
    // The keys of the pack's items whose rows come after its first `rows`,
    // in their order, as the pack lists its items.
    virtual std::vector<KeyType> *childsAfter(const KeyType &pack, std::size_t rows,
                                              std::vector<KeyType> *out) const = 0;
};

} // namespace Database
