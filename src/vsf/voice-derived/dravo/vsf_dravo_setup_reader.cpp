// Reading the articulation-element voice common: its four type values and
// the "dravoSetup" section, each part through its key table.
//
// Every key is read by the one key rule of the library (the field work of
// the key tables: numbers by ReadNumber, whose failures are logged with the
// key and thrown on; flags, notes and sustain modes by the core readers;
// tables by the table loader). A part's element without children fails the
// section, as the element loop needs a start element; a child that names no
// key is skipped whole. The entries ("swSel", "autoSel",
// "extReleaseExtend") fill their arrays in file order up to 3, 8 and 4;
// each keeps its "number" attribute (a signed number, never cut; -1 with a
// note when it is missing or empty), and the entries the file does not
// fill are numbered -1, so that the instrument record does not place them.

#include <cstddef>
#include <string>

#include "vsf/utility/vsf_lib.h"
#include "vsf/utility/vsf_msg.h"
#include "vsf/voice-base/vsf_uvf_read_util.h"
#include "vsf_vce_cmn_dravo.h"

#define VSF_UNIT_FILE "vsf/voice_derived/dravo/vsf_vce_cmn_dravo"

namespace VSF {

namespace {

constexpr std::uint32_t CODE = MSGCODE_VOICE_COMMON;

// Reads the part's element the reader stands on: its children through the
// part's keys.
template <class PART>
bool ReadPart(VOICE_COMMON &node, XML_STREAM_READER *reader, PART &part, const UVF_VERSION &version)
{
    reader->ReadNextStartElement();
    return UVF_SERIALIZER::Load(reader, [&node, reader, &part, &version]() {
        bool result = true;
        if (PART::Keys().Read(node, reader, part, reader->Name(), result, version))
            return result;
        return UVF_SERIALIZER::SkipElement(reader);
    });
}

// The entry's "number" attribute: the signed number, or -1 with
// "<entry> > number: Empty." (a note) when it is missing or empty; a text
// that is no number is reported as "number" and thrown on.
std::int32_t EntryNumber(XML_STREAM_READER *reader, const std::string &entry)
{
    if (reader->AttributeValue("number").empty()) {
        LIB::Log(VMSG::LEVEL_NOTE, CODE, entry + " > number: Empty.", VSF_UNIT_FILE, __LINE__);
        return -1;
    }
    std::int32_t number = -1;
    ReadNumberAttribute(reader, NUMBER_ATTRIBUTE{"number", VMSG::LEVEL_NOTE, BAD_NUMBER::THROW, nullptr}, CODE,
                        number);
    return number;
}

// One entry element into entry `count` of `entries` (`limit` of them):
// refused with "<name>: Max count over." beyond the limit; else its number
// and its keys, the count advancing whatever the keys' reading answers.
template <class ENTRY, std::size_t N>
bool ReadEntry(VOICE_COMMON &node, XML_STREAM_READER *reader, std::array<ENTRY, N> &entries, std::size_t &count,
               const UVF_VERSION &version)
{
    const std::string name = reader->Name();
    if (count >= N) {
        LIB::Log(VMSG::LEVEL_ERROR, CODE, name + ": Max count over.", VSF_UNIT_FILE, __LINE__);
        return false;
    }
    ENTRY &entry = entries[count];
    entry.number = EntryNumber(reader, name);
    const bool result = ReadPart(node, reader, entry, version);
    ++count;
    return result;
}

// Entries from `from` on were not filled by the file: they place nothing.
template <class ENTRY, std::size_t N>
void MarkUnfilled(std::array<ENTRY, N> &entries, std::size_t from)
{
    for (std::size_t i = from; i < N; ++i)
        entries[i].number = -1;
}

}  // namespace

bool VOICE_COMMON_DRAVO_BASE::SetPrm(const UVF_VERSION &version, XML_STREAM_READER *reader)
{
    return VOICE_COMMON::SetPrm(version, reader, [this, &version, reader]() {
        const std::string name = reader->Name();
        if (name == SETUP_ELEMENT)
            return ReadSetup(version, reader);
        bool result = true;
        if (UVF_VOICE_COMMON_DRAVO::Keys().Read(*this, reader, Record(), name, result, version))
            return result;
        return SkipElement(reader);
    });
}

bool VOICE_COMMON_DRAVO_BASE::ReadSetup(const UVF_VERSION &version, XML_STREAM_READER *reader)
{
    UVF_DRAVO_SETUP &setup = Record().dravoSetup;
    std::size_t releases = 0;
    reader->ReadNextStartElement();
    const bool result = UVF_SERIALIZER::Load(reader, [this, &version, reader, &setup, &releases]() {
        const std::string name = reader->Name();
        bool read = true;
        if (UVF_DRAVO_SETUP::Keys().Read(*this, reader, setup, name, read, version))
            return read;
        if (name == "basicParameter")
            return ReadPart(*this, reader, setup.basicParameter, version);
        if (name == "noteDifference")
            return ReadPart(*this, reader, setup.noteDifference, version);
        if (name == "articDynamicParameter")
            return ReadPart(*this, reader, setup.articDynamicParameter, version);
        if (name == "articLfoParameter")
            return ReadPart(*this, reader, setup.articLfoParameter, version);
        if (name == "articPitchParameter")
            return ReadPart(*this, reader, setup.articPitchParameter, version);
        // The older misspelling is read as the section.
        if (name == "specialParameter" || name == "specialPamameter")
            return ReadPart(*this, reader, setup.specialParameter, version);
        if (name == "njHold")
            return ReadPart(*this, reader, setup.njHold, version);
        if (name == "extReleaseExtend")
            return ReadEntry(*this, reader, setup.extReleaseExtend, releases, version);
        if (name == "articElementSelect") {
            UVF_ARTIC_ELM_SELECT &select = setup.articElementSelect;
            std::size_t switches = 0;
            std::size_t rules = 0;
            reader->ReadNextStartElement();
            const bool selected = UVF_SERIALIZER::Load(reader, [this, &version, reader, &select, &switches, &rules]() {
                const std::string entry = reader->Name();
                if (entry == "swSel")
                    return ReadEntry(*this, reader, select.swSel, switches, version);
                if (entry == "autoSel")
                    return ReadEntry(*this, reader, select.autoSel, rules, version);
                return SkipElement(reader);
            });
            MarkUnfilled(select.swSel, switches);
            MarkUnfilled(select.autoSel, rules);
            return selected;
        }
        return SkipElement(reader);
    });
    MarkUnfilled(setup.extReleaseExtend, releases);
    return result;
}

}  // namespace VSF
