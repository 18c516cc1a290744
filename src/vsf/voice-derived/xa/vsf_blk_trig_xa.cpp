// The articulation trigger block.

#include "vsf/utility/vsf_lib.h"
#include "vsf/utility/vsf_msg.h"
#include "vsf_vcedata_xa.h"

#define VSF_UNIT_FILE "vsf/voice_derived/xa/vsf_blk_trig_xa"

namespace VSF {

const UVF_FIELD_TABLE<UVF_TRIGGER_BLOCK_XA> &UVF_TRIGGER_BLOCK_XA::Table()
{
    using R = UVF_TRIGGER_BLOCK_XA;
    static const UVF_FIELD_TABLE<R> table({{"keyOnDelayTime", &R::keyOnDelayTime},
                                           {"controllerSw1", &R::controllerSw1},
                                           {"controllerSw2", &R::controllerSw2},
                                           {"controllerSw3", &R::controllerSw3},
                                           {"portamento", &R::portamento},
                                           {"legatoUpper", &R::legatoUpper},
                                           {"legatoLower", &R::legatoLower},
                                           {"waveCycle1", &R::waveCycle1},
                                           {"waveCycle2", &R::waveCycle2},
                                           {"waveCycle3", &R::waveCycle3},
                                           {"waveCycle4", &R::waveCycle4},
                                           {"chordTrigger", &R::chordTrigger},
                                           {"footSwTrigger", &R::footSwTrigger},
                                           {"keyOffSound", &R::keyOffSound},
                                           {"keyOffSoundKeyOffTime", &R::keyOffSoundKeyOffTime},
                                           {"keyOffTimeToLevelTable", &R::keyOffTimeToLevelTable}},
                                          MSGCODE_TRIGGER_BLOCK, VSF_UNIT_FILE);
    return table;
}

bool UVF_TRIGGER_BLOCK_XA::compare(const UVF_PARAMETER_BLOCK &other) const
{
    return Table().Equal(*this, static_cast<const UVF_TRIGGER_BLOCK_XA &>(other));
}

std::string TRIGGER_BLOCK_XA::TypeText() const
{
    return UvfTypeText<XA_TYPE>("TRIGGER_BLOCK");
}

unsigned TRIGGER_BLOCK_XA::EncodeBin(BIN_SINK &sink, const UVF_BINARY_SETTING &)
{
    UVF_TRIGGER_BLOCK_XA &r = GetData();
    const std::uint16_t table = Ref(r.keyOffTimeToLevelTable);
    const std::uint16_t delay = LIB::_limitus_log(MSGCODE_TRIGGER_BLOCK, "keyOnDelayTime", VSF_UNIT_FILE, __LINE__,
                                                  LIB::rint(r.keyOnDelayTime / 10.0), 0, 2000);
    const std::uint8_t keyOffTime =
        r.keyOffSoundKeyOffTime <= 0
            ? 0
            : LIB::_limituc_log(MSGCODE_TRIGGER_BLOCK, "keyOffSoundKeyOffTime", VSF_UNIT_FILE, __LINE__,
                                LIB::rint(r.keyOffSoundKeyOffTime / 10.0), 1, 255);
    // The roles from bit 15 down; bits 9, 8 and 1 stay clear.
    struct ROLE {
        const UVF_FLAG &flag;
        unsigned bit;
    };
    const ROLE roles[] = {{r.controllerSw1, 15}, {r.controllerSw2, 14}, {r.controllerSw3, 13}, {r.portamento, 12},
                          {r.legatoUpper, 11},   {r.legatoLower, 10},   {r.waveCycle1, 7},     {r.waveCycle2, 6},
                          {r.waveCycle3, 5},     {r.waveCycle4, 4},     {r.chordTrigger, 3},   {r.footSwTrigger, 2},
                          {r.keyOffSound, 0}};
    std::uint16_t word = 0;
    for (const ROLE &role : roles) {
        if (role.flag)
            word = static_cast<std::uint16_t>(word | (1u << role.bit));
    }
    sink.Put16(delay);
    sink.Put16(word);
    sink.Put8(keyOffTime);
    sink.Put8(static_cast<std::uint8_t>(Sens(r.keyOffTimeToLevelTable) << 4));
    sink.Put16(table);
    return 8;
}

void TRIGGER_BLOCK_XA::SetValidTableTo(std::vector<const UVF_TABLE *> &tables, const UVF_BINARY_SETTING &) const
{
    AddTable(tables, GetData().keyOffTimeToLevelTable);
}

}  // namespace VSF
