#pragma once
// The common base of the tone generator's parts, retained-parameter objects
// and drivers: an object kind that names the concrete class, compared before
// any down-cast. Channel drivers have kinds 2-12, so a kind of at most 14
// marks a channel driver.

#include <cstdint>

namespace UTG {

class UTGOBJ_C {
public:
    static constexpr uint32_t kMaxChannelDriverKind = 14;

    uint32_t Kind() const { return kind_; }
    void SetKind(uint32_t kind) { kind_ = kind; }
    bool IsChannelDriver() const { return kind_ <= kMaxChannelDriverKind; }

private:
    uint32_t kind_ = 0;
};

} // namespace UTG
