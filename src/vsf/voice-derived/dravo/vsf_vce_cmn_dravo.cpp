// The articulation-element voice common: its voice-file writer and the
// tables it gives the table area.

#include "vsf_vce_cmn_dravo.h"

#include <string>

namespace VSF {

namespace {

// One entry element under `parent`: the attribute "number" (the entry's own
// number, so that a file read back places the entry where it stood) and
// the entry's keys.
template <class ENTRY>
void WriteEntry(XUVF_RUR_C &node, DOM_DOCUMENT &document, DOM_ELEMENT &parent, const char *name,
                const ENTRY &entry)
{
    DOM_ELEMENT element = document.CreateElement(name);
    parent.AppendChild(element);
    element.SetAttribute("number", std::to_string(entry.number));
    ENTRY::Keys().Write(node, element, entry);
}

// A section element under `parent` with the part's keys.
template <class PART>
void WriteSection(XUVF_RUR_C &node, DOM_DOCUMENT &document, DOM_ELEMENT &parent, const char *name,
                  const PART &part)
{
    DOM_ELEMENT element = document.CreateElement(name);
    parent.AppendChild(element);
    PART::Keys().Write(node, element, part);
}

}  // namespace

VOICE_COMMON_DRAVO_BASE::VOICE_COMMON_DRAVO_BASE(UVF_VOICE_COMMON_DRAVO *record,
                                                 VOICE_ELEMENT_FACTORY *elementFactory)
    : VOICE_COMMON(record, elementFactory)
{
}

VOICE_COMMON_DRAVO_BASE::~VOICE_COMMON_DRAVO_BASE() = default;

DOM_DOCUMENT VOICE_COMMON_DRAVO_BASE::MakeUVF()
{
    DOM_DOCUMENT document = VOICE_COMMON::MakeUVF();
    DOM_ELEMENT root = document.FirstChildElement();
    root.SetAttribute("xsi:type", "uvf:VOICE_COMMON_DRAVO");
    const UVF_VOICE_COMMON_DRAVO &r = Record();
    UVF_VOICE_COMMON_DRAVO::Keys().Write(*this, root, r);

    const UVF_DRAVO_SETUP &s = r.dravoSetup;
    DOM_ELEMENT setup = document.CreateElement(SETUP_ELEMENT);
    root.AppendChild(setup);
    UVF_DRAVO_SETUP::Keys().Write(*this, setup, s);
    WriteSection(*this, document, setup, "basicParameter", s.basicParameter);
    WriteSection(*this, document, setup, "noteDifference", s.noteDifference);
    WriteSection(*this, document, setup, "articDynamicParameter", s.articDynamicParameter);
    WriteSection(*this, document, setup, "articLfoParameter", s.articLfoParameter);
    WriteSection(*this, document, setup, "articPitchParameter", s.articPitchParameter);
    DOM_ELEMENT select = document.CreateElement("articElementSelect");
    setup.AppendChild(select);
    for (const UVF_SW_ELEMENT_SELECT &entry : s.articElementSelect.swSel)
        WriteEntry(*this, document, select, "swSel", entry);
    for (const UVF_AUTO_ELEMENT_SELECT &entry : s.articElementSelect.autoSel)
        WriteEntry(*this, document, select, "autoSel", entry);
    WriteSection(*this, document, setup, "specialParameter", s.specialParameter);
    for (const UVF_EXT_RELEASE_EXTEND &entry : s.extReleaseExtend)
        WriteEntry(*this, document, setup, "extReleaseExtend", entry);
    WriteSection(*this, document, setup, "njHold", s.njHold);
    return document;
}

void VOICE_COMMON_DRAVO_BASE::SetValidTableTo(std::vector<const UVF_TABLE *> &tables,
                                              const UVF_BINARY_SETTING &setting) const
{
    VOICE_COMMON::SetValidTableTo(tables, setting);
    // The table area's order (not the numbering order).
    static const char *const order[] = {"dynVelocityInitTable",       "dynVelocityTargetTable",
                                        "dynAfterTouchTargetTable",   "dynMwTable",
                                        "dynDecayRateTable",          "dynToVolumeTable",
                                        "lfoControllerDepthSensTable", "lfoControllerSpeedSensTable",
                                        "dynToPitchTable",            "lowerDepthToVolumeTable",
                                        "upperDepthToVolumeTable",    "extDepthToVolumeTable",
                                        "noteOffsetTable",            "noteSourceTable"};
    const auto own = Record().dravoSetup.Tables();
    for (const char *key : order) {
        for (const auto &table : own) {
            if (std::string(table.key) == key && NeedTABLEROMOut(*table.value))
                tables.push_back(table.value);
        }
    }
}

void VOICE_COMMON_DRAVO_BASE::SetValidTableTo(std::vector<const UVF_CNTN_DATA *> &patterns,
                                              const UVF_BINARY_SETTING &) const
{
    for (const auto &pattern : Record().dravoSetup.Patterns()) {
        if (NeedTABLEROMOut(*pattern.value))
            patterns.push_back(pattern.value);
    }
}

}  // namespace VSF
