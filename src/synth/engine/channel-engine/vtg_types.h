#pragma once
// The register image of one engine channel, the wave record it points to,
// the damp list entry and the tone generator's 4-byte message: the contract
// between the tone generator's drivers and the channel engine.

#include <cstdint>

namespace ksyn {
namespace unit {
class CChIF;
}
} // namespace ksyn

// One wave (a stereo wave is two consecutive records, left first).
struct VTG_VR_WAVE {
    uint32_t startAddress;   // in 4096-byte blocks when addressFormat is 2, else 32-byte blocks
    uint16_t startOffset;    // samples from that block to the first sample played
    uint8_t linearFlag;      // not read by the engine
    uint8_t addressFormat;
    uint32_t loopStart;      // 32-byte blocks from the wave's first block
    uint32_t end;            // 32-byte blocks from the wave's first block
    uint8_t loopStartOffset; // samples
    uint8_t endOffset;       // samples
    uint8_t loopTune;        // 7-bit two's complement, 1/1024 octave
    uint8_t oneShot;         // 1 = play once and hold
};

struct VTG_VR_DCF_UNIT {
    int32_t type;
    int16_t cutoff;     // register 36
    int16_t cutoffRate; // register 37
    int16_t resonance;  // register 38
    int8_t inLevel;
    int16_t outLevel;
    uint8_t cegEnable;
    uint8_t cmEnable;
};

struct VTG_VR_LFO_UNIT {
    uint8_t own;
    uint32_t wave;
    uint8_t freeWaveSlot;
    int32_t frequency; // register 16 (unit 0)
    uint16_t phase;    // degrees
    uint8_t keySync;
    uint8_t invert[3];      // pitch, amplitude, cutoff
    int16_t pmDepth;        // register 26
    int16_t amDepth;        // register 59
    int16_t cmDepth;        // register 39
    int16_t amDepthRate;    // register 60
    uint8_t legSwitch[3];   // pitch, amplitude, cutoff
    int16_t legDepth[3];    // registers 19, 20, 21
    int16_t maxDepth[3];
};

// One channel-EQ stage: ready coefficients, or the EQ parameters.
union VTG_VR_CEQ_STAGE {
    uint32_t coef[5];
    struct {
        uint32_t type;
        int32_t f1Cutoff;
        int32_t f2Cutoff;
        int16_t f1Gain;
        int16_t f2Gain;
        int16_t resonance;
        int16_t level;
    } prm;
};
static_assert(sizeof(VTG_VR_CEQ_STAGE) == 20, "a coefficient set is five 32-bit words");

struct VTG_VR_XM {
    uint8_t xmSwitch;
    uint32_t wave;
    uint8_t polarity;
    uint16_t initPhase;
    uint8_t invert;
    int16_t offsetLevel; // register 50
    int16_t offsetRate;  // register 51
    int16_t depth;       // register 52
    int16_t depthRate;   // register 53
    uint8_t xegSwitch;
    int16_t xegLevel[2]; // register 54
    int16_t xegItpRate;  // register 55
    int16_t xegTimeRate; // register 56
};

// The register block of one channel; register numbers in the comments.
struct VTG_TAG_VR {
    int16_t keyOnDelay; // 10 ms units
    uint32_t waveMode;  // 9 mono, 10 stereo (7 and 10 mark a stereo wave)
    const VTG_VR_WAVE* wave;
    int32_t pitch;      // 22
    int16_t finePitch;  // 22, 1/16384 octave
    uint8_t pitchResolution;
    uint8_t pegOn, pegExpRate;
    int16_t pegHold;        // 27
    int16_t pegRate[3];     // 28-30
    int16_t pegRlsRate;     // 31
    int16_t pegInitLevel;
    int16_t pegLevel[3];    // 32-34
    int16_t pegRlsLevel;    // 35
    uint8_t portaOn;
    int16_t portaSource;    // 24
    int16_t portaTarget;    // 25
    int16_t portaRate;      // 23
    int32_t dcfRange, dcfConnect;
    VTG_VR_DCF_UNIT dcf[2]; // 36-38 by stage
    uint8_t cegOn, cegExpRate;
    int16_t cegHold;        // 40
    int16_t cegRate[3];     // 41-43
    int16_t cegRlsRate;     // 44
    int16_t cegInitLevel;
    int16_t cegLevel[3];    // 45-47
    int16_t cegRlsLevel;    // 48
    int16_t lfoDelay;       // 17
    int16_t lfoFadeIn;      // 18
    VTG_VR_LFO_UNIT lfo[3];
    uint8_t aegPianoDamper; // 61
    uint32_t aegKeyOffMode; // 62
    int16_t aegAtkRate;     // 63
    int16_t aegDcyRate[3];  // 64-66
    int16_t aegRlsRate;     // 67
    int16_t aegInitLevel;
    int16_t aegAtkLevel;
    int16_t aegDcy1Level;   // 68
    int16_t aegDcy2Level;   // 69
    int8_t ceqShift;
    VTG_VR_CEQ_STAGE ceq[3]; // 49 by stage
    int16_t volume;          // 57
    int16_t volumeRate;      // 58
    int16_t panLeft, panRight; // 70, 71
    int16_t dry;             // 74
    int16_t send[5];         // 75-79: reverb, chorus, variation, insertion, individual
    int16_t subout[2];       // 80, 81
    uint32_t device;         // 72
    uint8_t deviceOption;    // 72
    int32_t route2, route3;
    VTG_VR_XM xm;            // 50-56
};

struct VTG_TAG_CHNL {
    uint16_t channelNumber;
    VTG_TAG_VR vr;
    ksyn::unit::CChIF* channel;
};

// An entry of a bulk damp list; the level is not used.
struct VTG_DAMP_ENTRY {
    VTG_TAG_CHNL* ch;
    int16_t rate;
    int16_t level;
};

// The tone generator's 4-byte message; b0 selects the handler.
struct UtgMsg {
    uint8_t b[4];
    // As a 32-bit value with b0 in the lowest byte.
    uint32_t value() const { return uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24; }
};

// Fills an image with its power-on values.
void vtg_PowerOnImage(VTG_TAG_CHNL* image, uint16_t channel, ksyn::unit::CChIF* object);
