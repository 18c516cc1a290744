#pragma once
// The articulation-element voice common: "voiceCommon" with the type's four
// values and its "dravoSetup" section read and written, and the 420-byte
// common record that opens the voice's instrument record.
//
// The work lives in VOICE_COMMON_DRAVO_BASE, which knows nothing of the
// type's element class; VOICE_COMMON_DRAVO binds it to the type's element
// (VOICE_ELEMENT_DRAVO) through COMMON_DERIVED. Its constructors, destructor
// and Clone are defined in vsf_vce_cmn_dravo_impl.h, which the unit that
// completes the element class includes once.

#include <cstdint>
#include <vector>

#include "vsf/voice-base/vsf_vce_cmn_derived.h"
#include "vsf_dravo_setup.h"

namespace VSF {

class VOICE_COMMON_DRAVO_BASE : public VOICE_COMMON {
public:
    static constexpr unsigned RECORD_SIZE = 420;
    static constexpr const char *SETUP_ELEMENT = "dravoSetup";

    // Takes ownership of both (the record a UVF_VOICE_COMMON_DRAVO).
    VOICE_COMMON_DRAVO_BASE(UVF_VOICE_COMMON_DRAVO *record, VOICE_ELEMENT_FACTORY *elementFactory);
    ~VOICE_COMMON_DRAVO_BASE() override;

    UVF_VOICE_COMMON_DRAVO &Record() { return static_cast<UVF_VOICE_COMMON_DRAVO &>(VOICE_COMMON::GetData()); }
    const UVF_VOICE_COMMON_DRAVO &Record() const
    {
        return static_cast<const UVF_VOICE_COMMON_DRAVO &>(VOICE_COMMON::GetData());
    }

    // --- voice file ---------------------------------------------------------------
    // "voiceCommon" ("xsi:type" "uvf:VOICE_COMMON_DRAVO") with the generic
    // children and the elements, then the four type values and the whole
    // "dravoSetup"; each entry with its own `number` as its "number".
    DOM_DOCUMENT MakeUVF() override;
    // The generic keys and the elements by the core reader; the four type
    // values and "dravoSetup" here (vsf_dravo_setup_reader.cpp); any other
    // child is skipped whole.
    using VOICE_COMMON::SetPrm;
    bool SetPrm(const UVF_VERSION &version, XML_STREAM_READER *reader) override;

    // --- instrument record ----------------------------------------------------------
    // The 420 bytes, one routine for sizing and writing
    // (vsf_vce_cmn_dravo_record.cpp): a voice that plays a preset waveform of
    // another product is refused whole (0); the 43 table fields take their
    // packaged numbers in the writer's order in both passes; entries are
    // placed by their `number`; the element count is checked before any
    // byte goes out.
    unsigned EncodeVoiceCommon(BIN_SINK &sink, const UVF_BINARY_SETTING &setting) override;
    // The velocity convert table, then the setup's own tables; and the
    // setup's own patterns.
    void SetValidTableTo(std::vector<const UVF_TABLE *> &tables, const UVF_BINARY_SETTING &setting) const override;
    void SetValidTableTo(std::vector<const UVF_CNTN_DATA *> &patterns,
                         const UVF_BINARY_SETTING &setting) const override;

private:
    bool ReadSetup(const UVF_VERSION &version, XML_STREAM_READER *reader);
};

class VOICE_ELEMENT_DRAVO;

// What COMMON_DERIVED needs of the type to bind the common.
struct DRAVO_COMMON_TRAITS {
    static constexpr const char *NAME = "DRAVO";
    using COMMON_RECORD = UVF_VOICE_COMMON_DRAVO;
    using ELEMENT = VOICE_ELEMENT_DRAVO;
    static constexpr unsigned COMMON_RECORD_SIZE = VOICE_COMMON_DRAVO_BASE::RECORD_SIZE;
};

class VOICE_COMMON_DRAVO : public COMMON_DERIVED<DRAVO_COMMON_TRAITS, VOICE_COMMON_DRAVO_BASE> {
public:
    VOICE_COMMON_DRAVO();
    // A deep copy: the record and a copy of every element under its number.
    VOICE_COMMON_DRAVO(const VOICE_COMMON_DRAVO &other);
    ~VOICE_COMMON_DRAVO() override;
    VOICE_COMMON_DRAVO *Clone() const override;
};

}  // namespace VSF
