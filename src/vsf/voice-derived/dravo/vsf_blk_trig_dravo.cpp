// The articulation-element trigger block: the roles an element plays in the
// note-by-note choice, its sub-ID, key-on delay and key-off sound.

#include <typeinfo>

#include "vsf/utility/vsf_lib.h"
#include "vsf/utility/vsf_msg.h"
#include "vsf_blk_dravo.h"

#define VSF_UNIT_FILE "vsf/voice_derived/dravo/vsf_blk_trig_dravo"

namespace VSF {

UVF_TRIGGER_BLOCK_DRAVO::~UVF_TRIGGER_BLOCK_DRAVO() = default;

const UVF_FIELD_TABLE<UVF_TRIGGER_BLOCK_DRAVO> &UVF_TRIGGER_BLOCK_DRAVO::Table()
{
    using R = UVF_TRIGGER_BLOCK_DRAVO;
    static const UVF_FIELD_TABLE<R> table({{"keyOnDelayTime", &R::keyOnDelayTime},
                                           {"dvPianoUpper", &R::dvPianoUpper},
                                           {"dvPianoLower", &R::dvPianoLower},
                                           {"dvPianoExtra", &R::dvPianoExtra},
                                           {"dvForteUpper", &R::dvForteUpper},
                                           {"dvForteLower", &R::dvForteLower},
                                           {"dvForteExtra", &R::dvForteExtra},
                                           {"legatoHead", &R::legatoHead},
                                           {"alternateHead", &R::alternateHead},
                                           {"firstKeyOnHead", &R::firstKeyOnHead},
                                           {"subID", &R::subID},
                                           {"keyOffSound", &R::keyOffSound},
                                           {"keyOffSoundKeyOffTime", &R::keyOffSoundKeyOffTime},
                                           {"keyOffTimeToLevelTable", &R::keyOffTimeToLevelTable}},
                                          MSGCODE_TRIGGER_BLOCK, VSF_UNIT_FILE);
    return table;
}

bool UVF_TRIGGER_BLOCK_DRAVO::compare(const UVF_PARAMETER_BLOCK &other) const
{
    return typeid(other) == typeid(UVF_TRIGGER_BLOCK_DRAVO) &&
           derivedCompare(static_cast<const UVF_TRIGGER_BLOCK_DRAVO &>(other));
}

bool UVF_TRIGGER_BLOCK_DRAVO::derivedCompare(const UVF_TRIGGER_BLOCK_DRAVO &other) const
{
    return Table().Equal(*this, other);
}

std::uint16_t UVF_TRIGGER_BLOCK_DRAVO::RoleWord() const
{
    struct ROLE {
        UVF_FLAG UVF_TRIGGER_BLOCK_DRAVO::*flag;
        std::uint16_t bit;
    };
    static const ROLE roles[] = {
        {&UVF_TRIGGER_BLOCK_DRAVO::dvPianoUpper, 0x8000},  {&UVF_TRIGGER_BLOCK_DRAVO::dvPianoLower, 0x4000},
        {&UVF_TRIGGER_BLOCK_DRAVO::dvPianoExtra, 0x2000},  {&UVF_TRIGGER_BLOCK_DRAVO::dvForteUpper, 0x0800},
        {&UVF_TRIGGER_BLOCK_DRAVO::dvForteLower, 0x0400},  {&UVF_TRIGGER_BLOCK_DRAVO::dvForteExtra, 0x0200},
        {&UVF_TRIGGER_BLOCK_DRAVO::firstKeyOnHead, 0x0080}, {&UVF_TRIGGER_BLOCK_DRAVO::alternateHead, 0x0040},
        {&UVF_TRIGGER_BLOCK_DRAVO::legatoHead, 0x0020},    {&UVF_TRIGGER_BLOCK_DRAVO::keyOffSound, 0x0001},
    };
    std::uint16_t word = 0;
    for (const ROLE &role : roles) {
        if (this->*role.flag)
            word = static_cast<std::uint16_t>(word | role.bit);
    }
    return word;
}

TRIGGER_BLOCK_DRAVO::~TRIGGER_BLOCK_DRAVO() = default;

std::string TRIGGER_BLOCK_DRAVO::TypeText() const
{
    return UvfTypeText<DRAVO_TYPE>("TRIGGER_BLOCK");
}

unsigned TRIGGER_BLOCK_DRAVO::EncodeBin(BIN_SINK &sink, const UVF_BINARY_SETTING &)
{
    UVF_TRIGGER_BLOCK_DRAVO &r = GetData();
    const std::uint16_t table = Ref(r.keyOffTimeToLevelTable);
    const std::uint16_t delay = LIB::_limitus_log(MSGCODE_TRIGGER_BLOCK, "keyOnDelayTime", VSF_UNIT_FILE, __LINE__,
                                                  LIB::rint(r.keyOnDelayTime / 10.0), 0, 2000);
    std::uint8_t keyOff = 0;
    if (r.keyOffSoundKeyOffTime > 0)
        keyOff = LIB::_limituc_log(MSGCODE_TRIGGER_BLOCK, "keyOffSoundKeyOffTime", VSF_UNIT_FILE, __LINE__,
                                   LIB::rint(r.keyOffSoundKeyOffTime / 10.0), 1, 255);
    const std::uint16_t subID = LIB::_limitus_log(MSGCODE_TRIGGER_BLOCK, "subID", VSF_UNIT_FILE, __LINE__, r.subID, 0, 255);
    sink.Put16(delay);
    sink.Put16(0);
    sink.Put8(keyOff);
    sink.Put8(static_cast<std::uint8_t>(Sens(r.keyOffTimeToLevelTable) << 4));
    sink.Put16(table);
    sink.Put16(r.RoleWord());
    sink.Put16(subID);
    return 12;
}

void TRIGGER_BLOCK_DRAVO::SetValidTableTo(std::vector<const UVF_TABLE *> &tables, const UVF_BINARY_SETTING &) const
{
    AddTable(tables, GetData().keyOffTimeToLevelTable);
}

}  // namespace VSF
