#pragma once
// Records shared by the tone generator's control half and its drivers.

#include <cstdint>

namespace ksyn {
namespace sutg {
class CSuef;
}
namespace unit2 {
class CCoreIF;
}
} // namespace ksyn

namespace UTG {

class UTG_C;

// A size that nobody told us: the image is read as its writer laid it out.
constexpr uint64_t kUnknownImageSize = ~uint64_t(0);

// The packaged voice images the tone generator reads. Each image comes with
// its size when the caller knows it; every offset read from an image is then
// checked against that size.
struct VDM_SETTINGS {
    const uint8_t* image[6] = {nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};
    uint64_t size[6] = {kUnknownImageSize, kUnknownImageSize, kUnknownImageSize,
                        kUnknownImageSize, kUnknownImageSize, kUnknownImageSize};
    uint8_t count = 1;
};

struct UTG_INIT_PRM {
    VDM_SETTINGS settings;
    void* wave = nullptr;
    ksyn::sutg::CSuef* effectHost = nullptr;
    ksyn::unit2::CCoreIF* core = nullptr;
    UTG_C* self = nullptr;
};

} // namespace UTG

// Kind, flags and value of a voice (`GetVceInfo`).
struct UTG_VCE_INFO {
    uint32_t kind = 0;
    uint16_t flags = 0;
    uint16_t value = 0;
};
