#pragma once
// The compiled form of one selected content item: what it counts against the
// instrument's user area and how it is written as an item chunk of the
// installation file. Plain items hold no data and stream the stored item when
// written; only items whose bank-select LSB must change are copied aside.

#include "foundation/core/ContentId.h"
#include "foundation/io/Chunk.h"
#include "PackCompiler.h"
#include "foundation/store/Interfaces.h"

#include <cstdint>
#include <istream>
#include <memory>
#include <string>

namespace Application {

namespace Target {
class Proxy;
}

class PackCompiler::ICache {
public:
    virtual ~ICache() = default;
    // Writes the item chunk into `chunk`; false when none could be made.
    virtual bool toBlob(const std::shared_ptr<Database::IBlob> &item, const Target::Proxy &target,
                        IO::Chunk &chunk) const = 0;
    // Bytes the item counts against the user area.
    virtual std::uint64_t size() const = 0;
    virtual ContentId::Type contentType() const = 0;
};

namespace ContentCache {

// The LSB value that keeps an item's own bank select.
constexpr std::uint8_t KeepLsb = 254;

// The bytes of an audio style that count as content: every chunk (header and
// body, no padding) before the first "AASM"; 0 without one or without chunks.
std::uint64_t audioStyleContentSize(std::istream *in);

// The cache for an item by its type text: "sas" (any case) an audio style
// written as "aus", exactly three letters "aus" (any case) an audio style,
// anything else a plain cache of the kind. `size` is the item's size, for
// audio styles already rounded to whole 128 KiB blocks.
std::unique_ptr<PackCompiler::ICache> make(const std::shared_ptr<Database::IBlob> &item, const Database::Tag &tag,
                                           ContentId::Type kind, std::uint64_t size, std::uint8_t lsb);

// The audio-wave bytes of a cache that make() built for an audio style; 0
// for any other cache.
std::uint64_t audioWaveSize(const PackCompiler::ICache &cache);

} // namespace ContentCache
} // namespace Application
