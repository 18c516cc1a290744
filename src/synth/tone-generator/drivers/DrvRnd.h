#pragma once
// The tone generator's one random source: x * 69069 + 1, top eight bits.

#include <cstdint>

namespace ksyn {
namespace unit2 {
class CCoreIF;
}
} // namespace ksyn

namespace UTG {

class DRV_RND {
public:
    // Seeds the source from the engine's running render counter.
    void Init(ksyn::unit2::CCoreIF* core);
    void Seed(uint32_t state) { state_ = state; }
    uint8_t GetRandomValue()
    {
        state_ = state_ * 69069u + 1u;
        return static_cast<uint8_t>(state_ >> 24);
    }
    uint32_t State() const { return state_; }

private:
    uint32_t state_ = 0;
};

} // namespace UTG
