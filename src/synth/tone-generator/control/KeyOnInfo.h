#pragma once
// The key-on record a voice key fills for each note and hands, through the
// note key, to every element-channel driver of the note.

#include "VdView.h"

#include <cstdint>

namespace UTG {

class NKEY_C;
class INT_SETUP;

constexpr int kMaxElementsPerNote = 16;

struct KEY_ON_INFO {
    uint8_t note = 0;
    uint8_t velocity = 0;
    uint8_t originalVelocity = 0;
    uint8_t logicalVelocity = 0;
    uint8_t originalLogicalVelocity = 0;
    int16_t elementVolume = 0;
    uint32_t voiceKeyWord = 16;
    uint32_t portamentoSpeed = 0;
    uint32_t portamentoType = 0;
    uint8_t voiceKeyBytes[8] = {255, 0, 0, 0, 0, 0, 0, 0};
    void* tuning = nullptr;
    void* voiceKey = nullptr;
    INT_SETUP* intSetup = nullptr;
    const uint8_t* setup = nullptr;
    const uint8_t* vceCmn = nullptr;
    int32_t keyOnTime = 0;
    uint8_t octave = 0;
    uint8_t owner = 255;
    uint8_t elementNote = 0;
    uint8_t logicalNote = 0;
    uint8_t sourceNote = 0;
    uint32_t channelMode = 0;
    int16_t specialVolume[15] = {};
    NKEY_C* portamentoSource = nullptr;
    uint8_t elementIndex = 0;
    SP_CNDTN conditions;
    GET_ELE elements[kMaxElementsPerNote];
};

} // namespace UTG
