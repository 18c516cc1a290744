// Resolving a MIDI identity reply (universal non-real-time, general
// information, identity reply) to a registered model.

#include "model-specs/ModelSpec.h"

#include <algorithm>

namespace Instrument {
namespace ModelSpec {

std::pair<std::string, std::uint8_t> parseIdentityReply(const std::vector<unsigned char> &reply)
{
    // F0 7E 7F 06 02 43 | family (2) | member (2) | version (4) | F7
    static const std::vector<unsigned char> header = {0xF0, 0x7E, 0x7F, 0x06, 0x02, 0x43};
    static const std::pair<std::string, std::uint8_t> invalid{std::string(), 0};
    constexpr std::size_t replySize = 15;

    if (reply.size() != replySize)
        return invalid;
    if (!std::equal(header.begin(), header.end(), reply.begin()))
        return invalid;
    if (reply[14] != 0xF7)
        return invalid;

    const std::vector<std::uint8_t> code(reply.begin() + 6, reply.begin() + 10);
    for (const SPEC *spec : specs()) {
        if (spec->modelCodeMatches(code))
            return {spec->name(), reply[10]};
    }
    return invalid;
}

} // namespace ModelSpec
} // namespace Instrument
