#pragma once
// The block composition: the set of parameter blocks of an element or of an
// element bank, one slot per kind in the fixed kind order.
//
// Each slot may hold a block; each kind has a present flag telling whether it
// takes part in the instrument record (a block is written only when its slot
// is filled and its flag is set). Creating or reading a block sets its flag,
// deleting clears it, owners set flags directly to choose a record's kinds.
// The voice-file writer and equality look at the slots only.
//
// Every operation is implemented once, indexed by BLOCK_KIND; the named
// per-kind operations (CreateOscBlock, DeleteFltBlock, OscBlock<T> ...) are
// thin forwards.

#include <array>
#include <memory>
#include <string>
#include <type_traits>
#include <typeinfo>

#include "vsf_blk_factory.h"

namespace VSF {

class BLOCK_COMPOSITION : public UVF_COMPLEX_SERIALIZER {
public:
    using FACTORIES = std::array<std::unique_ptr<BLOCK_FACTORY>, BLOCK_KIND_COUNT>;

    // The eight factories in kind order (none may be null). With
    // `createDefaults` every kind gets a default block and a set flag;
    // without, no block and every flag clear.
    BLOCK_COMPOSITION(std::unique_ptr<PARAMETER_BLOCK_FACTORY<OSCILLATOR_BLOCK>> osc,
                      std::unique_ptr<PARAMETER_BLOCK_FACTORY<TRIGGER_BLOCK>> trg,
                      std::unique_ptr<PARAMETER_BLOCK_FACTORY<PAN_BLOCK>> pan,
                      std::unique_ptr<PARAMETER_BLOCK_FACTORY<LFO_BLOCK>> lfo,
                      std::unique_ptr<PARAMETER_BLOCK_FACTORY<PITCH_BLOCK>> pit,
                      std::unique_ptr<PARAMETER_BLOCK_FACTORY<AMPLITUDE_BLOCK>> amp,
                      std::unique_ptr<PARAMETER_BLOCK_FACTORY<FILTER_BLOCK>> flt,
                      std::unique_ptr<PARAMETER_BLOCK_FACTORY<EQ_BLOCK>> eq, bool createDefaults);
    // Deep copy: cloned factories, the source's flags, a copy of each block.
    BLOCK_COMPOSITION(const BLOCK_COMPOSITION &other);
    BLOCK_COMPOSITION &operator=(const BLOCK_COMPOSITION &) = delete;
    ~BLOCK_COMPOSITION() override;

    // Same kinds filled and, kind by kind, equal records (exact record class
    // and compare). Flags, factories and table numbers are not compared.
    bool operator==(const BLOCK_COMPOSITION &other) const;
    bool operator!=(const BLOCK_COMPOSITION &other) const { return !(*this == other); }

    const UVF_BLOCK_COMPOSITION &GetData() const { return *record_; }

    // --- kind-indexed operations -------------------------------------------
    // Creates the kind's default block when the slot is empty: true when a
    // block was created, false (nothing changed) when one was there.
    bool CreateBlock(BLOCK_KIND kind);
    // Empties the slot and clears the flag.
    void DeleteBlock(BLOCK_KIND kind);
    void DeleteAllBlock();
    bool HasBlock(BLOCK_KIND kind) const { return static_cast<bool>(blocks_[BlockIndex(kind)]); }
    PARAMETER_BLOCK *GetBlock(BLOCK_KIND kind) { return blocks_[BlockIndex(kind)].get(); }
    const PARAMETER_BLOCK *GetBlock(BLOCK_KIND kind) const { return blocks_[BlockIndex(kind)].get(); }
    bool IsPresent(BLOCK_KIND kind) const { return present_[BlockIndex(kind)]; }
    void SetPresent(BLOCK_KIND kind, bool present) { present_[BlockIndex(kind)] = present; }

    // The record of the kind's block as T: T is the kind's generic record
    // (any voice type's block answers) or one voice type's record class
    // (exact match, else "Bad cast." and 4099). An empty slot fails with
    // "Not exist." and 4097. Messages carry the kind's area code.
    template <class T>
    const T &BlockRecord(BLOCK_KIND kind) const
    {
        return static_cast<const T &>(CheckedRecord(kind, typeid(T)));
    }
    template <class T>
    T &BlockRecord(BLOCK_KIND kind)
    {
        return const_cast<T &>(static_cast<const BLOCK_COMPOSITION &>(*this).BlockRecord<T>(kind));
    }

    // --- named per-kind forms ------------------------------------------------
    bool CreateOscBlock() { return CreateBlock(BLOCK_KIND::OSC); }
    bool CreateTrgBlock() { return CreateBlock(BLOCK_KIND::TRG); }
    bool CreatePanBlock() { return CreateBlock(BLOCK_KIND::PAN); }
    bool CreateLfoBlock() { return CreateBlock(BLOCK_KIND::LFO); }
    bool CreatePitBlock() { return CreateBlock(BLOCK_KIND::PIT); }
    bool CreateAmpBlock() { return CreateBlock(BLOCK_KIND::AMP); }
    bool CreateFltBlock() { return CreateBlock(BLOCK_KIND::FLT); }
    bool CreateEqBlock() { return CreateBlock(BLOCK_KIND::EQ); }
    void DeleteOscBlock() { DeleteBlock(BLOCK_KIND::OSC); }
    void DeleteTrgBlock() { DeleteBlock(BLOCK_KIND::TRG); }
    void DeletePanBlock() { DeleteBlock(BLOCK_KIND::PAN); }
    void DeleteLfoBlock() { DeleteBlock(BLOCK_KIND::LFO); }
    void DeletePitBlock() { DeleteBlock(BLOCK_KIND::PIT); }
    void DeleteAmpBlock() { DeleteBlock(BLOCK_KIND::AMP); }
    void DeleteFltBlock() { DeleteBlock(BLOCK_KIND::FLT); }
    void DeleteEqBlock() { DeleteBlock(BLOCK_KIND::EQ); }

    template <class T = UVF_OSCILLATOR_BLOCK> const T &OscBlock() const { return Typed<UVF_OSCILLATOR_BLOCK, T>(BLOCK_KIND::OSC); }
    template <class T = UVF_TRIGGER_BLOCK> const T &TrgBlock() const { return Typed<UVF_TRIGGER_BLOCK, T>(BLOCK_KIND::TRG); }
    template <class T = UVF_PAN_BLOCK> const T &PanBlock() const { return Typed<UVF_PAN_BLOCK, T>(BLOCK_KIND::PAN); }
    template <class T = UVF_LFO_BLOCK> const T &LfoBlock() const { return Typed<UVF_LFO_BLOCK, T>(BLOCK_KIND::LFO); }
    template <class T = UVF_PITCH_BLOCK> const T &PitBlock() const { return Typed<UVF_PITCH_BLOCK, T>(BLOCK_KIND::PIT); }
    template <class T = UVF_AMPLITUDE_BLOCK> const T &AmpBlock() const { return Typed<UVF_AMPLITUDE_BLOCK, T>(BLOCK_KIND::AMP); }
    template <class T = UVF_FILTER_BLOCK> const T &FltBlock() const { return Typed<UVF_FILTER_BLOCK, T>(BLOCK_KIND::FLT); }
    template <class T = UVF_EQ_BLOCK> const T &EqBlock() const { return Typed<UVF_EQ_BLOCK, T>(BLOCK_KIND::EQ); }

    // --- questions answered for the blocks ---------------------------------
    // The oscillator block's answer; 2 without one.
    virtual int GetWaveformType(const std::string &product) const;
    // The trigger block's answer; false without one.
    virtual bool IsConvertible(const UVF_BINARY_VERSION &version) const;

    // --- instrument record ---------------------------------------------------
    // The present blocks' parts back to back in kind order. The trigger to
    // filter blocks are numbered from this composition's counter, which then
    // takes their assigned numbers; the caller sets the composition's number
    // first (SetPackagedTableNumber) and takes GetAssignedPackagedTableNumber
    // afterwards.
    unsigned EncodeBin(BIN_SINK &sink, const UVF_BINARY_SETTING &setting);
    unsigned MakeBin(std::ostream &out, const UVF_BINARY_SETTING &setting) override;
    virtual unsigned GetBinByteSize(const UVF_BINARY_SETTING &setting);

    // The present trigger to filter blocks' shares of the table area.
    unsigned MakeBinOfTableArea(std::ostream &out, unsigned addressTableAddress, unsigned dataAddress,
                                std::vector<const UVF_TABLE *> &tables, std::vector<unsigned> &tableAddresses,
                                std::vector<const UVF_CNTN_DATA *> &cntnData, std::vector<unsigned> &cntnAddresses,
                                const UVF_BINARY_SETTING &setting) const override;
    unsigned GetBinByteSizeOfTableArea(std::vector<const UVF_TABLE *> &tables, std::vector<unsigned> &tableAddresses,
                                       std::vector<const UVF_CNTN_DATA *> &cntnData, std::vector<unsigned> &cntnAddresses,
                                       const UVF_BINARY_SETTING &setting) const override;

    // --- voice file ------------------------------------------------------------
    // "blockComposition" with the filled slots' elements in kind order.
    DOM_DOCUMENT MakeUVF() override;
    // The callback of Load: the composition's own element, one block element
    // (a read block replaces the kind's block; a failed one leaves the slot
    // as it was and stops the read), or an unknown element (skipped whole).
    bool SetPrm(const UVF_VERSION &version, XML_STREAM_READER *reader) override;

private:
    const UVF_PARAMETER_BLOCK &CheckedRecord(BLOCK_KIND kind, const std::type_info &wanted) const;
    template <class GENERIC, class T>
    const T &Typed(BLOCK_KIND kind) const
    {
        static_assert(std::is_base_of<GENERIC, T>::value, "not a record of this block kind");
        return BlockRecord<T>(kind);
    }

    FACTORIES factories_;
    std::array<std::unique_ptr<PARAMETER_BLOCK>, BLOCK_KIND_COUNT> blocks_;
    std::array<bool, BLOCK_KIND_COUNT> present_{};
    std::unique_ptr<UVF_BLOCK_COMPOSITION> record_;
};

// Makes compositions of one voice type: empty or with every default block,
// or as a copy.
class BLOCK_COMPOSITION_FACTORY {
public:
    virtual ~BLOCK_COMPOSITION_FACTORY() = default;
    virtual BLOCK_COMPOSITION *Create(bool createDefaults) const = 0;
    virtual BLOCK_COMPOSITION *CreateCopy(const BLOCK_COMPOSITION &source) const = 0;
    virtual BLOCK_COMPOSITION_FACTORY *CreateFactory() const = 0;
};

// A voice type's composition: the generic composition over the type's seven
// block classes (the EQ block is shared by every type).
template <class OSC, class TRG, class PAN, class LFO, class PIT, class AMP, class FLT>
class BLOCK_COMPOSITION_DERIVED : public BLOCK_COMPOSITION {
public:
    explicit BLOCK_COMPOSITION_DERIVED(bool createDefaults)
        : BLOCK_COMPOSITION(std::make_unique<OSCILLATOR_BLOCK_FACTORY_DERIVED<OSC>>(),
                            std::make_unique<TRIGGER_BLOCK_FACTORY_DERIVED<TRG>>(),
                            std::make_unique<PAN_BLOCK_FACTORY_DERIVED<PAN>>(),
                            std::make_unique<LFO_BLOCK_FACTORY_DERIVED<LFO>>(),
                            std::make_unique<PITCH_BLOCK_FACTORY_DERIVED<PIT>>(),
                            std::make_unique<AMPLITUDE_BLOCK_FACTORY_DERIVED<AMP>>(),
                            std::make_unique<FILTER_BLOCK_FACTORY_DERIVED<FLT>>(),
                            std::make_unique<PARAMETER_BLOCK_FACTORY<EQ_BLOCK>>(), createDefaults)
    {
    }
    BLOCK_COMPOSITION_DERIVED(const BLOCK_COMPOSITION_DERIVED &other) = default;
};

template <class C>
class BLOCK_COMPOSITION_FACTORY_DERIVED : public BLOCK_COMPOSITION_FACTORY {
public:
    BLOCK_COMPOSITION *Create(bool createDefaults) const override { return new C(createDefaults); }
    BLOCK_COMPOSITION *CreateCopy(const BLOCK_COMPOSITION &source) const override
    {
        if (const C *typed = dynamic_cast<const C *>(&source))
            return new C(*typed);
        return new BLOCK_COMPOSITION(source);
    }
    BLOCK_COMPOSITION_FACTORY *CreateFactory() const override { return new BLOCK_COMPOSITION_FACTORY_DERIVED(); }
};

}  // namespace VSF
