#pragma once
// Element banks: one note-and-velocity zone of a voice element with a block
// composition of its own. An element holds up to 255 banks, numbered 0..254.

#include <cstdint>
#include <memory>
#include <typeinfo>

#include "vsf/utility/vsf_types.h"
#include "vsf_blk_cmp.h"
#include "vsf_voice_traits.h"

namespace VSF {

// The bank record. Equal only to a record of exactly the same class, then
// by `compare` (the number is not compared).
class UVF_ELEMENT_BANK {
public:
    virtual ~UVF_ELEMENT_BANK() = default;

    bool operator==(const UVF_ELEMENT_BANK &other) const
    {
        return typeid(*this) == typeid(other) && compare(other);
    }
    bool operator!=(const UVF_ELEMENT_BANK &other) const { return !(*this == other); }
    virtual bool compare(const UVF_ELEMENT_BANK &other) const;

    std::uint32_t number = 0;     // the bank's number, as read from "number"
    UVF_NOTE noteLimitHi = 127;
    UVF_NOTE noteLimitLo = 0;
    UVF_VELOCITY velocityLimitHi = 127;
    UVF_VELOCITY velocityLimitLo = 1;
    UVF_FLAG bankEnable = 1;      // takes part in the instrument record
};

class ELEMENT_BANK : public UVF_COMPLEX_SERIALIZER {
public:
    // Takes ownership of `record` and `compositionFactory`; the composition is
    // made by the factory, without blocks.
    ELEMENT_BANK(UVF_ELEMENT_BANK *record, BLOCK_COMPOSITION_FACTORY *compositionFactory);
    // A copy: the source's record values (through `record`, a new default
    // record of the same class), a cloned factory and a copied composition.
    ELEMENT_BANK(const ELEMENT_BANK &other, UVF_ELEMENT_BANK *record);
    ELEMENT_BANK(const ELEMENT_BANK &) = delete;
    ELEMENT_BANK &operator=(const ELEMENT_BANK &) = delete;
    ~ELEMENT_BANK() override;

    // Two disabled banks are equal whatever they hold; otherwise records and
    // compositions must be equal.
    virtual bool operator==(const ELEMENT_BANK &other) const;
    bool operator!=(const ELEMENT_BANK &other) const { return !(*this == other); }

    UVF_ELEMENT_BANK &GetData() { return *record_; }
    const UVF_ELEMENT_BANK &GetData() const { return *record_; }
    BLOCK_COMPOSITION &Composition() { return *composition_; }
    const BLOCK_COMPOSITION &Composition() const { return *composition_; }
    const BLOCK_COMPOSITION_FACTORY &CompositionFactory() const { return *compositionFactory_; }

    // The trigger block's answer (false without one).
    virtual bool IsConvertible(const UVF_BINARY_VERSION &version) const;

    // Blocks of the bank's composition, by kind and by name.
    virtual bool CreateBlock(BLOCK_KIND kind) { return composition_->CreateBlock(kind); }
    virtual void DeleteBlock(BLOCK_KIND kind) { composition_->DeleteBlock(kind); }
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

    // The bank's part of an instrument record: nothing for a disabled bank;
    // else the limits noteLimitHi, noteLimitLo, velocityLimitHi,
    // velocityLimitLo (one byte each, clamped) and the composition.
    virtual unsigned EncodeBin(BIN_SINK &sink, const UVF_BINARY_SETTING &setting);
    unsigned MakeBin(std::ostream &out, const UVF_BINARY_SETTING &setting) override;
    unsigned GetBinByteSize(const UVF_BINARY_SETTING &setting);

    unsigned MakeBinOfTableArea(std::ostream &out, unsigned addressTableAddress, unsigned dataAddress,
                                std::vector<const UVF_TABLE *> &tables, std::vector<unsigned> &tableAddresses,
                                std::vector<const UVF_CNTN_DATA *> &cntnData, std::vector<unsigned> &cntnAddresses,
                                const UVF_BINARY_SETTING &setting) const override;
    unsigned GetBinByteSizeOfTableArea(std::vector<const UVF_TABLE *> &tables, std::vector<unsigned> &tableAddresses,
                                       std::vector<const UVF_CNTN_DATA *> &cntnData, std::vector<unsigned> &cntnAddresses,
                                       const UVF_BINARY_SETTING &setting) const override;

    // "elementBank" (xsi:type "uvf:ELEMENT_BANK"; a voice type sets its own).
    DOM_DOCUMENT MakeUVF() override;
    bool SetPrm(const UVF_VERSION &version, XML_STREAM_READER *reader) override;
    // Reads one "blockComposition" child into a new composition, which
    // replaces the bank's on success.
    bool LoadBlockComposition(const UVF_VERSION &version, XML_STREAM_READER *reader);

private:
    std::unique_ptr<UVF_ELEMENT_BANK> record_;
    std::unique_ptr<BLOCK_COMPOSITION_FACTORY> compositionFactory_;
    std::unique_ptr<BLOCK_COMPOSITION> composition_;
};

// Makes banks of one voice type.
class ELEMENT_BANK_FACTORY {
public:
    virtual ~ELEMENT_BANK_FACTORY() = default;
    virtual ELEMENT_BANK *Create() const = 0;
    virtual ELEMENT_BANK *CreateCopy(const ELEMENT_BANK &source) const = 0;
    virtual ELEMENT_BANK_FACTORY *CreateFactory() const = 0;
};

// Binds the generic bank to one voice type, whose traits bundle
// (vsf_voice_traits.h) is TRAITS: its bank record TRAITS::BANK_RECORD, its
// composition TRAITS::COMPOSITION and the type's "xsi:type" on
// "elementBank". TRAITS::BANK_RECORD_SIZE is the size of the type's bank
// part without its composition: 4 for the generic writer, 0 for a type
// whose banks write nothing.
template <class TRAITS, class BASE = ELEMENT_BANK>
class BANK_DERIVED : public BASE {
public:
    using R = typename TRAITS::BANK_RECORD;
    static constexpr unsigned RECORD_SIZE = TRAITS::BANK_RECORD_SIZE;

    BANK_DERIVED() : BASE(new R, new BLOCK_COMPOSITION_FACTORY_DERIVED<typename TRAITS::COMPOSITION>) {}
    BANK_DERIVED(const BANK_DERIVED &other) : BASE(other, new R)
    {
        GetData() = other.GetData();
    }

    R &GetData() { return static_cast<R &>(BASE::GetData()); }
    const R &GetData() const { return static_cast<const R &>(BASE::GetData()); }

    unsigned EncodeBin(BIN_SINK &sink, const UVF_BINARY_SETTING &setting) override
    {
        return RECORD_SIZE == 0 ? 0 : BASE::EncodeBin(sink, setting);
    }

    DOM_DOCUMENT MakeUVF() override
    {
        DOM_DOCUMENT document = BASE::MakeUVF();
        DOM_ELEMENT root = document.FirstChildElement();
        root.SetAttribute("xsi:type", UvfTypeText<TRAITS>("ELEMENT_BANK"));
        return document;
    }
};

template <class BANK>
class ELEMENT_BANK_FACTORY_DERIVED : public ELEMENT_BANK_FACTORY {
public:
    ELEMENT_BANK *Create() const override { return new BANK(); }
    ELEMENT_BANK *CreateCopy(const ELEMENT_BANK &source) const override
    {
        if (const BANK *typed = dynamic_cast<const BANK *>(&source))
            return new BANK(*typed);
        return nullptr;
    }
    ELEMENT_BANK_FACTORY *CreateFactory() const override { return new ELEMENT_BANK_FACTORY_DERIVED(); }
};

}  // namespace VSF
