#pragma once
// The pack compiler's records: the header numbers of an installation, the
// wave sizes of one wave area and their fit tests, and the tags and
// exception of the installation-file build.

#include "Application/IO/Chunk.h"
#include "Application/Target/Proxy.h"
#include "Application/Target/Spec.h"

#include <cstdint>

namespace Application {

// The compiler of one install target: what it hands to the installation
// file, and the sizes the installation takes on the instrument.
class PackCompiler {
public:
    // The three wave sizes of one wave area, in units of 1,024 bytes.
    struct VoiceWaveSizes {
        std::uint64_t toAdd = 0;            // selected, not on the instrument yet
        std::uint64_t installedUsed = 0;    // on the instrument, still selected
        std::uint64_t installedUnused = 0;  // on the instrument, no longer selected

        // The area cannot hold what the selection keeps.
        bool over(std::uint64_t capacity, std::uint64_t alignment) const;
        // As it is when everything fits; otherwise the installation that
        // rewrites the area from its start.
        VoiceWaveSizes wrap(std::uint64_t capacity, std::uint64_t alignment) const;
        // Installed waves must go before the selection fits.
        bool needsPurge(std::uint64_t capacity, std::uint64_t alignment) const;

        friend bool operator==(const VoiceWaveSizes &a, const VoiceWaveSizes &b)
        {
            return a.toAdd == b.toAdd && a.installedUsed == b.installedUsed && a.installedUnused == b.installedUnused;
        }
    };

    // Whether waves of `wholeWaveKiB` (units of 1,024 bytes) are built in
    // memory under the limit setting in bytes; a negative limit never limits.
    static bool isWorkableOnMemory(std::int32_t limitSetting, std::uint64_t wholeWaveKiB);

    // The header numbers of one installation.
    struct Headers {
        std::uint32_t XPID = 0;
        // The installation this one builds on; 0 for none.
        std::uint32_t XPIP = 0;
        // Where the wave image's download and stream parts start in the
        // instrument's wave memory, in bytes.
        std::uint64_t downloadOffset = 0;
        std::uint64_t streamOffset = 0;

        // Moves both offsets past the waves of a written file, each rounded
        // up to the target's wave alignment.
        Headers &add(const Target::Spec &spec, const IO::ChunkContainer &written);
        Headers &add(const Target::Proxy &target, const IO::ChunkContainer &written)
        {
            return add(target.spec(), written);
        }
    };

    // Where the wave image is built.
    struct Temporary {
        struct Memory {
        };
        struct File {
        };
    };

    // The build made more waveforms than the target can take.
    class TooManyWaveformException {
    };
};

} // namespace Application
