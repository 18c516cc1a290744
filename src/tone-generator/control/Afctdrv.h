#pragma once
// The list of channels that follow a part's changes, as the part's
// controllers and parameters publish to it: a change number per kind of
// change; a special function registered for a number is called instead.

#include <cstdint>

namespace UTG {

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
    kAfctSustain = 18,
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
    }
    void AfctPartNt(uint8_t type, uint8_t)
    {
        if (type < kAfctTypeCount)
            ++published_[type];
    }
    // How often a change number reached the part's channels since Init.
    uint32_t Published(uint8_t type) const { return type < kAfctTypeCount ? published_[type] : 0; }

private:
    struct Slot {
        Function function = nullptr;
        void* argument = nullptr;
    };
    Slot slots_[kAfctTypeCount];
    uint32_t published_[kAfctTypeCount] = {};
};

} // namespace UTG
