#include "Retain.h"

namespace UTG {

int RETAIN_C::InitBasic(RETAIN_C*, uint8_t* data, const TAG_ACCESS_PRM* prm, uint8_t mode)
{
    const uint8_t column = mode & 0x0F;
    if (column > 3)
        return -1;
    if (prm->position != kNoPosition)
        data[prm->position] = prm->initial[column];
    return 0;
}

int RETAIN_C::InitPwrOn(RETAIN_C* owner, uint8_t* data, const TAG_ACCESS_PRM* prm, uint8_t mode)
{
    if (!(mode & kPowerOn))
        return 0;
    return InitBasic(owner, data, prm, mode);
}

uint8_t RETAIN_C::GetValueBasic(const RETAIN_C*, const uint8_t* data, const TAG_ACCESS_PRM* prm)
{
    return prm->position == kNoPosition ? 0 : data[prm->position];
}

int RETAIN_C::RcvBasic(RETAIN_C*, uint8_t* data, const TAG_ACCESS_PRM* prm, uint8_t value)
{
    if (prm->position != kNoPosition)
        data[prm->position] = Limit(prm, value);
    return 0;
}

int RETAIN_C::RcvWithChk(RETAIN_C*, uint8_t* data, const TAG_ACCESS_PRM* prm, uint8_t value)
{
    if (prm->position == kNoPosition || data[prm->position] == value)
        return -1;
    data[prm->position] = Limit(prm, value);
    return 0;
}

int RETAIN_C::ChkRcv(const RETAIN_C*, const uint8_t* data, const TAG_ACCESS_PRM* prm)
{
    if (prm->checkIndex == kNoGate)
        return 0;
    return data[prm->checkIndex] == 0 ? -1 : 0;
}

int RETAIN_C::InitBasicM(RETAIN_C*, uint8_t* data, const TAG_ACCESS_MPRM* prm, uint8_t mode)
{
    const uint8_t column = mode & 0x0F;
    if (column > 3)
        return -1;
    for (uint32_t i = 0; i < prm->count; ++i)
        data[prm->position + i] = prm->initial[column];
    return 0;
}

uint8_t RETAIN_C::GetValueBasicM(const RETAIN_C*, const uint8_t* data, const TAG_ACCESS_MPRM* prm, unsigned index)
{
    return index < prm->count ? data[prm->position + index] : 0;
}

int RETAIN_C::RcvBasicM(RETAIN_C*, uint8_t* data, const TAG_ACCESS_MPRM* prm, unsigned index, uint8_t value)
{
    if (index >= prm->count)
        return -1;
    data[prm->position + index] = value > prm->maximum ? prm->maximum : value < prm->minimum ? prm->minimum : value;
    return 0;
}

int RETAIN_C::Receive(const TAG_ACCESS_PRM* prm, uint8_t value)
{
    if (const int refused = prm->check(this, Data(), prm))
        return refused;
    if (const int result = prm->receive(this, Data(), prm, value))
        return result;
    return prm->after(this, Data(), prm);
}

} // namespace UTG
