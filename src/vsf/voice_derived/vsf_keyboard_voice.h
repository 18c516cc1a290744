#pragma once
// The keyboard voice types over one descriptor D (vsf_rate_family_records.h):
// the voice common with its 12-byte record, the element, bank and voice
// classes bound through the traits bundle KEYBOARD_TRAITS<D>. Keyboard
// normal and keyboard legacy are two instantiations (ekb_normal/,
// ekb_legacy/).

#include <cstdint>
#include <string>
#include <vector>

#include "vsf/voice_base/vsf_blk_cmp.h"
#include "vsf/voice_base/vsf_elm_bnk.h"
#include "vsf/voice_base/vsf_vce_cmn_derived.h"
#include "vsf/voice_base/vsf_vce_elm_derived.h"
#include "vsf/voice_base/vsf_vcedata_derived.h"
#include "vsf/voice_derived/vsf_rate_family_blocks.h"

namespace VSF {

// --- records of the common, element and bank -------------------------------------------

template <class D>
class UVF_VOICE_COMMON_KB : public UVF_VOICE_COMMON {
public:
    bool compare(const UVF_VOICE_COMMON &other) const override
    {
        return UVF_VOICE_COMMON::compare(other) && Table().Equal(*this, static_cast<const UVF_VOICE_COMMON_KB &>(other));
    }

    UVF_SUS_MODE sustainMode = SUS_MODE_SUSTAIN_RATE;
    UVF_FLAG portamentoFingered = 1;
    UVF_DB insertionInputVolume = 0.0;
    UVF_DB insertionOutputVolume = 0.0;
    // Carried by the types whose descriptor has GS (bit 0 of the type byte).
    UVF_FLAG gs = 0;

    // The type's own keys, after the generic ones and the elements.
    static const UVF_FIELD_TABLE<UVF_VOICE_COMMON_KB> &Table()
    {
        using R = UVF_VOICE_COMMON_KB;
        static const UVF_FIELD_TABLE<R> table(
            [] {
                std::vector<UVF_FIELD<R>> fields{{"sustainMode", &R::sustainMode},
                                                 {"portamentoFingered", &R::portamentoFingered},
                                                 {"insertionInputVolume", &R::insertionInputVolume},
                                                 {"insertionOutputVolume", &R::insertionOutputVolume}};
                if (D::GS)
                    fields.push_back({"gs", &R::gs});
                return fields;
            }(),
            0x10600u, nullptr);
        return table;
    }
};

template <class D>
class UVF_VOICE_ELEMENT_KB : public UVF_VOICE_ELEMENT {};

template <class D>
class UVF_ELEMENT_BANK_KB : public UVF_ELEMENT_BANK {};

// --- blocks and composition -----------------------------------------------------------------

// The LFO of a descriptor: the older one-wave block where D asks for it.
template <class D>
using KB_LFO_BLOCK = std::conditional_t<D::LEGACY_LFO, LFO_BLOCK_LEGACY_RB<D>, LFO_BLOCK_RB<D>>;

template <class D>
using BLOCK_COMPOSITION_KB =
    BLOCK_COMPOSITION_DERIVED<OSCILLATOR_BLOCK_RB<D>, TRIGGER_BLOCK_RB<D>, PAN_BLOCK_RB<D>, KB_LFO_BLOCK<D>,
                              PITCH_BLOCK_RB<D>, AMPLITUDE_BLOCK_RB<D>, FILTER_BLOCK_RB<D>>;

// --- traits bundle ------------------------------------------------------------------------

template <class D>
class VOICE_COMMON_KB;
template <class D>
class VOICE_ELEMENT_KB;
template <class D>
class ELEMENT_BANK_KB;

template <class D>
struct KEYBOARD_TRAITS {
    static constexpr const char *NAME = D::NAME;
    static constexpr UVF_VOICE_TYPE VOICE_TYPE = D::VOICE_TYPE;
    using COMMON_RECORD = UVF_VOICE_COMMON_KB<D>;
    using ELEMENT_RECORD = UVF_VOICE_ELEMENT_KB<D>;
    using BANK_RECORD = UVF_ELEMENT_BANK_KB<D>;
    using OSC_RECORD = UVF_OSCILLATOR_BLOCK_RB<D>;
    using TRG_RECORD = UVF_TRIGGER_BLOCK_RB<D>;
    using PAN_RECORD = UVF_PAN_BLOCK_RB<D>;
    using LFO_RECORD = std::conditional_t<D::LEGACY_LFO, UVF_LFO_BLOCK_LEGACY_RB<D>, UVF_LFO_BLOCK_RB<D>>;
    using PIT_RECORD = UVF_PITCH_BLOCK_RB<D>;
    using AMP_RECORD = UVF_AMPLITUDE_BLOCK_RB<D>;
    using FLT_RECORD = UVF_FILTER_BLOCK_RB<D>;
    using COMMON = VOICE_COMMON_KB<D>;
    using ELEMENT = VOICE_ELEMENT_KB<D>;
    using BANK = ELEMENT_BANK_KB<D>;
    using COMPOSITION = BLOCK_COMPOSITION_KB<D>;
    static constexpr unsigned COMMON_RECORD_SIZE = 12;
    static constexpr unsigned ELEMENT_RECORD_SIZE = 12;
    static constexpr unsigned BANK_RECORD_SIZE = 4;
};

// --- tree -------------------------------------------------------------------------------

template <class D>
class ELEMENT_BANK_KB : public BANK_DERIVED<KEYBOARD_TRAITS<D>> {};

template <class D>
class VOICE_ELEMENT_KB : public ELEMENT_DERIVED<KEYBOARD_TRAITS<D>> {
public:
    VOICE_ELEMENT_KB *Clone() const override { return new VOICE_ELEMENT_KB(*this); }
    bool IsConvertible(const UVF_BINARY_VERSION &) const override { return true; }
};

template <class D>
class VOICE_COMMON_KB : public COMMON_DERIVED<KEYBOARD_TRAITS<D>> {
public:
    using RECORD = UVF_VOICE_COMMON_KB<D>;

    VOICE_COMMON_KB *Clone() const override { return new VOICE_COMMON_KB(*this); }

    DOM_DOCUMENT MakeUVF() override
    {
        DOM_DOCUMENT document = COMMON_DERIVED<KEYBOARD_TRAITS<D>>::MakeUVF();
        DOM_ELEMENT root = document.FirstChildElement();
        RECORD::Table().Write(*this, root, this->GetData());
        return document;
    }

    using VOICE_COMMON::SetPrm;
    bool SetPrm(const UVF_VERSION &version, XML_STREAM_READER *reader) override
    {
        return SetPrm(version, reader, [this, &version, reader]() {
            bool result = true;
            if (RECORD::Table().Read(*this, reader, this->GetData(), reader->Name(), result, version))
                return result;
            return this->SkipElement(reader);
        });
    }

    // The 12 bytes that open the voice record. A record holding an element
    // that plays a preset waveform of another product than the target's is
    // refused whole (0, nothing written): no byte can stand for that wave.
    unsigned EncodeVoiceCommon(BIN_SINK &sink, const UVF_BINARY_SETTING &setting) override;

private:
    bool PlaysForeignWaveform(const UVF_BINARY_SETTING &setting) const;
};

template <class D>
bool VOICE_COMMON_KB<D>::PlaysForeignWaveform(const UVF_BINARY_SETTING &setting) const
{
    for (const auto &entry : this->VoiceElements()) {
        const VOICE_ELEMENT *element = entry.second.get();
        if (!element->NeedBinaryROMOut())
            continue;
        if (element->Composition().HasBlock(BLOCK_KIND::OSC) &&
            element->Composition().GetWaveformType(setting.product) == 2)
            return true;
        if (!element->GetData().BankEnable(BLOCK_KIND::OSC))
            continue;
        for (unsigned bank = 0; bank < VOICE_ELEMENT::BANK_SLOTS; ++bank) {
            if (!element->HasElementBank(bank))
                continue;
            const ELEMENT_BANK &b = *element->GetpElmBnk(bank);
            if (b.GetData().bankEnable && b.Composition().HasBlock(BLOCK_KIND::OSC) &&
                b.Composition().GetWaveformType(setting.product) == 2)
                return true;
        }
    }
    return false;
}

template <class D>
unsigned VOICE_COMMON_KB<D>::EncodeVoiceCommon(BIN_SINK &sink, const UVF_BINARY_SETTING &setting)
{
    const std::string file = RATE_FAMILY_DETAIL::UnitFile<D>("vsf_vce_cmn");
    if (PlaysForeignWaveform(setting)) {
        LIB::Log(VMSG::LEVEL_ERROR, 0x10B00u, "presetWaveformProduct: Unknown product.", file.c_str(), __LINE__);
        return 0;
    }
    RECORD &r = this->GetData();
    const std::uint16_t table = this->Calculate16bitTableNumber(&r.velocityConvertTable);
    const std::uint8_t volume =
        LIB::_limituc_log(0x10600u, "volume", file, __LINE__, LIB::rint(r.volume.value / -0.375), 0, 255);
    const std::uint8_t mode =
        static_cast<std::uint8_t>(r.sustainMode >= 0 && r.sustainMode <= 3 ? (r.sustainMode << 4) : 0);
    const std::uint8_t chip = r.chipCompatibility == CHIP_TYPE_TGM2_FAMILY ? 1
                              : r.chipCompatibility == CHIP_TYPE_TGL4     ? 2
                                                                          : 0;
    const std::int8_t input = LIB::_limitsc_log(0x10600u, "insertionInputVolume", file, __LINE__,
                                                LIB::rint(r.insertionInputVolume.value / -0.375), -127, 127);
    const std::int8_t output = LIB::_limitsc_log(0x10600u, "insertionOutputVolume", file, __LINE__,
                                                 LIB::rint(r.insertionOutputVolume.value / -0.375), -127, 127);
    // The element count is checked before any byte goes out.
    std::uint32_t count = 0;
    for (const auto &entry : this->VoiceElements()) {
        if (entry.second->NeedBinaryROMOut())
            ++count;
    }
    if (count > 255 && setting.version < UVF_BINARY_VERSION::Version1_1()) {
        LIB::Log(VMSG::LEVEL_ERROR, 0x10600u, VOICE_COMMON::MAX_VOICE_ELEMENT_COUNT_ERROR_MESSAGE, file.c_str(),
                 __LINE__);
        throw std::string(VOICE_COMMON::MAX_VOICE_ELEMENT_COUNT_ERROR_MESSAGE);
    }
    sink.Put8(static_cast<std::uint8_t>(D::COMMON_TYPE_BYTE | (D::GS && r.gs ? 1 : 0)));
    sink.Put8(volume);
    sink.Put8(static_cast<std::uint8_t>(mode | (r.portamentoFingered ? 0 : 1)));
    sink.Put8(chip);
    sink.Put8(static_cast<std::uint8_t>(input));
    sink.Put8(static_cast<std::uint8_t>(output));
    sink.Put16(table);
    sink.Put16(0);
    this->PutElementCount(sink, setting);
    return 12;
}

template <class D>
class VOICEDATA_KB : public VOICE_DERIVED<KEYBOARD_TRAITS<D>> {
public:
    using DESCRIPTOR = D;
    explicit VOICEDATA_KB(IOSTREAM_FACTORY &factory) : VOICE_DERIVED<KEYBOARD_TRAITS<D>>(factory) {}
    VOICEDATA_KB *Clone() const override
    {
        auto *copy = new VOICEDATA_KB(this->StreamFactory());
        *copy = *this;
        return copy;
    }
};

// The keyboard types' work for the updater's step to 1.7: files older than
// 1.7 stored both insertion volumes with the opposite sign, so both are
// negated (the sign bit flips: 0 becomes -0). Registered for every voice
// class of the descriptor D, the editable keyboard-legacy class included.
template <class D>
std::vector<VOICE_TYPE_REGISTRY::VERSION_STEP> KeyboardVersionSteps()
{
    return {{UVF_VERSION_UPDATER::STEP::TO_1_7, [](VOICEDATA &voice) {
                 auto *keyboard = dynamic_cast<VOICEDATA_KB<D> *>(&voice);
                 if (!keyboard) {
                     const std::string file = RATE_FAMILY_DETAIL::UnitFile<D>("vsf_vcedata");
                     LIB::Log(VMSG::LEVEL_FAILURE, 0x10100u, "Bad cast.", file.c_str(), __LINE__);
                     return false;
                 }
                 UVF_VOICE_COMMON_KB<D> &record = keyboard->VoiceCommon();
                 record.insertionInputVolume.value = -record.insertionInputVolume.value;
                 record.insertionOutputVolume.value = -record.insertionOutputVolume.value;
                 return true;
             }}};
}

}  // namespace VSF
