#pragma once
// Starting a tone generator on one voice image, and handing it a message,
// as the fixtures of the tone generator's tests do.

#include "synth/tone-generator/control/UtgConcrete.h"
#include "synth/tone-generator/control/UtgTypes.h"

#include <cstdint>
#include <vector>

namespace synthtest {

// The tone generator reads `image` where it lies: the caller keeps it alive.
inline void startOnImage(UTG::UTG_CONCRETE& utg, const std::vector<uint8_t>& image,
                         ksyn::unit2::CCoreIF* core = nullptr, ksyn::sutg::CSuef* host = nullptr)
{
    UTG::UTG_INIT_PRM prm;
    prm.effectHost = host;
    prm.settings.image[0] = image.data();
    prm.settings.size[0] = image.size();
    prm.core = core;
    utg.InitWithPrm(&prm);
}

inline void sendMessage(UTG::UTG_CONCRETE& utg, std::vector<uint8_t> m)
{
    utg.MessageHandler(m.data(), static_cast<uint32_t>(m.size()));
}

} // namespace synthtest
