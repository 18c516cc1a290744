#include "DrvRnd.h"

#include "synth/engine/channel-engine/vtg_shims.h"

namespace UTG {

void DRV_RND::Init(ksyn::unit2::CCoreIF* core)
{
    state_ = core ? vtg_GetDacCounter(nullptr, core) : 0u;
}

} // namespace UTG
