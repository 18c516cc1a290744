#pragma once
// The blocks of the rate-based parameter block family over the records of
// vsf_rate_family_records.h. Each kind has one wrapper template named as the
// voice types name it (OSC_DERIVED ... FLT_DERIVED, over a record and the
// size of its instrument record) and one block class per descriptor, whose
// EncodeBin writes the instrument record over a BIN_SINK.
//
// Voice-file reading and writing come from the record's field table: the
// block's element is "<kind>Block" with the "xsi:type"
// "uvf:<KIND>_BLOCK_<type name>", one child per field in table order; an
// unknown child is skipped whole.
//
// The bodies are in vsf_rate_family_impl.h, which only the source file of a
// voice type using the family includes; a type's header declares the
// family's specializations of its descriptor extern (VSF_RATE_*_INSTANCES).

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "vsf/utility/vsf_bin_sink.h"
#include "vsf/utility/vsf_convert.h"
#include "vsf/utility/vsf_lib.h"
#include "vsf/utility/vsf_msg.h"
#include "vsf/voice-base/vsf_blk.h"
#include "vsf/voice-base/vsf_blk_factory.h"
#include "vsf/voice-base/vsf_voice_traits.h"
#include "vsf_rate_family_records.h"

namespace VSF {

// The wrapper of every kind: the record R as the block's own, its fixed
// instrument-record size, and the voice-file side through R's field table.
template <class BASE, class R, unsigned SIZE>
class RATE_BLOCK_DERIVED : public BLOCK_DERIVED<BASE, R> {
public:
    static constexpr unsigned RECORD_SIZE = SIZE;
    using DATA = R;

    RATE_BLOCK_DERIVED() = default;
    RATE_BLOCK_DERIVED(const RATE_BLOCK_DERIVED &other) : BLOCK_DERIVED<BASE, R>() { this->SetData(other.GetData()); }

    DOM_DOCUMENT MakeUVF() override;
    bool SetPrm(const UVF_VERSION &version, XML_STREAM_READER *reader) override;

protected:
    virtual std::string TypeText() const = 0;
    // A key read with a rule of its own (the LFO's old depth sign).
    virtual void AfterRead(const std::string &, const UVF_VERSION &) {}

    // The table reference of a table or of continuous data.
    std::uint16_t Ref(UVF_TABLE &table) { return this->Calculate16bitTableNumber(&table); }
    std::uint16_t Ref(UVF_CNTN_DATA &data) { return this->Calculate16bitTableNumber(&data); }
    std::uint8_t Sens(const UVF_TABLE_SENS &table) const { return this->Get4bitSensitivity(table.sens); }
    void AddTable(std::vector<const UVF_TABLE *> &tables, const UVF_TABLE &table) const
    {
        if (this->NeedTABLEROMOut(table))
            tables.push_back(&table);
    }
    void AddData(std::vector<const UVF_CNTN_DATA *> &list, const UVF_CNTN_DATA &data) const
    {
        if (this->NeedTABLEROMOut(data))
            list.push_back(&data);
    }
};

template <class R, unsigned SIZE>
class OSC_DERIVED : public RATE_BLOCK_DERIVED<OSCILLATOR_BLOCK, R, SIZE> {
public:
    // 0 user waveform; 1 a preset waveform usable for `product` (any, when
    // empty); 2 a preset waveform of another product.
    int GetWaveformType(const std::string &product) const override
    {
        const UVF_TEXT_AND_NUMBER &preset = this->GetData().presetWaveformProduct;
        if (!preset.present)
            return 0;
        if (product.empty() || product == preset.text)
            return 1;
        return 2;
    }
    std::uint32_t GetPresetWaveformNum(const std::string &product) const override
    {
        return GetWaveformType(product) == 1 ? static_cast<std::uint32_t>(this->GetData().presetWaveformProduct.number)
                                             : 0xFFFFFFFFu;
    }
};

template <class R, unsigned SIZE>
class TRG_DERIVED : public RATE_BLOCK_DERIVED<TRIGGER_BLOCK, R, SIZE> {
public:
    bool IsConvertible(const UVF_BINARY_VERSION &) const override { return true; }
};
template <class R, unsigned SIZE>
using PAN_DERIVED = RATE_BLOCK_DERIVED<PAN_BLOCK, R, SIZE>;
template <class R, unsigned SIZE>
using LFO_DERIVED = RATE_BLOCK_DERIVED<LFO_BLOCK, R, SIZE>;
template <class R, unsigned SIZE>
using PIT_DERIVED = RATE_BLOCK_DERIVED<PITCH_BLOCK, R, SIZE>;
template <class R, unsigned SIZE>
using AMP_DERIVED = RATE_BLOCK_DERIVED<AMPLITUDE_BLOCK, R, SIZE>;
template <class R, unsigned SIZE>
using FLT_DERIVED = RATE_BLOCK_DERIVED<FILTER_BLOCK, R, SIZE>;

#define VSF_RATE_BLOCK_BODY(CLASS, WRAPPER, KIND_TEXT)                                      \
public:                                                                                    \
    CLASS() = default;                                                                     \
    CLASS(const CLASS &other) : WRAPPER(other) {}                                          \
    unsigned EncodeBin(BIN_SINK &sink, const UVF_BINARY_SETTING &setting) override;        \
                                                                                           \
protected:                                                                                 \
    std::string TypeText() const override { return UvfTypeText<D>(KIND_TEXT); }

// --- oscillator: 4 bytes --------------------------------------------------------------

template <class D>
class OSCILLATOR_BLOCK_RB : public OSC_DERIVED<UVF_OSCILLATOR_BLOCK_RB<D>, 4u> {
    using WRAPPER = OSC_DERIVED<UVF_OSCILLATOR_BLOCK_RB<D>, 4u>;
    VSF_RATE_BLOCK_BODY(OSCILLATOR_BLOCK_RB, WRAPPER, "OSCILLATOR_BLOCK")
};

// --- trigger: 8 bytes -------------------------------------------------------------------

template <class D>
class TRIGGER_BLOCK_RB : public TRG_DERIVED<UVF_TRIGGER_BLOCK_RB<D>, 8u> {
    using WRAPPER = TRG_DERIVED<UVF_TRIGGER_BLOCK_RB<D>, 8u>;
    VSF_RATE_BLOCK_BODY(TRIGGER_BLOCK_RB, WRAPPER, "TRIGGER_BLOCK")

public:
    void SetValidTableTo(std::vector<const UVF_TABLE *> &tables, const UVF_BINARY_SETTING &) const override
    {
        this->AddTable(tables, this->GetData().keyOffTimeToLevelTable);
    }
};

// --- pan: 4 bytes -----------------------------------------------------------------------

template <class D>
class PAN_BLOCK_RB : public PAN_DERIVED<UVF_PAN_BLOCK_RB<D>, 4u> {
    using WRAPPER = PAN_DERIVED<UVF_PAN_BLOCK_RB<D>, 4u>;
    VSF_RATE_BLOCK_BODY(PAN_BLOCK_RB, WRAPPER, "PAN_BLOCK")

public:
    void SetValidTableTo(std::vector<const UVF_TABLE *> &tables, const UVF_BINARY_SETTING &) const override
    {
        this->AddTable(tables, this->GetData().panScalingTable);
    }
};

// --- LFO: 28 bytes (three waves) or 16 bytes (the older one-wave LFO) -----------------------

template <class D, class R, unsigned SIZE>
class LFO_BLOCK_RB_BASE : public LFO_DERIVED<R, SIZE> {
protected:
    LFO_BLOCK_RB_BASE() = default;
    LFO_BLOCK_RB_BASE(const LFO_BLOCK_RB_BASE &other) : LFO_DERIVED<R, SIZE>(other) {}
    std::string TypeText() const override { return UvfTypeText<D>("LFO_BLOCK"); }
    // Files of 1.1 and older store the amplitude depth with the opposite sign.
    void AfterRead(const std::string &name, const UVF_VERSION &version) override;
};

template <class D>
class LFO_BLOCK_RB : public LFO_BLOCK_RB_BASE<D, UVF_LFO_BLOCK_RB<D>, 28u> {
public:
    LFO_BLOCK_RB() = default;
    LFO_BLOCK_RB(const LFO_BLOCK_RB &other) : LFO_BLOCK_RB_BASE<D, UVF_LFO_BLOCK_RB<D>, 28u>(other) {}
    unsigned EncodeBin(BIN_SINK &sink, const UVF_BINARY_SETTING &setting) override;
    void SetValidTableTo(std::vector<const UVF_TABLE *> &tables, const UVF_BINARY_SETTING &) const override
    {
        this->AddTable(tables, this->GetData().lfoDepthScalingTable);
    }
    void SetValidTableTo(std::vector<const UVF_CNTN_DATA *> &data, const UVF_BINARY_SETTING &) const override
    {
        this->AddData(data, this->GetData().pmSampleWave);
        this->AddData(data, this->GetData().amSampleWave);
        this->AddData(data, this->GetData().fmSampleWave);
    }
};

template <class D>
class LFO_BLOCK_LEGACY_RB : public LFO_BLOCK_RB_BASE<D, UVF_LFO_BLOCK_LEGACY_RB<D>, 16u> {
public:
    LFO_BLOCK_LEGACY_RB() = default;
    LFO_BLOCK_LEGACY_RB(const LFO_BLOCK_LEGACY_RB &other)
        : LFO_BLOCK_RB_BASE<D, UVF_LFO_BLOCK_LEGACY_RB<D>, 16u>(other)
    {
    }
    unsigned EncodeBin(BIN_SINK &sink, const UVF_BINARY_SETTING &setting) override;
    void SetValidTableTo(std::vector<const UVF_TABLE *> &tables, const UVF_BINARY_SETTING &) const override
    {
        this->AddTable(tables, this->GetData().modulationDepthScalingTable);
    }
};

// --- pitch: 32 bytes ----------------------------------------------------------------------

template <class D>
class PITCH_BLOCK_RB : public PIT_DERIVED<UVF_PITCH_BLOCK_RB<D>, 32u> {
    using WRAPPER = PIT_DERIVED<UVF_PITCH_BLOCK_RB<D>, 32u>;
    VSF_RATE_BLOCK_BODY(PITCH_BLOCK_RB, WRAPPER, "PITCH_BLOCK")

public:
    void SetValidTableTo(std::vector<const UVF_TABLE *> &tables, const UVF_BINARY_SETTING &) const override
    {
        this->AddTable(tables, this->GetData().tuningCurveTable);
        this->AddTable(tables, this->GetData().velToLevelTable);
    }
};

// --- amplitude: 32 bytes ----------------------------------------------------------------

template <class D>
class AMPLITUDE_BLOCK_RB : public AMP_DERIVED<UVF_AMPLITUDE_BLOCK_RB<D>, 32u> {
    using WRAPPER = AMP_DERIVED<UVF_AMPLITUDE_BLOCK_RB<D>, 32u>;
    VSF_RATE_BLOCK_BODY(AMPLITUDE_BLOCK_RB, WRAPPER, "AMPLITUDE_BLOCK")

public:
    // The tables in record order (the order of the table area).
    void SetValidTableTo(std::vector<const UVF_TABLE *> &tables, const UVF_BINARY_SETTING &) const override
    {
        const auto &r = this->GetData();
        for (const UVF_TABLE_SENS *table :
             {&r.touchCurveTable, &r.levelScalingTable, &r.rateScalingTable, &r.velToAttackRateTable,
              &r.velToDecay1RateTable, &r.velToOtherRateTable, &r.softPedalLevelScalingTable,
              &r.softPedalVelToLevelTable})
            this->AddTable(tables, *table);
    }
};

// --- filter: 80 bytes -------------------------------------------------------------------

template <class D>
class FILTER_BLOCK_RB : public FLT_DERIVED<UVF_FILTER_BLOCK_RB<D>, 80u> {
    using WRAPPER = FLT_DERIVED<UVF_FILTER_BLOCK_RB<D>, 80u>;
    VSF_RATE_BLOCK_BODY(FILTER_BLOCK_RB, WRAPPER, "FILTER_BLOCK")

public:
    void SetValidTableTo(std::vector<const UVF_TABLE *> &tables, const UVF_BINARY_SETTING &) const override
    {
        auto &r = const_cast<UVF_FILTER_BLOCK_RB<D> &>(this->GetData());
        for (UVF_TABLE_SENS *table : Tables(r))
            this->AddTable(tables, *table);
    }

private:
    // The fourteen tables in record order.
    static std::vector<UVF_TABLE_SENS *> Tables(UVF_FILTER_BLOCK_RB<D> &r)
    {
        return {&r.rateScalingTable,       &r.velToLevelTable,        &r.velToHoldTimeTable,
                &r.velTo1stRateTable,      &r.velToOtherRateTable,    &r.softPedalCutoffScalingTable,
                &r.dcfCutoffScalingTable,  &r.dcfVelToCutoffTable,    &r.dcfSoftPedalVelToCutoffTable,
                &r.dcfVelToResonanceTable, &r.dcf2CutoffScalingTable, &r.dcf2VelToCutoffTable,
                &r.dcf2SoftPedalVelToCutoffTable, &r.dcf2VelToResonanceTable};
    }
};

#undef VSF_RATE_BLOCK_BODY

// The class template specializations behind the family's blocks of one
// descriptor D, kind by kind: the record, the wrappers, the block class and
// its factory. A voice type names them with EXTERN = extern after its
// declarations (its users then instantiate none of them) and once with an
// empty EXTERN in its own source file, after vsf_rate_family_impl.h.
#define VSF_RATE_BLOCK_CHAIN_INSTANCES(EXTERN, KIND_BASE, R, SIZE, BLOCK) \
    EXTERN template class R;                                            \
    EXTERN template class BLOCK_DERIVED<KIND_BASE, R>;                  \
    EXTERN template class RATE_BLOCK_DERIVED<KIND_BASE, R, SIZE>;       \
    EXTERN template class BLOCK;                                        \
    EXTERN template class BLOCK_FACTORY_DERIVED<KIND_BASE, BLOCK>;

#define VSF_RATE_OSC_INSTANCES(EXTERN, D)                                                                   \
    VSF_RATE_BLOCK_CHAIN_INSTANCES(EXTERN, OSCILLATOR_BLOCK, UVF_OSCILLATOR_BLOCK_RB<D>, 4u, OSCILLATOR_BLOCK_RB<D>) \
    EXTERN template class OSC_DERIVED<UVF_OSCILLATOR_BLOCK_RB<D>, 4u>;
#define VSF_RATE_TRG_INSTANCES(EXTERN, D)                                                            \
    VSF_RATE_BLOCK_CHAIN_INSTANCES(EXTERN, TRIGGER_BLOCK, UVF_TRIGGER_BLOCK_RB<D>, 8u, TRIGGER_BLOCK_RB<D>) \
    EXTERN template class TRG_DERIVED<UVF_TRIGGER_BLOCK_RB<D>, 8u>;
#define VSF_RATE_PAN_INSTANCES(EXTERN, D) \
    VSF_RATE_BLOCK_CHAIN_INSTANCES(EXTERN, PAN_BLOCK, UVF_PAN_BLOCK_RB<D>, 4u, PAN_BLOCK_RB<D>)
#define VSF_RATE_LFO_INSTANCES(EXTERN, D)                                                    \
    VSF_RATE_BLOCK_CHAIN_INSTANCES(EXTERN, LFO_BLOCK, UVF_LFO_BLOCK_RB<D>, 28u, LFO_BLOCK_RB<D>) \
    EXTERN template class LFO_BLOCK_RB_BASE<D, UVF_LFO_BLOCK_RB<D>, 28u>;
#define VSF_RATE_LFO_LEGACY_INSTANCES(EXTERN, D)                                                           \
    VSF_RATE_BLOCK_CHAIN_INSTANCES(EXTERN, LFO_BLOCK, UVF_LFO_BLOCK_LEGACY_RB<D>, 16u, LFO_BLOCK_LEGACY_RB<D>) \
    EXTERN template class LFO_BLOCK_RB_BASE<D, UVF_LFO_BLOCK_LEGACY_RB<D>, 16u>;
#define VSF_RATE_PIT_INSTANCES(EXTERN, D) \
    VSF_RATE_BLOCK_CHAIN_INSTANCES(EXTERN, PITCH_BLOCK, UVF_PITCH_BLOCK_RB<D>, 32u, PITCH_BLOCK_RB<D>)
#define VSF_RATE_AMP_INSTANCES(EXTERN, D) \
    VSF_RATE_BLOCK_CHAIN_INSTANCES(EXTERN, AMPLITUDE_BLOCK, UVF_AMPLITUDE_BLOCK_RB<D>, 32u, AMPLITUDE_BLOCK_RB<D>)
#define VSF_RATE_FLT_INSTANCES(EXTERN, D) \
    VSF_RATE_BLOCK_CHAIN_INSTANCES(EXTERN, FILTER_BLOCK, UVF_FILTER_BLOCK_RB<D>, 80u, FILTER_BLOCK_RB<D>)

}  // namespace VSF
