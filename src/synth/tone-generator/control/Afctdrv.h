#pragma once
// The list of channels that follow a part's changes, as the part's
// controllers and parameters publish to it: a change number per kind of
// change reaches every channel of the list through its driver's change
// operation; a special function registered for a number is called instead.

#include <cstdint>

namespace UTG {

struct CH_PARTLINK_INFO;
class CKEY_C;

enum AFCT_TYPE : uint8_t {
    kAfctAmplitude = 0,
    kAfctPan = 1,
    kAfctDryLevel = 2,
    kAfctReverbSend = 3,
    kAfctChorusSend = 4,
    kAfctVariationSend = 5,
    kAfctEffectConnection = 6,
    kAfctPitch = 7,
    kAfctCutoff = 8,
    kAfctResonance = 9,
    kAfctPmd = 10,
    kAfctAmd = 11,
    kAfctCmd = 12,
    kAfctAegAttack = 15,
    kAfctAegDecay = 16,
    kAfctAegRelease = 17,
    kAfctSustain = 18,
    kAfctPegAttack = 19,
    kAfctPegRelease = 20,
    kAfctDrumSetupEq = 21,
    kAfctMultiPartEq = 22,
    kAfctPortamentoTime = 23,
    kAfctCat = 24,
    kAfctTypeCount = 31,
};

class AFCTDRV_C {
public:
    using Function = void (*)(void*);

    void Init()
    {
        ReleaseSpecialFunction();
        for (uint32_t& n : published_)
            n = 0;
        head_ = tail_ = nullptr;
    }
    void ReleaseSpecialFunction()
    {
        for (Slot& s : slots_)
            s = Slot{};
    }
    void RegisterSpecialFunction(uint8_t type, Function f, void* argument)
    {
        if (type < kAfctTypeCount)
            slots_[type] = Slot{f, argument};
    }
    void AfctPart(uint8_t type)
    {
        if (type >= kAfctTypeCount)
            return;
        if (slots_[type].function) {
            slots_[type].function(slots_[type].argument);
            return;
        }
        ++published_[type];
        Each(type, 255);
    }
    // The change on the channels playing key `note` (255: every channel).
    void AfctPartNt(uint8_t type, uint8_t note)
    {
        if (type >= kAfctTypeCount)
            return;
        ++published_[type];
        Each(type, note);
    }
    // The change on one channel.
    static void AfctCh(uint8_t type, CKEY_C* ckey);
    // Appends a channel key's part-link entry with its front-voice flag;
    // unlinks it (nothing when it is not listed).
    void SetCh(CH_PARTLINK_INFO* entry, uint8_t frontVoice);
    void RemoveCh(CH_PARTLINK_INFO* entry);
    void SetAllChBehindVoice();
    const CH_PARTLINK_INFO* Head() const { return head_; }
    // How often a change number reached the part's channels since Init.
    uint32_t Published(uint8_t type) const { return type < kAfctTypeCount ? published_[type] : 0; }

private:
    void Each(uint8_t type, uint8_t note);

    struct Slot {
        Function function = nullptr;
        void* argument = nullptr;
    };
    Slot slots_[kAfctTypeCount];
    uint32_t published_[kAfctTypeCount] = {};
    CH_PARTLINK_INFO* head_ = nullptr;
    CH_PARTLINK_INFO* tail_ = nullptr;
};

} // namespace UTG
