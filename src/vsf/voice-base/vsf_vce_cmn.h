#pragma once
// The voice common: the values common to all elements of a voice, its
// numbered elements (0..0xFFFE, walked in ascending number), the
// "voiceCommon" element of the voice file and the top level of the
// instrument voice record.
//
// Every voice type specialises it through COMMON_DERIVED
// (vsf_vce_cmn_derived.h) and supplies its common record (EncodeVoiceCommon,
// which carries the element count through PutElementCount), its own
// voice-file children (a fallback of the three-argument SetPrm) and Clone.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <typeinfo>

#include "vsf/utility/vsf_enum_text.h"
#include "vsf_uvf_table.h"
#include "vsf_vce_elm.h"

namespace VSF {

class UVF_VOICE_COMMON {
public:
    virtual ~UVF_VOICE_COMMON() = default;

    bool operator==(const UVF_VOICE_COMMON &other) const
    {
        return typeid(*this) == typeid(other) && compare(other);
    }
    bool operator!=(const UVF_VOICE_COMMON &other) const { return !(*this == other); }
    virtual bool compare(const UVF_VOICE_COMMON &other) const;

    UVF_DB volume = 0.0;
    UVF_TABLE velocityConvertTable;
    UVF_CHIP_TYPE chipCompatibility = CHIP_TYPE_NO_RESTRICTION;
};

class VOICE_COMMON : public UVF_COMPLEX_SERIALIZER {
public:
    using FALLBACK = VOICE_ELEMENT::FALLBACK;
    // Element numbers above this (and negative ones) name no element.
    static constexpr std::int32_t MAX_ELEMENT_NUMBER = 0xFFFE;
    static const char *const MAX_VOICE_ELEMENT_COUNT_ERROR_MESSAGE;

    // Takes ownership of both.
    VOICE_COMMON(UVF_VOICE_COMMON *record, VOICE_ELEMENT_FACTORY *elementFactory);
    VOICE_COMMON(const VOICE_COMMON &) = delete;
    VOICE_COMMON &operator=(const VOICE_COMMON &) = delete;
    ~VOICE_COMMON() override;

    // A copy of this voice common with its elements, of the voice type's
    // class; the generic common gives none.
    virtual VOICE_COMMON *Clone() const { return nullptr; }
    // Takes over `source`'s values (SetData) and copies of its elements.
    void AssignFrom(const VOICE_COMMON &source);

    // --- record -------------------------------------------------------------
    virtual const UVF_VOICE_COMMON &GetData() const { return *record_; }
    virtual UVF_VOICE_COMMON &GetData() { return *record_; }
    // Copies volume, velocity convert table and chip compatibility; a voice
    // type's common also copies its own values.
    virtual void SetData(const UVF_VOICE_COMMON &record);

    // --- elements -------------------------------------------------------------
    // Adds an element under the lowest free number and answers it; "Max count
    // over." (4098) with 65535 elements.
    virtual std::int32_t CreateVoiceElement();
    // False for a number outside 0..0xFFFE or one in use.
    virtual bool CreateVoiceElement(std::int32_t number);
    virtual void DeleteVoiceElement(std::int32_t number);
    virtual bool HasVoiceElement(std::int32_t number) const;
    // Element `number`, added first when absent; "Max index over." (4096)
    // outside 0..0xFFFE. The const form fails with "Not exist." (4097) for a
    // missing element.
    VOICE_ELEMENT *GetpVcElm(std::int32_t number);
    const VOICE_ELEMENT *GetpVcElm(std::int32_t number) const;
    // Puts `element` under `number` (0..0xFFFE), replacing what was there,
    // and sets its record's number.
    void ReplaceVoiceElement(std::int32_t number, std::unique_ptr<VOICE_ELEMENT> element);
    std::size_t VoiceElementCount() const { return elements_.size(); }
    const std::map<std::int32_t, std::unique_ptr<VOICE_ELEMENT>> &VoiceElements() const { return elements_; }
    const VOICE_ELEMENT_FACTORY &ElementFactory() const { return *elementFactory_; }

    // Walks in ascending number; -1 for no number (also when `number` is not
    // an element).
    std::int32_t BeginVoiceElementNumber() const;
    std::int32_t EndVoiceElementNumber() const;
    std::int32_t NextVoiceElementNumber(std::int32_t number) const;
    std::int32_t PrevVoiceElementNumber(std::int32_t number) const;

    // --- banks ------------------------------------------------------------------
    // Element `element`'s CreateElementBank(); 0xFFFFFFFF without the element.
    virtual unsigned CreateElementBank(std::int32_t element);
    virtual bool CreateElementBank(std::int32_t element, unsigned bank);
    virtual void DeleteElementBank(std::int32_t element, unsigned bank);
    virtual bool HasElementBank(std::int32_t element, unsigned bank) const;

    // --- blocks -------------------------------------------------------------------
    // Forward to the element (false / nothing without it).
    virtual bool CreateElementBlock(std::int32_t element, BLOCK_KIND kind);
    virtual void DeleteElementBlock(std::int32_t element, BLOCK_KIND kind);
    virtual bool CreateBankBlock(std::int32_t element, unsigned bank, BLOCK_KIND kind);
    virtual void DeleteBankBlock(std::int32_t element, unsigned bank, BLOCK_KIND kind);
    // The element's answer; 2 without the element.
    virtual int GetWaveformTypeElementOscBlock(std::int32_t element, const std::string &product) const;

#define VSF_COMMON_BLOCK_FORWARDS(Kind, KIND)                                                          \
    bool CreateElement##Kind##Block(std::int32_t e) { return CreateElementBlock(e, BLOCK_KIND::KIND); } \
    void DeleteElement##Kind##Block(std::int32_t e) { DeleteElementBlock(e, BLOCK_KIND::KIND); }        \
    bool CreateBank##Kind##Block(std::int32_t e, unsigned b) { return CreateBankBlock(e, b, BLOCK_KIND::KIND); } \
    void DeleteBank##Kind##Block(std::int32_t e, unsigned b) { DeleteBankBlock(e, b, BLOCK_KIND::KIND); }
    VSF_COMMON_BLOCK_FORWARDS(Osc, OSC)
    VSF_COMMON_BLOCK_FORWARDS(Trg, TRG)
    VSF_COMMON_BLOCK_FORWARDS(Pan, PAN)
    VSF_COMMON_BLOCK_FORWARDS(Lfo, LFO)
    VSF_COMMON_BLOCK_FORWARDS(Pit, PIT)
    VSF_COMMON_BLOCK_FORWARDS(Amp, AMP)
    VSF_COMMON_BLOCK_FORWARDS(Flt, FLT)
    VSF_COMMON_BLOCK_FORWARDS(Eq, EQ)
#undef VSF_COMMON_BLOCK_FORWARDS

    // --- instrument record ------------------------------------------------------
    // The voice type's common record (its own tables numbered first, the
    // element count through PutElementCount). The generic common writes none.
    virtual unsigned EncodeVoiceCommon(BIN_SINK &sink, const UVF_BINARY_SETTING &setting);
    unsigned MakeBinOfVoiceCommon(std::ostream &out, const UVF_BINARY_SETTING &setting);
    unsigned GetBinByteSizeOfVoiceCommon(const UVF_BINARY_SETTING &setting);
    // The number of elements that write a record.
    unsigned WrittenVoiceElementCount() const;
    // The element count as the common records carry it: from record version
    // 1.1 a 16-bit word in the setting's byte order, before 1.1 a zero byte
    // and a count byte; above 255 before 1.1 it logs and throws
    // MAX_VOICE_ELEMENT_COUNT_ERROR_MESSAGE (as a std::string).
    void PutElementCount(BIN_SINK &sink, const UVF_BINARY_SETTING &setting) const;

    // Sizes the record first (so a record that cannot be written fails,
    // reporting why once, before any byte is written), then writes it and
    // leaves the stream after it. 0, with the stream back where it started,
    // when the stream fails or nothing is to be written; when anything
    // throws during the write the stream is put back too and the exception
    // passes on. Each pass walks the elements once.
    unsigned MakeBin(std::ostream &out, const UVF_BINARY_SETTING &setting) override;
    // The record's size; 0 when it cannot be written whole (more tables than
    // a record can number, continuous data with an unusable sample size).
    unsigned GetBinByteSize(const UVF_BINARY_SETTING &setting);
    virtual bool IsConvertible(const UVF_BINARY_VERSION &version) const;

    // The velocity convert table when it goes into the table area.
    void SetValidTableTo(std::vector<const UVF_TABLE *> &tables, const UVF_BINARY_SETTING &setting) const override;
    // The common's own tables, then the share of every element that writes a
    // record, in ascending number.
    unsigned MakeBinOfTableArea(std::ostream &out, unsigned addressTableAddress, unsigned dataAddress,
                                std::vector<const UVF_TABLE *> &tables, std::vector<unsigned> &tableAddresses,
                                std::vector<const UVF_CNTN_DATA *> &cntnData, std::vector<unsigned> &cntnAddresses,
                                const UVF_BINARY_SETTING &setting) const override;
    unsigned GetBinByteSizeOfTableArea(std::vector<const UVF_TABLE *> &tables, std::vector<unsigned> &tableAddresses,
                                       std::vector<const UVF_CNTN_DATA *> &cntnData, std::vector<unsigned> &cntnAddresses,
                                       const UVF_BINARY_SETTING &setting) const override;

    // --- voice file -----------------------------------------------------------------
    // "voiceCommon" with its values and the elements; a voice type adds
    // "xsi:type" (and "editable") and its own children.
    DOM_DOCUMENT MakeUVF() override;
    // The loop over "voiceCommon"; a "voiceCommon" inside it is a damaged
    // file: logged ("voiceCommon: Nested.", level 3) and refused.
    using UVF_SERIALIZER::Load;
    bool Load(XML_STREAM_READER *reader, const UVF_VERSION &version) override;
    bool SetPrm(const UVF_VERSION &version, XML_STREAM_READER *reader) override;
    virtual bool SetPrm(const UVF_VERSION &version, XML_STREAM_READER *reader, const FALLBACK &fallback);
    bool LoadVoiceElement(const UVF_VERSION &version, XML_STREAM_READER *reader);

protected:
    // True when an oscillator that is written for the target plays a preset
    // waveform of a product the target does not number, so the voice cannot
    // be written: an element's own oscillator when its oscillator bank is
    // off, else (when the type writes its banks, `banksWritten`) the
    // oscillators of its enabled element banks. Elements that are not
    // written are not looked at.
    bool PlaysForeignWaveform(const UVF_BINARY_SETTING &setting, bool banksWritten = true) const;
    // The refusal every voice type's common record makes of such a voice:
    // when PlaysForeignWaveform holds, logs "presetWaveformProduct: Unknown
    // product." (level 3, the oscillator's code 0x10B00, `file` the
    // common's unit) and answers true; the record then writes nothing.
    bool RefusesForeignWaveform(const UVF_BINARY_SETTING &setting, const std::string &file,
                                bool banksWritten = true) const;

    // Replaces the element factory (owned from here on); the elements made
    // before keep their classes.
    void ResetElementFactory(VOICE_ELEMENT_FACTORY *factory) { elementFactory_.reset(factory); }

private:
    VOICE_ELEMENT *Find(std::int32_t number) const;
    // One pass over the whole voice record: common record, table-area
    // position, element positions, element records, address table and table
    // data. With a null `out` it sizes, filling `elementSizes` with each
    // written element's record size; writing into `out` (from its write
    // position) takes the positions from the sizes of the sizing pass just
    // before. 0 when the record cannot be written whole.
    unsigned EncodeRecord(std::ostream *out, const UVF_BINARY_SETTING &setting, std::vector<unsigned> &elementSizes);

    std::unique_ptr<UVF_VOICE_COMMON> record_;
    std::map<std::int32_t, std::unique_ptr<VOICE_ELEMENT>> elements_;
    std::unique_ptr<VOICE_ELEMENT_FACTORY> elementFactory_;
};

}  // namespace VSF
