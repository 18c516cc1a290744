#pragma once
// The voice: root of the voice tree. It owns at most one information
// section, voice set, effect set (with its insertion effect) and voice
// common, and numbered waveforms; it reads and writes a whole voice file and
// writes the voice part of the instrument record.
//
// A plain VOICEDATA is the generic voice: it can hold no voice common of its
// own (NewCommon gives none). Every voice type derives its voice class
// through VOICE_DERIVED (vsf_vcedata_derived.h) and registers it with the
// voice-type registry (vsf_voice_type_registry.h), through which the factory
// picks the class of a voice file.

#include <cstdint>
#include <functional>
#include <iosfwd>
#include <map>
#include <set>
#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

#include "vsf_sections.h"
#include "vsf_vce_cmn.h"
#include "vsf_wvfm.h"
#include "vsf/waverom/vsf_wave_file.h"

namespace VSF {

// The root record.
class UVF_VOICE_DATA {
public:
    virtual ~UVF_VOICE_DATA() = default;
    bool operator==(const UVF_VOICE_DATA &other) const { return typeid(*this) == typeid(other) && compare(other); }
    virtual bool compare(const UVF_VOICE_DATA &other) const
    {
        return version == other.version && voiceType == other.voiceType;
    }

    std::string version = "1.10";
    UVF_VOICE_TYPE voiceType = VOICE_TYPE_EKB_NORMAL;
};

// What the pitch-up calculation reads of one element that plays a user
// waveform: its key and velocity ranges, the pitch of its pitch block and how
// its pitch follows the key. Each voice type fills it from its own blocks.
struct PITCHUP_ELEMENT {
    std::uint32_t waveform = 0;
    std::int32_t noteLimitLo = 0;
    std::int32_t noteLimitHi = 127;
    std::int32_t velocityLimitLo = 1;
    std::int32_t velocityLimitHi = 127;
    std::int32_t tuneCoarse = 0;    // semitones
    double tuneFine = 0.0;          // cents
    double pitchEgHighest = 0.0;    // highest pitch-envelope offset, cents
    // The effective key of key k: centre + (k - centre) x keyFollow.
    std::int32_t keyFollowCentre = 60;
    double keyFollow = 1.0;
};

class VOICEDATA : public UVF_SERIALIZER {
public:
    // The namespace URIs of the root element.
    static const char *const XSI_NAMESPACE;
    static const char *const UVF_NAMESPACE;

    explicit VOICEDATA(IOSTREAM_FACTORY &factory);
    VOICEDATA(const VOICEDATA &) = delete;
    ~VOICEDATA() override;
    // Replaces this voice's content by a copy of `other`'s (sections, a
    // clone of its voice common, its waveforms); the stream factory stays.
    VOICEDATA &operator=(const VOICEDATA &other);

    // A new copy of a typed voice (owned by the caller); the generic voice
    // gives none.
    virtual VOICEDATA *Clone() const { return nullptr; }

    IOSTREAM_FACTORY &StreamFactory() const { return factory_; }
    const std::string &Label() const { return label_; }
    void SetLabel(const std::string &label) { label_ = label; }
    const UVF_VOICE_DATA &GetData() const { return record_; }
    UVF_VOICE_DATA &GetData() { return record_; }
    UVF_VERSION GetUvfVersion() const;

    // --- voice file ------------------------------------------------------------
    // Reads a whole voice file. False when no reader can be made, no
    // "voiceData" is found, a part fails, the input is malformed or ends
    // early ("UVF: syntax error."), or the version update fails.
    bool Load(std::istream &in);
    using UVF_SERIALIZER::Load;
    // The "version" text of the first "voiceData" element; empty when none.
    static std::string GetUVFVersionOfFile(std::istream &in, IOSTREAM_FACTORY &factory);
    bool SetPrm(const UVF_VERSION &version, XML_STREAM_READER *reader) override;
    // The voice-type element's text (a text naming no type reads UNIVERSAL).
    void ReadElement(XML_STREAM_READER *reader, UVF_VOICE_TYPE &out) const;
    using UVF_SERIALIZER::ReadElement;
    DOM_DOCUMENT MakeUVF() override;
    virtual void MakeXmlHeader();
    virtual void MakeRootElement();
    // The document of MakeUVF as text with an indent of 1, written to the
    // stream or given whole.
    void Output(std::ostream &out);
    std::string Text();
    // Appends the "voiceType" element; the generic voice appends nothing.
    virtual void SetVoiceTypeElement(DOM_ELEMENT &root);

    // --- instrument record --------------------------------------------------------
    // The information's record (none) and the voice common's record; 0 when
    // the voice common writes none or the stream fails.
    unsigned MakeBin(std::ostream &out, const UVF_BINARY_SETTING &setting) override;
    unsigned GetBinByteSize(const UVF_BINARY_SETTING &setting);
    bool IsConvertible(BIN_TYPE bin, const UVF_BINARY_VERSION &version) const;

    // --- sections -------------------------------------------------------------------
    bool CreateInformation();
    void DeleteInformation() { information_.reset(); }
    bool HasInformation() const { return static_cast<bool>(information_); }
    const UVF_INFORMATION &Information() const { return GetpVcInfo()->GetData(); }
    UVF_INFORMATION &Information();
    const INFORMATION *GetpVcInfo() const;

    bool CreateVoiceSet();
    void DeleteVoiceSet() { voiceSet_.reset(); }
    bool HasVoiceSet() const { return static_cast<bool>(voiceSet_); }
    const UVF_VOICE_SET &VoiceSet() const { return GetpVcSet()->GetData(); }
    UVF_VOICE_SET &VoiceSet();
    const VOICE_SET *GetpVcSet() const;

    bool CreateEffectSet();
    void DeleteEffectSet() { effectSet_.reset(); }
    bool HasEffectSet() const { return static_cast<bool>(effectSet_); }
    const UVF_EFFECT_SET &EffectSet() const { return GetpEfSet()->GetData(); }
    UVF_EFFECT_SET &EffectSet();
    const EFFECT_SET *GetpEfSet() const;

    bool CreateInsertionEffect();
    void DeleteInsertionEffect();
    bool HasInsertionEffect() const;
    const UVF_INSERTION_EFFECT &InsertionEffect() const;
    UVF_INSERTION_EFFECT &InsertionEffect();

    // --- voice common ---------------------------------------------------------------
    // Installs NewCommon() when the voice has none: false when it had one or
    // none can be made.
    virtual bool CreateVoiceCommon();
    void DeleteVoiceCommon() { common_.reset(); }
    bool HasVoiceCommon() const { return static_cast<bool>(common_); }
    // The voice common; "Not exist." (4097, code 0x10600) without one.
    const VOICE_COMMON *GetpVcCmn() const;
    VOICE_COMMON *GetpVcCmn();
    const UVF_VOICE_COMMON &VoiceCommon() const { return GetpVcCmn()->GetData(); }
    // The record for change, the voice common made first when absent.
    UVF_VOICE_COMMON &VoiceCommon();
    // A new voice common of the voice's type, empty or copied; none here.
    virtual std::unique_ptr<VOICE_COMMON> NewCommon() const;
    virtual std::unique_ptr<VOICE_COMMON> NewCommon(const VOICE_COMMON &source) const;

    // --- elements, banks and blocks ------------------------------------------------------
    void DeleteVoiceElement(std::int32_t element);
    // The typed voices copy elements and banks of their own type; the
    // generic voice answers false.
    virtual bool CopyVoiceElement(const VOICEDATA &from, std::int32_t fromNumber, std::int32_t toNumber);
    virtual bool CopyElementBank(const VOICEDATA &from, std::int32_t fromElement, unsigned fromBank,
                                 std::int32_t toElement, unsigned toBank);

    // -1 for no number (also without voice common or for a number that is no
    // element); bank walks look at slots 0..254, and Next with bank -1
    // starts at 0.
    std::int32_t BeginVoiceElementNumber() const;
    std::int32_t EndVoiceElementNumber() const;
    std::int32_t NextVoiceElementNumber(std::int32_t element) const;
    std::int32_t PrevVoiceElementNumber(std::int32_t element) const;
    std::int32_t BeginElementBankNumber(std::int32_t element) const;
    std::int32_t EndElementBankNumber(std::int32_t element) const;
    std::int32_t NextElementBankNumber(std::int32_t element, unsigned bank) const;
    std::int32_t PrevElementBankNumber(std::int32_t element, unsigned bank) const;

    // Forward to the voice common (false / nothing without one).
    bool CreateElementBlock(std::int32_t element, BLOCK_KIND kind);
    void DeleteElementBlock(std::int32_t element, BLOCK_KIND kind);
    bool CreateBankBlock(std::int32_t element, unsigned bank, BLOCK_KIND kind);
    void DeleteBankBlock(std::int32_t element, unsigned bank, BLOCK_KIND kind);

    // The record of element `element`'s own block of `kind` as T (the kind's
    // generic record or one type's record class), the block made when
    // missing. The const form needs the voice common and the element; the
    // other makes both when missing.
    template <class T>
    const T &ElementBlock(std::int32_t element, BLOCK_KIND kind) const
    {
        const VOICE_ELEMENT *found = GetpVcCmn()->GetpVcElm(element);
        const_cast<VOICE_ELEMENT *>(found)->Composition().CreateBlock(kind);
        return found->Composition().BlockRecord<T>(kind);
    }
    template <class T>
    T &ElementBlock(std::int32_t element, BLOCK_KIND kind)
    {
        if (!HasVoiceCommon())
            CreateVoiceCommon();
        VOICE_ELEMENT *found = GetpVcCmn()->GetpVcElm(element);
        found->Composition().CreateBlock(kind);
        return found->Composition().BlockRecord<T>(kind);
    }

#define VSF_VOICE_BLOCK_FORWARDS(Kind, KIND, RECORD)                                                         \
    bool CreateElement##Kind##Block(std::int32_t e) { return CreateElementBlock(e, BLOCK_KIND::KIND); }      \
    void DeleteElement##Kind##Block(std::int32_t e) { DeleteElementBlock(e, BLOCK_KIND::KIND); }             \
    bool CreateBank##Kind##Block(std::int32_t e, unsigned b) { return CreateBankBlock(e, b, BLOCK_KIND::KIND); } \
    void DeleteBank##Kind##Block(std::int32_t e, unsigned b) { DeleteBankBlock(e, b, BLOCK_KIND::KIND); }    \
    const RECORD &Element##Kind##Block(std::int32_t e) const { return ElementBlock<RECORD>(e, BLOCK_KIND::KIND); } \
    RECORD &Element##Kind##Block(std::int32_t e) { return ElementBlock<RECORD>(e, BLOCK_KIND::KIND); }
    VSF_VOICE_BLOCK_FORWARDS(Osc, OSC, UVF_OSCILLATOR_BLOCK)
    VSF_VOICE_BLOCK_FORWARDS(Trg, TRG, UVF_TRIGGER_BLOCK)
    VSF_VOICE_BLOCK_FORWARDS(Pan, PAN, UVF_PAN_BLOCK)
    VSF_VOICE_BLOCK_FORWARDS(Lfo, LFO, UVF_LFO_BLOCK)
    VSF_VOICE_BLOCK_FORWARDS(Pit, PIT, UVF_PITCH_BLOCK)
    VSF_VOICE_BLOCK_FORWARDS(Amp, AMP, UVF_AMPLITUDE_BLOCK)
    VSF_VOICE_BLOCK_FORWARDS(Flt, FLT, UVF_FILTER_BLOCK)
    VSF_VOICE_BLOCK_FORWARDS(Eq, EQ, UVF_EQ_BLOCK)
#undef VSF_VOICE_BLOCK_FORWARDS

    // The waveform that element `element`'s oscillator plays: the generic
    // voice answers false / -1; the voice types override both.
    virtual bool SetWaveformNumElementOscBlock(std::int32_t element, std::int32_t waveform);
    virtual std::int32_t GetWaveformNumElementOscBlock(std::int32_t element) const;
    // The same for the oscillator block of element bank `bank`: false / -1
    // here and for a type whose banks play no waveform of their own.
    virtual bool SetWaveformNumBankOscBlock(std::int32_t element, unsigned bank, std::int32_t waveform)
    {
        (void)element, (void)bank, (void)waveform;
        return false;
    }
    virtual std::int32_t GetWaveformNumBankOscBlock(std::int32_t element, unsigned bank) const
    {
        (void)element, (void)bank;
        return -1;
    }
    // The voice common's answer ("Not exist." without one).
    int GetWaveformTypeElementOscBlock(std::int32_t element, const std::string &product) const;

    // --- waveforms -----------------------------------------------------------------------
    // Waveform numbers are those an oscillator can name: 0..WAVEFORM::MAX_NUMBER.
    // False when waveform `number` exists; false with "number: Out of
    // range." (level 3, code 0x11300) above WAVEFORM::MAX_NUMBER; else adds
    // an empty one.
    bool CreateWaveform(std::uint32_t number);
    // Adds an empty waveform under the lowest free number and answers it;
    // "Max count over." (4098, code 0x11300) when every number is used.
    std::uint32_t CreateWaveform();
    // Waveform `number`, added first when absent; "Max index over." (4096,
    // code 0x11300) above WAVEFORM::MAX_NUMBER.
    WAVEFORM *GetpWvfm(std::uint32_t number);
    // "Not exist." (4097, code 0x11300) when absent.
    const WAVEFORM *GetpWvfm(std::uint32_t number) const;
    bool HasWaveform(std::uint32_t number) const { return waveforms_.count(number) != 0; }
    void DeleteWaveform(std::uint32_t number) { waveforms_.erase(number); }
    const std::map<std::uint32_t, std::unique_ptr<WAVEFORM>> &Waveforms() const { return waveforms_; }
    // The waveform number after `number`; 0xFFFFFFFF when `number` is no
    // waveform or the last one.
    std::uint32_t NextWaveformNumber(std::uint32_t number) const;
    // Replaces waveform `to` by a copy of `from`'s waveform `fromNumber`;
    // false, with no change, when `from` has no such waveform or `to` is
    // above WAVEFORM::MAX_NUMBER (with "number: Out of range.").
    bool CopyWaveform(const VOICEDATA &from, std::uint32_t fromNumber, std::uint32_t to);
    // Waveform `waveform` must exist ("Not exist.", 4097, code 0x11300).
    std::uint32_t CreateKeybank(std::uint32_t waveform);
    void DeleteKeybank(std::uint32_t waveform, std::uint32_t keybank);
    std::uint8_t CreateSample(std::uint32_t waveform, std::uint32_t keybank);
    void DeleteSample(std::uint32_t waveform, std::uint32_t keybank, std::uint8_t index);
    bool HasSample(std::uint32_t waveform, std::uint32_t keybank, std::uint8_t index) const;
    // Reads one "waveform" child into a new waveform, filed under its
    // "number" (replacing a waveform of that number); the voice is left as
    // it was when the waveform cannot be read (a number above
    // WAVEFORM::MAX_NUMBER included).
    bool LoadWaveform(const UVF_VERSION &version, XML_STREAM_READER *reader);

    // Copies waveform `from` of this voice to number `to`.
    bool CopyWaveform(std::uint32_t from, std::uint32_t to) { return CopyWaveform(*this, from, to); }
    // The waveform number before `number`; 0xFFFFFFFF when `number` is no
    // waveform or the first one.
    std::uint32_t PrevWaveformNumber(std::uint32_t number) const;
    // Key-bank numbers of a waveform; -1 when there is none (or the waveform
    // or given key bank is missing).
    std::int32_t BeginKeybankNumber(std::uint32_t waveform) const;
    std::int32_t EndKeybankNumber(std::uint32_t waveform) const;
    std::int32_t NextKeybankNumber(std::uint32_t waveform, std::int32_t keybank) const;
    std::int32_t PrevKeybankNumber(std::uint32_t waveform, std::int32_t keybank) const;
    // Copies key bank `fromKeybank` of `source`'s waveform `fromWaveform` to
    // key bank `toKeybank` of this voice's existing waveform `toWaveform`.
    bool CopyKeybank(const VOICEDATA &source, std::uint32_t fromWaveform, std::uint32_t fromKeybank,
                     std::uint32_t toWaveform, std::uint32_t toKeybank);
    // An empty sample in a free slot of an existing key bank.
    bool CreateSample(std::uint32_t waveform, std::uint32_t keybank, std::uint8_t slot);
    // Binds an existing sample to the wave file stored under `name` in the
    // voice's stream factory.
    bool SetWavefile(std::uint32_t waveform, std::uint32_t keybank, std::uint8_t slot, const std::string &name,
                     ENUM_WAVEFORM kind);
    // Imports the audio file in `in` into an existing key bank, one sample
    // per channel; `proceed` is asked once every channel is stored, before
    // the bank takes them (WAVEFORMS::SetWave).
    bool SetWave(std::uint32_t waveform, std::uint32_t keybank, std::istream &in,
                 const std::function<bool()> &proceed = nullptr);

    // The root element with every waveform (and nothing else).
    DOM_DOCUMENT MakeUVFWaveform();
    // The waveform part of a voice ROM (a position table, then the records);
    // every failure leaves as a text (std::string).
    unsigned MakeBinWaveform(std::ostream &out, const UVF_BINARY_SETTING &setting, const WAVEFORM_SYNC_MAP *sync);
    unsigned GetBinByteSizeWaveform(const UVF_BINARY_SETTING &setting) const;
    // Whether every waveform can be written for `bin`; sets each visited
    // waveform's throw switch to StrictSampleCombination(bin) first.
    bool IsConvertibleWaveform(BIN_TYPE bin) const;
    // True for the TGM3 family (binary types 4, 5 and 6).
    bool IsBinaryTypeCrossfadeSupport(BIN_TYPE bin) const;
    // Sets the throw switch of the listed waveforms and clears the others'.
    void SetWaveformNumberListToThrowExceptionWhenSampleCombinationIsInvalid(const std::set<std::int32_t> &numbers);

    // Whether an invalid sample combination of this voice is an error for
    // `bin` (the voice ROM collects the strict waveform list from it).
    bool IsStrictSampleCombination(BIN_TYPE bin) const { return StrictSampleCombination(bin); }

    // --- voice ROM steps ----------------------------------------------------------------
    // Run on the voice ROM's working copy before its record is written; the
    // voice types that keep derived fields (the drum kit's wave-cycle count)
    // fill them here. Nothing here.
    virtual void SetWaveCycleMaxNumber() {}
    // The elements that play user waveforms, as the pitch-up calculation
    // reads them; false when this voice type gives no reading (here).
    virtual bool GetPitchupElements(std::vector<PITCHUP_ELEMENT> &elements) const
    {
        (void)elements;
        return false;
    }

protected:
    // Whether an invalid sample combination of this voice is an error for
    // `bin` rather than a warning. False here; the articulation-element voice
    // type answers true for its own class and the TGM3 family.
    virtual bool StrictSampleCombination(BIN_TYPE bin) const;

protected:
    // Installs `common` (of this voice's type) as the voice common.
    void SetVoiceCommon(std::unique_ptr<VOICE_COMMON> common) { common_ = std::move(common); }

private:
    template <class SECTION>
    bool LoadSection(std::unique_ptr<SECTION> &slot, const UVF_VERSION &version, XML_STREAM_READER *reader);

    UVF_VOICE_DATA record_;
    std::unique_ptr<INFORMATION> information_;
    std::unique_ptr<VOICE_SET> voiceSet_;
    std::unique_ptr<EFFECT_SET> effectSet_;
    std::unique_ptr<VOICE_COMMON> common_;
    std::map<std::uint32_t, std::unique_ptr<WAVEFORM>> waveforms_;
    IOSTREAM_FACTORY &factory_;
    std::string label_;
};

}  // namespace VSF
