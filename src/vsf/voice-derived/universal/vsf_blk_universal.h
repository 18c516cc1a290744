#pragma once
// The seven parameter blocks of the universal voice type. Each reads and
// writes its voice-file element through its record's field table and writes
// its instrument record through one EncodeBin over a writing or counting
// sink; the record layouts are in the block units.

#include <cstdint>
#include <string>
#include <vector>

#include "vsf/utility/vsf_bin_sink.h"
#include "vsf/voice-base/vsf_blk.h"
#include "vsf/voice-base/vsf_blk_cmp.h"
#include "vsf/voice-base/vsf_blk_factory.h"
#include "vsf_universal_records.h"

namespace VSF {

// A block over BASE whose record R carries its field table, element name and
// "xsi:type" text.
template <class BASE, class R>
class UNIVERSAL_BLOCK : public BLOCK_DERIVED<BASE, R> {
public:
    DOM_DOCUMENT MakeUVF() override;

    // The block's own element reads nothing; a key of the table is read into
    // the record; any other child is skipped.
    bool SetPrm(const UVF_VERSION &version, XML_STREAM_READER *reader) override;
};

class OSCILLATOR_BLOCK_UNIVERSAL : public UNIVERSAL_BLOCK<OSCILLATOR_BLOCK, UVF_OSCILLATOR_BLOCK_UNIVERSAL> {
public:
    static constexpr unsigned RECORD_SIZE = 4;
    // 0 own waveform, 1 a preset waveform of `product` (of any product when
    // it is empty), 2 a preset waveform of another product.
    int GetWaveformType(const std::string &product) const override;
    std::uint32_t GetPresetWaveformNum(const std::string &product) const override;
    // Nothing for a preset waveform of another product (reported; the voice
    // refuses such a record before this is reached).
    unsigned EncodeBin(BIN_SINK &sink, const UVF_BINARY_SETTING &setting) override;
};

class TRIGGER_BLOCK_UNIVERSAL : public UNIVERSAL_BLOCK<TRIGGER_BLOCK, UVF_TRIGGER_BLOCK_UNIVERSAL> {
public:
    static constexpr unsigned RECORD_SIZE = 4;
    bool IsConvertible(const UVF_BINARY_VERSION &) const override { return true; }
    unsigned EncodeBin(BIN_SINK &sink, const UVF_BINARY_SETTING &setting) override;
};

class PAN_BLOCK_UNIVERSAL : public UNIVERSAL_BLOCK<PAN_BLOCK, UVF_PAN_BLOCK_UNIVERSAL> {
public:
    static constexpr unsigned RECORD_SIZE = 4;
    unsigned EncodeBin(BIN_SINK &sink, const UVF_BINARY_SETTING &setting) override;
};

class LFO_BLOCK_UNIVERSAL : public UNIVERSAL_BLOCK<LFO_BLOCK, UVF_LFO_BLOCK_UNIVERSAL> {
public:
    static constexpr unsigned RECORD_SIZE = 12;
    unsigned EncodeBin(BIN_SINK &sink, const UVF_BINARY_SETTING &setting) override;
};

class PITCH_BLOCK_UNIVERSAL : public UNIVERSAL_BLOCK<PITCH_BLOCK, UVF_PITCH_BLOCK_UNIVERSAL> {
public:
    static constexpr unsigned RECORD_SIZE = 32;
    unsigned EncodeBin(BIN_SINK &sink, const UVF_BINARY_SETTING &setting) override;
};

class AMPLITUDE_BLOCK_UNIVERSAL : public UNIVERSAL_BLOCK<AMPLITUDE_BLOCK, UVF_AMPLITUDE_BLOCK_UNIVERSAL> {
public:
    static constexpr unsigned RECORD_SIZE = 24;
    unsigned EncodeBin(BIN_SINK &sink, const UVF_BINARY_SETTING &setting) override;
    using UVF_COMPLEX_SERIALIZER::SetValidTableTo;
    void SetValidTableTo(std::vector<const UVF_TABLE *> &tables, const UVF_BINARY_SETTING &setting) const override;
};

class FILTER_BLOCK_UNIVERSAL : public UNIVERSAL_BLOCK<FILTER_BLOCK, UVF_FILTER_BLOCK_UNIVERSAL> {
public:
    static constexpr unsigned RECORD_SIZE = 36;
    unsigned EncodeBin(BIN_SINK &sink, const UVF_BINARY_SETTING &setting) override;
    using UVF_COMPLEX_SERIALIZER::SetValidTableTo;
    void SetValidTableTo(std::vector<const UVF_TABLE *> &tables, const UVF_BINARY_SETTING &setting) const override;
};

using BLOCK_COMPOSITION_UNIVERSAL =
    BLOCK_COMPOSITION_DERIVED<OSCILLATOR_BLOCK_UNIVERSAL, TRIGGER_BLOCK_UNIVERSAL, PAN_BLOCK_UNIVERSAL,
                              LFO_BLOCK_UNIVERSAL, PITCH_BLOCK_UNIVERSAL, AMPLITUDE_BLOCK_UNIVERSAL,
                              FILTER_BLOCK_UNIVERSAL>;

// Compiled once, in vsf_blk_universal.cpp.
#define VSF_UNIVERSAL_BLOCK_INSTANCES(EXTERN, KIND_BASE, R, BLOCK)     \
    EXTERN template class BLOCK_DERIVED<KIND_BASE, R>;                 \
    EXTERN template class UNIVERSAL_BLOCK<KIND_BASE, R>;               \
    EXTERN template class BLOCK_FACTORY_DERIVED<KIND_BASE, BLOCK>;
#define VSF_UNIVERSAL_BLOCKS_INSTANCES(EXTERN)                                                                     \
    VSF_UNIVERSAL_BLOCK_INSTANCES(EXTERN, OSCILLATOR_BLOCK, UVF_OSCILLATOR_BLOCK_UNIVERSAL, OSCILLATOR_BLOCK_UNIVERSAL) \
    VSF_UNIVERSAL_BLOCK_INSTANCES(EXTERN, TRIGGER_BLOCK, UVF_TRIGGER_BLOCK_UNIVERSAL, TRIGGER_BLOCK_UNIVERSAL)          \
    VSF_UNIVERSAL_BLOCK_INSTANCES(EXTERN, PAN_BLOCK, UVF_PAN_BLOCK_UNIVERSAL, PAN_BLOCK_UNIVERSAL)                      \
    VSF_UNIVERSAL_BLOCK_INSTANCES(EXTERN, LFO_BLOCK, UVF_LFO_BLOCK_UNIVERSAL, LFO_BLOCK_UNIVERSAL)                      \
    VSF_UNIVERSAL_BLOCK_INSTANCES(EXTERN, PITCH_BLOCK, UVF_PITCH_BLOCK_UNIVERSAL, PITCH_BLOCK_UNIVERSAL)                \
    VSF_UNIVERSAL_BLOCK_INSTANCES(EXTERN, AMPLITUDE_BLOCK, UVF_AMPLITUDE_BLOCK_UNIVERSAL, AMPLITUDE_BLOCK_UNIVERSAL)    \
    VSF_UNIVERSAL_BLOCK_INSTANCES(EXTERN, FILTER_BLOCK, UVF_FILTER_BLOCK_UNIVERSAL, FILTER_BLOCK_UNIVERSAL)             \
    EXTERN template class BLOCK_COMPOSITION_DERIVED<OSCILLATOR_BLOCK_UNIVERSAL, TRIGGER_BLOCK_UNIVERSAL,                \
                                                    PAN_BLOCK_UNIVERSAL, LFO_BLOCK_UNIVERSAL, PITCH_BLOCK_UNIVERSAL,    \
                                                    AMPLITUDE_BLOCK_UNIVERSAL, FILTER_BLOCK_UNIVERSAL>;                 \
    EXTERN template class BLOCK_COMPOSITION_FACTORY_DERIVED<BLOCK_COMPOSITION_UNIVERSAL>;

VSF_UNIVERSAL_BLOCKS_INSTANCES(extern)

}  // namespace VSF
