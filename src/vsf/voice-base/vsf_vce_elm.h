#pragma once
// The voice element: its generic values, up to 255 element banks (slots
// 0..254) and its own block composition; its voice-file element
// "voiceElement" and its instrument record (12-byte header, composition,
// enabled banks).
//
// Every voice type specialises it through ELEMENT_DERIVED
// (vsf_vce_elm_derived.h). A type with voice-file keys of its own overrides
// the three-argument SetPrm and passes the generic reader a fallback for the
// children the generic reader does not know; a type with a record of its own
// overrides EncodeBin (and may reuse EncodeBlockComposition / EncodeBanks).

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <typeinfo>

#include "vsf_elm_bnk.h"

namespace VSF {

// The element record: the generic values. Each voice type derives its own.
class UVF_VOICE_ELEMENT {
public:
    virtual ~UVF_VOICE_ELEMENT() = default;

    // Equal only to a record of exactly the same class, then by `compare`
    // (the number is not compared).
    bool operator==(const UVF_VOICE_ELEMENT &other) const
    {
        return typeid(*this) == typeid(other) && compare(other);
    }
    bool operator!=(const UVF_VOICE_ELEMENT &other) const { return !(*this == other); }
    virtual bool compare(const UVF_VOICE_ELEMENT &other) const;

    // The bank-enable flag of a block kind.
    UVF_FLAG &BankEnable(BLOCK_KIND kind);
    bool BankEnable(BLOCK_KIND kind) const;

    std::uint32_t number = 0;
    std::string name;
    UVF_DB volume = 0.0;
    double pan = 0.0;
    UVF_SHIFT noteShift = 0;
    UVF_NOTE noteLimitHi = 127;
    UVF_NOTE noteLimitLo = 0;
    UVF_VELOCITY velocityLimitHi = 127;
    UVF_VELOCITY velocityLimitLo = 1;
    UVF_FLAG oscillatorBankEnable = 0;
    UVF_FLAG triggerBankEnable = 0;
    UVF_FLAG panBankEnable = 0;
    UVF_FLAG lfoBankEnable = 0;
    UVF_FLAG pitchBankEnable = 0;
    UVF_FLAG amplitudeBankEnable = 0;
    UVF_FLAG filterBankEnable = 0;
    UVF_FLAG eqBankEnable = 0;
    UVF_FLAG elementEnable = 1;
};

class VOICE_ELEMENT : public UVF_COMPLEX_SERIALIZER {
public:
    static constexpr unsigned BANK_SLOTS = 255;
    // Reads one child the generic reader does not know; must consume it.
    using FALLBACK = std::function<bool()>;

    // Takes ownership of all three; the composition is made with every
    // default block, the bank slots start empty.
    VOICE_ELEMENT(UVF_VOICE_ELEMENT *record, BLOCK_COMPOSITION_FACTORY *compositionFactory,
                  ELEMENT_BANK_FACTORY *bankFactory);
    VOICE_ELEMENT(const VOICE_ELEMENT &) = delete;
    VOICE_ELEMENT &operator=(const VOICE_ELEMENT &) = delete;
    ~VOICE_ELEMENT() override;

    // Takes over `source`'s values (SetData), new factories made by the
    // source's, a copy of its composition and of each of its banks; the banks
    // of empty source slots are destroyed. Assigning to itself does nothing.
    void AssignFrom(const VOICE_ELEMENT &source);

    // --- record ---------------------------------------------------------------
    virtual const UVF_VOICE_ELEMENT &GetData() const { return *record_; }
    virtual UVF_VOICE_ELEMENT &GetData() { return *record_; }
    // Copies every generic value, number included; a voice type's element
    // also copies its own values when `record` is of its record class.
    virtual void SetData(const UVF_VOICE_ELEMENT &record);
    // Whether the element can be written in the record version (true here).
    virtual bool IsConvertible(const UVF_BINARY_VERSION &version) const;

    // --- banks -------------------------------------------------------------------
    // A new bank in slot `index`: false for an index above 254 or an
    // occupied slot.
    virtual bool CreateElementBank(unsigned index);
    // A new bank in the first free slot; "Max count over." (4098) when full.
    unsigned CreateElementBank();
    // The bank in slot `index`, created when empty; "Max index over." (4096)
    // above 254. The const form fails with "Not exist." (4097) on an empty
    // slot.
    ELEMENT_BANK *GetpElmBnk(unsigned index);
    const ELEMENT_BANK *GetpElmBnk(unsigned index) const;
    bool HasElementBank(unsigned index) const { return index < BANK_SLOTS && banks_[index]; }
    // Empties slot `index` (nothing for an index above 254 or an empty slot).
    void DeleteElementBank(unsigned index);
    // Puts `bank` (owned from here on) into slot `index` (below 255),
    // replacing what was there, and sets its number.
    void ReplaceElementBank(unsigned index, std::unique_ptr<ELEMENT_BANK> bank);

    // --- blocks ------------------------------------------------------------------
    BLOCK_COMPOSITION &Composition() { return *composition_; }
    const BLOCK_COMPOSITION &Composition() const { return *composition_; }
    const BLOCK_COMPOSITION_FACTORY &CompositionFactory() const { return *compositionFactory_; }
    const ELEMENT_BANK_FACTORY &BankFactory() const { return *bankFactory_; }

    // On the element's own composition.
    virtual bool CreateBlock(BLOCK_KIND kind);
    virtual void DeleteBlock(BLOCK_KIND kind);
    // On the composition of the bank in slot `index`: a create answers false
    // and a delete does nothing for an index above 254 or an empty slot.
    virtual bool CreateBankBlock(unsigned index, BLOCK_KIND kind);
    virtual void DeleteBankBlock(unsigned index, BLOCK_KIND kind);
    // The composition's answer.
    virtual int GetWaveformType(const std::string &product) const;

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
    bool CreateBankOscBlock(unsigned index) { return CreateBankBlock(index, BLOCK_KIND::OSC); }
    bool CreateBankTrgBlock(unsigned index) { return CreateBankBlock(index, BLOCK_KIND::TRG); }
    bool CreateBankPanBlock(unsigned index) { return CreateBankBlock(index, BLOCK_KIND::PAN); }
    bool CreateBankLfoBlock(unsigned index) { return CreateBankBlock(index, BLOCK_KIND::LFO); }
    bool CreateBankPitBlock(unsigned index) { return CreateBankBlock(index, BLOCK_KIND::PIT); }
    bool CreateBankAmpBlock(unsigned index) { return CreateBankBlock(index, BLOCK_KIND::AMP); }
    bool CreateBankFltBlock(unsigned index) { return CreateBankBlock(index, BLOCK_KIND::FLT); }
    bool CreateBankEqBlock(unsigned index) { return CreateBankBlock(index, BLOCK_KIND::EQ); }
    void DeleteBankOscBlock(unsigned index) { DeleteBankBlock(index, BLOCK_KIND::OSC); }
    void DeleteBankTrgBlock(unsigned index) { DeleteBankBlock(index, BLOCK_KIND::TRG); }
    void DeleteBankPanBlock(unsigned index) { DeleteBankBlock(index, BLOCK_KIND::PAN); }
    void DeleteBankLfoBlock(unsigned index) { DeleteBankBlock(index, BLOCK_KIND::LFO); }
    void DeleteBankPitBlock(unsigned index) { DeleteBankBlock(index, BLOCK_KIND::PIT); }
    void DeleteBankAmpBlock(unsigned index) { DeleteBankBlock(index, BLOCK_KIND::AMP); }
    void DeleteBankFltBlock(unsigned index) { DeleteBankBlock(index, BLOCK_KIND::FLT); }
    void DeleteBankEqBlock(unsigned index) { DeleteBankBlock(index, BLOCK_KIND::EQ); }

    // --- instrument record -------------------------------------------------------
    // Whether the element writes a record: enabled, and when a bank-enable
    // flag is on, with at least one enabled bank.
    virtual bool NeedBinaryROMOut() const;
    // The element's record over a writing or counting sink: nothing when
    // NeedBinaryROMOut is false; else the 12-byte header, the composition
    // part and the bank part. The walk creates default blocks for missing
    // kinds, sets the compositions' present flags from the bank-enable flags
    // and numbers the tables from the element's counter, identically for
    // writing and sizing.
    virtual unsigned EncodeBin(BIN_SINK &sink, const UVF_BINARY_SETTING &setting);
    // The composition part: the kinds whose bank-enable flag is off.
    unsigned EncodeBlockComposition(BIN_SINK &sink, const UVF_BINARY_SETTING &setting);
    // The bank part: each enabled bank with the kinds whose flag is on.
    unsigned EncodeBanks(BIN_SINK &sink, const UVF_BINARY_SETTING &setting);

    unsigned MakeBin(std::ostream &out, const UVF_BINARY_SETTING &setting) override;
    unsigned GetBinByteSize(const UVF_BINARY_SETTING &setting);
    unsigned MakeBinOfElementBlockCmp(std::ostream &out, const UVF_BINARY_SETTING &setting);
    unsigned GetBinByteSizeOfElementBlockCmp(const UVF_BINARY_SETTING &setting);
    unsigned MakeBinOfElementBank(std::ostream &out, const UVF_BINARY_SETTING &setting);
    unsigned GetBinByteSizeOfElementBank(const UVF_BINARY_SETTING &setting);

    // The element's own tables, then its composition's, then each enabled
    // bank's share of the table area.
    unsigned MakeBinOfTableArea(std::ostream &out, unsigned addressTableAddress, unsigned dataAddress,
                                std::vector<const UVF_TABLE *> &tables, std::vector<unsigned> &tableAddresses,
                                std::vector<const UVF_CNTN_DATA *> &cntnData, std::vector<unsigned> &cntnAddresses,
                                const UVF_BINARY_SETTING &setting) const override;
    unsigned GetBinByteSizeOfTableArea(std::vector<const UVF_TABLE *> &tables, std::vector<unsigned> &tableAddresses,
                                       std::vector<const UVF_CNTN_DATA *> &cntnData, std::vector<unsigned> &cntnAddresses,
                                       const UVF_BINARY_SETTING &setting) const override;

    // --- voice file -----------------------------------------------------------------
    // "voiceElement" with "number", the generic children, the banks in slot
    // order and the composition; no "xsi:type" (a voice type adds it).
    DOM_DOCUMENT MakeUVF() override;
    // The element loop over "voiceElement"; a "voiceElement" inside it is a
    // damaged file: logged ("voiceElement: Nested.", level 3) and refused.
    using UVF_SERIALIZER::Load;
    bool Load(XML_STREAM_READER *reader, const UVF_VERSION &version) override;
    // One child of "voiceElement", with the default fallback (the child is
    // skipped whole).
    bool SetPrm(const UVF_VERSION &version, XML_STREAM_READER *reader) override;
    virtual bool SetPrm(const UVF_VERSION &version, XML_STREAM_READER *reader, const FALLBACK &fallback);
    virtual bool LoadElementBank(const UVF_VERSION &version, XML_STREAM_READER *reader);
    bool LoadBlockComposition(const UVF_VERSION &version, XML_STREAM_READER *reader);

protected:
    // Replaces the factories (owned from here on).
    void ResetFactories(BLOCK_COMPOSITION_FACTORY *compositionFactory, ELEMENT_BANK_FACTORY *bankFactory);

private:
    template <class PART>
    unsigned TableAreaWalk(unsigned own, const PART &part) const;

    std::unique_ptr<UVF_VOICE_ELEMENT> record_;
    std::array<std::unique_ptr<ELEMENT_BANK>, BANK_SLOTS> banks_;
    std::unique_ptr<BLOCK_COMPOSITION> composition_;
    std::unique_ptr<BLOCK_COMPOSITION_FACTORY> compositionFactory_;
    std::unique_ptr<ELEMENT_BANK_FACTORY> bankFactory_;
};

// Makes elements of one voice type.
class VOICE_ELEMENT_FACTORY {
public:
    virtual ~VOICE_ELEMENT_FACTORY() = default;
    virtual VOICE_ELEMENT *Create() const = 0;
    virtual VOICE_ELEMENT *CreateCopy(const VOICE_ELEMENT &source) const = 0;
    virtual VOICE_ELEMENT_FACTORY *CreateFactory() const = 0;
};

template <class ELEMENT>
class VOICE_ELEMENT_FACTORY_DERIVED : public VOICE_ELEMENT_FACTORY {
public:
    VOICE_ELEMENT *Create() const override { return new ELEMENT(); }
    VOICE_ELEMENT *CreateCopy(const VOICE_ELEMENT &source) const override
    {
        ELEMENT *copy = new ELEMENT();
        copy->AssignFrom(source);
        return copy;
    }
    VOICE_ELEMENT_FACTORY *CreateFactory() const override { return new VOICE_ELEMENT_FACTORY_DERIVED(); }
};

}  // namespace VSF
