#pragma once
// A tone generator that records what the synth hands it.

#include "synth/tone-generator/control/Utg.h"

#include <cstdint>
#include <vector>

namespace synthtest {

class RecordingToneGenerator : public UTG::UTG_C {
public:
    void InitWithPrm(UTG::UTG_INIT_PRM*) override { ++inits; }
    void MessageHandler(const uint8_t* bytes, uint32_t length) override { messages.emplace_back(bytes, bytes + length); }
    void TimerHandler() override { ++timers; }
    uint8_t GetTgParameter(const uint8_t*) override { return 255; }
    void GetVceInfo(uint8_t, uint8_t, uint8_t, UTG_VCE_INFO*) override {}
    void Reload(UTG::UTG_INIT_PRM* prm) override
    {
        reloaded = prm->settings.image[0];
        reloadedSize = prm->settings.size[0];
    }

    std::vector<std::vector<uint8_t>> messages;
    int inits = 0;
    int timers = 0;
    const uint8_t* reloaded = nullptr;
    uint64_t reloadedSize = 0;
};

} // namespace synthtest
