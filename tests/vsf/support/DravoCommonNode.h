#pragma once
// The articulation-element voice common's work over the test voice type's
// elements, for the tests of its reader, writer and record that need no
// element of the type itself; and random setups (every value, table and
// pattern) for the checks over whole voices.

#include <cstdint>
#include <random>
#include <sstream>
#include <string>

#include "vsf/support/TestVoiceType.h"
#include "vsf/support/TreeHelpers.h"
#include "vsf/voice-derived/dravo/vsf_vce_cmn_dravo.h"

namespace VsfTest {

class DravoCommonNode : public VSF::VOICE_COMMON_DRAVO_BASE {
public:
    DravoCommonNode()
        : VOICE_COMMON_DRAVO_BASE(new VSF::UVF_VOICE_COMMON_DRAVO,
                                  new VSF::VOICE_ELEMENT_FACTORY_DERIVED<VOICE_ELEMENT_TEST>)
    {
    }
};

// "voiceCommon" of the type with `children` in it.
inline std::string DravoCommonXml(const std::string &children)
{
    return "<voiceCommon xsi:type=\"uvf:VOICE_COMMON_DRAVO\">" + children + "</voiceCommon>";
}

// "voiceCommon" with a "dravoSetup" holding `setup`.
inline std::string DravoSetupXml(const std::string &setup)
{
    return DravoCommonXml("<dravoSetup>" + setup + "</dravoSetup>");
}

// Reads `xml` ("voiceCommon") into `node`.
inline bool LoadDravoCommon(VSF::VOICE_COMMON_DRAVO_BASE &node, const std::string &xml)
{
    return ReadNode(node, xml, "voiceCommon");
}

// The record's 420 bytes as written for `setting`, the size pass checked
// against them.
std::string DravoCommonRecord(VSF::VOICE_COMMON_DRAVO_BASE &node, const VSF::UVF_BINARY_SETTING &setting);

// Fills every value, table and pattern of `r`'s setup (and its four type
// values) at random: integers over their whole range now and then, tables
// of every kind, own patterns with data; the entries' numbers from -1 to 8
// (so some slots repeat, some are empty).
void RandomDravoCommon(VSF::UVF_VOICE_COMMON_DRAVO &r, std::mt19937 &random);

}  // namespace VsfTest
