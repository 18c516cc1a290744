#pragma once
// The voices of a conversion built ahead on other threads (sf2_ahead.cpp):
// their effects recorded and performed by the calling thread in the bank's
// order, their wave files written ahead under names of their own.

#include "importers/sf2_convert.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

namespace Importers {

class sf2_Workers;

namespace Sf2Conversion {

class PreparedWaves;
struct Built;
struct TextRoom;

// The voices built ahead on other threads, when there are some: the
// workers go first (and last) of what they read.
class Ahead {
public:
    // Starts the workers; none (active() false) on one thread, with one
    // preset, or where a build ahead could not meet what the calling thread
    // would.
    Ahead(sf2_Context &c, unsigned threads);
    ~Ahead();
    bool active() const { return workers_ != nullptr; }
    // A skipped preset's build dropped.
    void skip(std::size_t i);
    // The preset's voice taken from its build ahead (see takeBuilt).
    int take(sf2_Context &c, std::size_t i, std::uint32_t index);

private:
    // The build of preset i let go of, its text's room kept for another.
    void recycle(std::size_t i);

    std::unique_ptr<PreparedWaves> prepared_;
    std::vector<std::unique_ptr<Built>> built_;
    std::mutex spareMutex_;
    std::vector<std::unique_ptr<sf2_Bank>> spare_;
    // The rooms of voices taken (see recycle), at most mostRooms_.
    std::vector<TextRoom> rooms_;
    std::size_t mostRooms_ = 0;
    // Last: its threads end before what they use goes.
    std::unique_ptr<sf2_Workers> workers_;
};

}  // namespace Sf2Conversion
}  // namespace Importers
