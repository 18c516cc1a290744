#pragma once
// The wave data of one package: finds, for a waveform number, the key bank
// whose note and velocity ranges hold the note and velocity played. Every
// table entry, record and key bank is checked against the image size.

#include "ImageSpan.h"

#include <cstdint>

namespace UTG {

struct GET_ELE;

class WD_C {
public:
    virtual ~WD_C() = default;
    // table: offset of the waveform offset table, 0 for the header's.
    void Init(uint8_t type, IMAGE_SPAN image, uint64_t table);
    // The waveform record, or null when the number or record lies outside.
    virtual const uint8_t* GetWaveformAdrs(uint16_t waveform) const;
    int GetSmpl(uint16_t waveform, uint8_t note, uint8_t velocity, GET_ELE* out) const;
    int GetSmplWithoutNote(uint16_t waveform, uint8_t velocity, GET_ELE* out) const;
    bool HasWaveData() const { return table_ != 0; }
    const IMAGE_SPAN& Image() const { return image_; }

private:
    int Find(uint16_t waveform, bool byNote, uint8_t note, uint8_t velocity, GET_ELE* out) const;

    uint8_t type_ = 0;
    IMAGE_SPAN image_;
    uint64_t table_ = 0;
};

} // namespace UTG
