#pragma once
// The tone generator's control half as the synth object sees it.
//
// STAND-IN: the tone generator (its drivers, routing and voice data) is not
// built yet. This object keeps the contract the synth relies on: nothing
// works before InitWithPrm; afterwards every 4-byte message also reaches the
// effect host and TimerHandler ticks it; it plays nothing itself. A listener
// can watch what arrives (tests and the benchmark program the channel
// engine through the chip shims from there). See README.md in this folder.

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

struct VDM_SETTINGS {
    const uint8_t* image[6] = {nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};
    uint8_t flag = 1;
};

class UTG_CONCRETE;

struct UTG_INIT_PRM {
    VDM_SETTINGS settings;
    void* effectUser = nullptr;
    ksyn::sutg::CSuef* effectHost = nullptr;
    ksyn::unit2::CCoreIF* core = nullptr;
    UTG_CONCRETE* self = nullptr;
};

// Sees what the tone generator receives (after it is ready).
class UtgListener {
public:
    virtual ~UtgListener() = default;
    virtual void OnMessage(const uint8_t* bytes, unsigned int length) = 0;
    virtual void OnTimer() {}
    virtual void OnReload(const VDM_SETTINGS&) {}
};

class UTG_CONCRETE {
public:
    UTG_CONCRETE() = default;
    int InitWithPrm(UTG_INIT_PRM* prm);
    void MessageHandler(const uint8_t* bytes, unsigned int length);
    void TimerHandler();
    void Reload(UTG_INIT_PRM* prm);

    bool ready() const { return ready_; }
    ksyn::unit2::CCoreIF* core() const { return core_; }
    ksyn::sutg::CSuef* effectHost() const { return effectHost_; }
    const uint8_t* voiceImage() const { return voice_; }
    void SetListener(UtgListener* listener) { listener_ = listener; }

private:
    bool ready_ = false;
    ksyn::sutg::CSuef* effectHost_ = nullptr;
    ksyn::unit2::CCoreIF* core_ = nullptr;
    const uint8_t* voice_ = nullptr;
    UtgListener* listener_ = nullptr;
};

} // namespace UTG
