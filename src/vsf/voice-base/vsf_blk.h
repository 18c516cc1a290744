#pragma once
// Parameter blocks: the generic base of every block and the base class of
// each of the eight kinds.
//
// A block owns one record of its kind. A voice type derives its block of a
// kind from the kind's base (usually through BLOCK_DERIVED below) and
// overrides SetPrm (read), MakeUVF (write the voice file), EncodeBin (write
// the instrument record) and SetValidTableTo (its tables). The block
// composition handles blocks only through PARAMETER_BLOCK.

#include <cstdint>
#include <memory>
#include <string>
#include <typeinfo>

#include "vsf_record_util.h"
#include "vsf_blk_kind.h"
#include "vsf_blk_records.h"
#include "vsf_uvf_complex_serializer.h"

namespace VSF {

class PARAMETER_BLOCK : public UVF_COMPLEX_SERIALIZER {
public:
    // Binds `record` (owned from here on) to a block of `kind`.
    PARAMETER_BLOCK(BLOCK_KIND kind, UVF_PARAMETER_BLOCK *record);
    ~PARAMETER_BLOCK() override;
    PARAMETER_BLOCK(const PARAMETER_BLOCK &) = delete;
    PARAMETER_BLOCK &operator=(const PARAMETER_BLOCK &) = delete;

    BLOCK_KIND Kind() const { return kind_; }
    // A number no other block of this run had: tells a block from a later
    // one that happens to live at the same address.
    std::uint64_t Serial() const { return serial_; }
    UVF_PARAMETER_BLOCK &Record() { return *record_; }
    const UVF_PARAMETER_BLOCK &Record() const { return *record_; }

    // The identity of the bound record's class (a voice type's block answers
    // its own record class).
    const std::type_info &GetUVFType() const
    {
        const UVF_PARAMETER_BLOCK &record = *record_;
        return typeid(record);
    }

    // Copies the values of `record` when it is of this block's record class;
    // the generic block copies nothing.
    virtual void SetRecord(const UVF_PARAMETER_BLOCK &) {}

    // The block's part of an instrument record, over a writing or counting
    // sink. The generic block writes nothing.
    virtual unsigned EncodeBin(BIN_SINK &sink, const UVF_BINARY_SETTING &setting);

    // EncodeBin over a writing and over a counting sink.
    unsigned MakeBin(std::ostream &out, const UVF_BINARY_SETTING &setting) override;
    unsigned GetBinByteSize(const UVF_BINARY_SETTING &setting);

    // The generic block writes an empty document and reads nothing.
    DOM_DOCUMENT MakeUVF() override;
    bool SetPrm(const UVF_VERSION &version, XML_STREAM_READER *reader) override;

private:
    BLOCK_KIND kind_;
    std::uint64_t serial_;
    std::unique_ptr<UVF_PARAMETER_BLOCK> record_;
};

// The base of one kind: a block whose record is R (or a class derived from
// it). GetData gives the record as R; SetData copies values from a record of
// the kind, and the generic base copies nothing.
template <class R, BLOCK_KIND K>
class PARAMETER_BLOCK_OF : public PARAMETER_BLOCK {
public:
    using RECORD = R;
    static constexpr BLOCK_KIND KIND = K;

    explicit PARAMETER_BLOCK_OF(R *record) : PARAMETER_BLOCK(K, record) {}

    R &GetData() { return static_cast<R &>(Record()); }
    const R &GetData() const { return static_cast<const R &>(Record()); }
    virtual void SetData(const R &) {}

    void SetRecord(const UVF_PARAMETER_BLOCK &record) override
    {
        if (const R *typed = dynamic_cast<const R *>(&record))
            SetData(*typed);
    }
};

class OSCILLATOR_BLOCK : public PARAMETER_BLOCK_OF<UVF_OSCILLATOR_BLOCK, BLOCK_KIND::OSC> {
public:
    explicit OSCILLATOR_BLOCK(UVF_OSCILLATOR_BLOCK *record = new UVF_OSCILLATOR_BLOCK)
        : PARAMETER_BLOCK_OF(record) {}
    // 0: plays a waveform of its own voice; 1: a preset waveform of the given
    // product (or any, when the product is empty); 2: a preset waveform of
    // another product. The generic block answers 2.
    virtual int GetWaveformType(const std::string &product) const;
    // The preset waveform number when GetWaveformType gives 1, else 0xFFFFFFFF.
    virtual std::uint32_t GetPresetWaveformNum(const std::string &product) const;
};

class TRIGGER_BLOCK : public PARAMETER_BLOCK_OF<UVF_TRIGGER_BLOCK, BLOCK_KIND::TRG> {
public:
    explicit TRIGGER_BLOCK(UVF_TRIGGER_BLOCK *record = new UVF_TRIGGER_BLOCK)
        : PARAMETER_BLOCK_OF(record) {}
    // Whether the block can be written in the given record version.
    virtual bool IsConvertible(const UVF_BINARY_VERSION &version) const;
};

class PAN_BLOCK : public PARAMETER_BLOCK_OF<UVF_PAN_BLOCK, BLOCK_KIND::PAN> {
public:
    explicit PAN_BLOCK(UVF_PAN_BLOCK *record = new UVF_PAN_BLOCK) : PARAMETER_BLOCK_OF(record) {}
};

class LFO_BLOCK : public PARAMETER_BLOCK_OF<UVF_LFO_BLOCK, BLOCK_KIND::LFO> {
public:
    explicit LFO_BLOCK(UVF_LFO_BLOCK *record = new UVF_LFO_BLOCK) : PARAMETER_BLOCK_OF(record) {}
    // LFO wave type (SAW 0 ... RND(KZ1) 9) to its record code.
    std::uint8_t MakeBinPrmOfLfoWaveType(std::int32_t waveType) const;
};

class PITCH_BLOCK : public PARAMETER_BLOCK_OF<UVF_PITCH_BLOCK, BLOCK_KIND::PIT> {
public:
    explicit PITCH_BLOCK(UVF_PITCH_BLOCK *record = new UVF_PITCH_BLOCK) : PARAMETER_BLOCK_OF(record) {}
};

class AMPLITUDE_BLOCK : public PARAMETER_BLOCK_OF<UVF_AMPLITUDE_BLOCK, BLOCK_KIND::AMP> {
public:
    explicit AMPLITUDE_BLOCK(UVF_AMPLITUDE_BLOCK *record = new UVF_AMPLITUDE_BLOCK)
        : PARAMETER_BLOCK_OF(record) {}
};

class FILTER_BLOCK : public PARAMETER_BLOCK_OF<UVF_FILTER_BLOCK, BLOCK_KIND::FLT> {
public:
    explicit FILTER_BLOCK(UVF_FILTER_BLOCK *record = new UVF_FILTER_BLOCK) : PARAMETER_BLOCK_OF(record) {}
    // Filter type (0..21) to the chip's filter code for the target kind.
    std::uint8_t MakeBinPrmOfFltType(std::int32_t filterType, std::int32_t binType) const;
};

// The same for every voice type: no values, no tables, no record bytes, no
// voice-file element (reading an "eqBlock" fails).
class EQ_BLOCK : public PARAMETER_BLOCK_OF<UVF_EQ_BLOCK, BLOCK_KIND::EQ> {
public:
    explicit EQ_BLOCK(UVF_EQ_BLOCK *record = new UVF_EQ_BLOCK) : PARAMETER_BLOCK_OF(record) {}
};

// Binds the base block of one kind to a voice type's record R: the block
// makes its own default R, hands it out as R and copies the values of
// another block whose record is an R.
template <class BASE, class R>
class BLOCK_DERIVED : public BASE {
public:
    BLOCK_DERIVED() : BASE(new R) {}

    R &GetData() { return static_cast<R &>(this->Record()); }
    const R &GetData() const { return static_cast<const R &>(this->Record()); }

    void SetData(const typename BASE::RECORD &record) override
    {
        if (const R *typed = dynamic_cast<const R *>(&record))
            GetData() = *typed;
    }
};

}  // namespace VSF
