#pragma once
// The moments a disk is made to fill at, given the bytes a change had taken
// after each of its writes with room enough (in increasing order): from its
// first byte, halfway, and at the start of each write after the first.

#include <cstddef>
#include <set>
#include <string>
#include <vector>

#include <QtGlobal>

namespace GuiTest {

inline std::set<qint64> everyWriteFull(const std::vector<qint64> &writes)
{
    std::set<qint64> moments{0, writes.back() / 2};
    for (std::size_t i = 0; i + 1 < writes.size(); ++i)
        moments.insert(writes[i]);
    return moments;
}

// A moment as a failure names it.
inline std::string fullAfter(qint64 room, const std::vector<qint64> &writes)
{
    return "full after " + std::to_string(room) + " of " + std::to_string(writes.back()) + " bytes";
}

} // namespace GuiTest
