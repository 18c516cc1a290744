#include "tone-generator/control/UtgConcrete.h"

#include "synth-engine/Suef.h"
#include "synth-engine/channel-engine/vtg_shims.h"

namespace UTG {

int UTG_CONCRETE::InitWithPrm(UTG_INIT_PRM* prm)
{
    if (!prm)
        return 0;
    effectHost_ = prm->effectHost;
    core_ = prm->core;
    voice_ = prm->settings.image[0];
    vtg_VtgConstruct(nullptr);
    vtg_InitializePowerOn(nullptr, core_);
    uef_Init(effectHost_, this);
    ready_ = true;
    return 1;
}

void UTG_CONCRETE::MessageHandler(const uint8_t* bytes, unsigned int length)
{
    if (!ready_ || !bytes)
        return;
    if (length == 4) {
        const uint32_t value = uint32_t(bytes[0]) << 24 | uint32_t(bytes[1]) << 16 | uint32_t(bytes[2]) << 8 |
                               uint32_t(bytes[3]);
        uef_RcvMessage(effectHost_, value);
    } else {
        uef_RcvBulkMessage(effectHost_, bytes, length);
    }
    if (listener_)
        listener_->OnMessage(bytes, length);
}

void UTG_CONCRETE::TimerHandler()
{
    if (!ready_)
        return;
    uef_Timer(effectHost_, 0);
    if (listener_)
        listener_->OnTimer();
}

void UTG_CONCRETE::Reload(UTG_INIT_PRM* prm)
{
    if (!prm)
        return;
    voice_ = prm->settings.image[0];
    if (listener_)
        listener_->OnReload(prm->settings);
}

} // namespace UTG
