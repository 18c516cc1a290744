#pragma once
// The drum-kit voice: its voice common (the generic values and "gs", a
// 12-byte common record) and the voice class, bound through the kit's
// traits bundle. Every element is one drum key (vsf_vce_elm_drum_kit.h).

#include <cstdint>
#include <string>
#include <vector>

#include "vsf/voice_base/vsf_vce_cmn_derived.h"
#include "vsf/voice_base/vsf_vcedata_derived.h"
#include "vsf/voice_derived/drum_kit/vsf_vce_elm_drum_kit.h"

namespace VSF {

class UVF_VOICE_COMMON_DRUM_KIT : public UVF_VOICE_COMMON {
public:
    bool compare(const UVF_VOICE_COMMON &other) const override
    {
        return UVF_VOICE_COMMON::compare(other) &&
               Table().Equal(*this, static_cast<const UVF_VOICE_COMMON_DRUM_KIT &>(other));
    }

    UVF_FLAG gs = 0;

    // The kit's own key, after the generic ones and the elements.
    static const UVF_FIELD_TABLE<UVF_VOICE_COMMON_DRUM_KIT> &Table()
    {
        using R = UVF_VOICE_COMMON_DRUM_KIT;
        static const UVF_FIELD_TABLE<R> table({{"gs", &R::gs}}, 0x10600u, nullptr);
        return table;
    }
};

class VOICE_COMMON_DRUM_KIT;

struct DRUM_KIT_TRAITS : DRUM_KIT_ELEMENT_TRAITS {
    static constexpr UVF_VOICE_TYPE VOICE_TYPE = VOICE_TYPE_DRUM_KIT;
    using COMMON_RECORD = UVF_VOICE_COMMON_DRUM_KIT;
    using COMMON = VOICE_COMMON_DRUM_KIT;
    static constexpr unsigned COMMON_RECORD_SIZE = 12;
};

class VOICE_COMMON_DRUM_KIT : public COMMON_DERIVED<DRUM_KIT_TRAITS> {
public:
    using RECORD = UVF_VOICE_COMMON_DRUM_KIT;

    VOICE_COMMON_DRUM_KIT *Clone() const override { return new VOICE_COMMON_DRUM_KIT(*this); }

    DOM_DOCUMENT MakeUVF() override
    {
        DOM_DOCUMENT document = COMMON_DERIVED<DRUM_KIT_TRAITS>::MakeUVF();
        DOM_ELEMENT root = document.FirstChildElement();
        RECORD::Table().Write(*this, root, GetData());
        return document;
    }

    using VOICE_COMMON::SetPrm;
    bool SetPrm(const UVF_VERSION &version, XML_STREAM_READER *reader) override
    {
        return SetPrm(version, reader, [this, &version, reader]() {
            bool result = true;
            if (RECORD::Table().Read(*this, reader, GetData(), reader->Name(), result, version))
                return result;
            return SkipElement(reader);
        });
    }

    // The 12 bytes that open the voice record. A record holding an element
    // that plays a preset waveform of another product than the target's is
    // refused whole (0, nothing written): no byte can stand for that wave.
    unsigned EncodeVoiceCommon(BIN_SINK &sink, const UVF_BINARY_SETTING &setting) override
    {
        static const std::string file = std::string(DRUM_KIT_TYPE::UNIT_DIR) + "/vsf_vce_cmn_drum_kit";
        if (PlaysForeignWaveform(setting)) {
            LIB::Log(VMSG::LEVEL_ERROR, 0x10B00u, "presetWaveformProduct: Unknown product.", file.c_str(), __LINE__);
            return 0;
        }
        RECORD &r = GetData();
        const bool current = !(setting.version < UVF_BINARY_VERSION::Version1_1());
        const std::uint16_t table = Calculate16bitTableNumber(&r.velocityConvertTable);
        const std::uint8_t volume =
            LIB::_limituc_log(0x10600u, "volume", file, __LINE__, LIB::rint(r.volume.value / -0.375), 0, 255);
        const std::uint8_t chip = r.chipCompatibility == CHIP_TYPE_TGM2_FAMILY ? 1
                                  : r.chipCompatibility == CHIP_TYPE_TGL4     ? 2
                                                                              : 0;
        // The element count is checked before any byte goes out.
        std::uint32_t count = 0;
        for (const auto &entry : VoiceElements()) {
            if (entry.second->NeedBinaryROMOut())
                ++count;
        }
        if (count > 255 && !current) {
            LIB::Log(VMSG::LEVEL_ERROR, 0x10600u, VOICE_COMMON::MAX_VOICE_ELEMENT_COUNT_ERROR_MESSAGE, file.c_str(),
                     __LINE__);
            throw std::string(VOICE_COMMON::MAX_VOICE_ELEMENT_COUNT_ERROR_MESSAGE);
        }
        sink.Put8(static_cast<std::uint8_t>(0x20 | (current ? 0x02 : 0) | (r.gs ? 0x01 : 0)));
        sink.Put8(volume);
        sink.Put8(0x30);
        sink.Put8(chip);
        sink.Put16(0);
        sink.Put16(table);
        sink.Put16(0);
        PutElementCount(sink, setting);
        return 12;
    }

private:
    bool PlaysForeignWaveform(const UVF_BINARY_SETTING &setting) const
    {
        for (const auto &entry : VoiceElements()) {
            const VOICE_ELEMENT *element = entry.second.get();
            if (!element->NeedBinaryROMOut())
                continue;
            if (!element->GetData().BankEnable(BLOCK_KIND::OSC)) {
                if (element->Composition().HasBlock(BLOCK_KIND::OSC) &&
                    element->Composition().GetWaveformType(setting.product) == 2)
                    return true;
                continue;
            }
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
};

class VOICEDATA_DRUM_KIT : public VOICE_DERIVED<DRUM_KIT_TRAITS> {
public:
    static constexpr const char *NOTE_RANGE_WARNING =
        "VSF::VOICE_ELEMENT_DRUM_KIT::noteLimitHi differs from noteLimitLo.";

    explicit VOICEDATA_DRUM_KIT(IOSTREAM_FACTORY &factory) : VOICE_DERIVED<DRUM_KIT_TRAITS>(factory) {}
    VOICEDATA_DRUM_KIT *Clone() const override
    {
        auto *copy = new VOICEDATA_DRUM_KIT(StreamFactory());
        *copy = *this;
        return copy;
    }

    // The number of wave cycles an element plays (0 to 4), read from the
    // trigger blocks its record writes: its own, or those of its enabled
    // banks when its banks supply the trigger.
    static int WaveCycleCount(const VOICE_ELEMENT &element);

    // Before the voice ROM writes the kit: every element takes the largest
    // wave-cycle count among the written elements of its key (equal
    // noteLimitHi). An element spanning more than one key is reported.
    void SetWaveCycleMaxNumber() override;

    // Every written element, or each enabled bank of an element whose banks
    // supply the oscillator or the pitch, that plays a user waveform: its
    // zone and its pitch block's tuning and highest envelope offset (the
    // depth taken as the record's 64 steps). A kit's pitch follows the key
    // fully.
    bool GetPitchupElements(std::vector<PITCHUP_ELEMENT> &elements) const override;
};

}  // namespace VSF
