#pragma once
// Stand-in for the installed-wave cache of the ROM image generation (see
// README.md here): it reads no stored cache, so no user wave shows as
// installed on the instrument.

#include <istream>
#include <string>

namespace Application {
namespace StandIn {

class WaveRomCache {
public:
    bool load(std::istream &) { return false; }
    void clear() {}
    bool isRegistered(const std::string &) const { return false; }
};

} // namespace StandIn
} // namespace Application
