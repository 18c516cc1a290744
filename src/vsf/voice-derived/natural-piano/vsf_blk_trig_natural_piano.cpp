// The natural-piano trigger block.

#include "vsf/utility/vsf_lib.h"
#include "vsf/utility/vsf_msg.h"
#include "vsf_vcedata_natural_piano.h"

#define VSF_UNIT_FILE "vsf/voice_derived/natural_piano/vsf_blk_trig_natural_piano"

namespace VSF {

const UVF_FIELD_TABLE<UVF_TRIGGER_BLOCK_NATURAL_PIANO> &UVF_TRIGGER_BLOCK_NATURAL_PIANO::Table()
{
    using R = UVF_TRIGGER_BLOCK_NATURAL_PIANO;
    static const UVF_FIELD_TABLE<R> table({{"keyOnDelayTime", &R::keyOnDelayTime},
                                           {"keyOffTimeToLevelTable", &R::keyOffTimeToLevelTable},
                                           {"mainSound", &R::mainSound},
                                           {"damperSound", &R::damperSound},
                                           {"totalDamperSound", &R::totalDamperSound},
                                           {"stringResonanceSound", &R::stringResonanceSound},
                                           {"pianoKeyOffSound", &R::pianoKeyOffSound},
                                           {"staccatoKeyOffSound", &R::staccatoKeyOffSound, "stacatoKeyOffSound"}},
                                          MSGCODE_TRIGGER_BLOCK, VSF_UNIT_FILE);
    return table;
}

bool UVF_TRIGGER_BLOCK_NATURAL_PIANO::compare(const UVF_PARAMETER_BLOCK &other) const
{
    const auto &o = static_cast<const UVF_TRIGGER_BLOCK_NATURAL_PIANO &>(other);
    return keyOnDelayTime == o.keyOnDelayTime && keyOffTimeToLevelTable.sens == o.keyOffTimeToLevelTable.sens &&
           Table().Equal(*this, o);
}

std::string TRIGGER_BLOCK_NATURAL_PIANO::TypeText() const
{
    return UvfTypeText<NATURAL_PIANO_TYPE>("TRIGGER_BLOCK");
}

unsigned TRIGGER_BLOCK_NATURAL_PIANO::EncodeBin(BIN_SINK &sink, const UVF_BINARY_SETTING &setting)
{
    UVF_TRIGGER_BLOCK_NATURAL_PIANO &r = GetData();
    const std::uint16_t delay = LIB::_limitus_log(MSGCODE_TRIGGER_BLOCK, "keyOnDelayTime", VSF_UNIT_FILE, __LINE__,
                                                  LIB::rint(r.keyOnDelayTime / 10.0), 0, 2000);
    const bool damperBit = setting.version < UVF_BINARY_VERSION::Version1_2();
    const std::uint8_t roles = static_cast<std::uint8_t>(
        (r.totalDamperSound ? 0x80 : 0) | (r.staccatoKeyOffSound ? 0x20 : 0) | (damperBit && r.damperSound ? 0x10 : 0) |
        (r.stringResonanceSound ? 0x08 : 0) | (r.mainSound ? 0x04 : 0) | (r.pianoKeyOffSound ? 0x02 : 0));
    sink.Put16(delay);
    sink.Put8(roles);
    sink.Put8(0);
    if (setting.version < UVF_BINARY_VERSION::Version1_0())
        return 4;
    const std::uint16_t ref = Ref(r.keyOffTimeToLevelTable);
    sink.Put8(0);
    sink.Put8(static_cast<std::uint8_t>(Sens(r.keyOffTimeToLevelTable) << 4));
    sink.Put16(ref);
    return 8;
}

void TRIGGER_BLOCK_NATURAL_PIANO::SetValidTableTo(std::vector<const UVF_TABLE *> &tables,
                                                  const UVF_BINARY_SETTING &setting) const
{
    if (!(setting.version < UVF_BINARY_VERSION::Version1_0()))
        AddTable(tables, GetData().keyOffTimeToLevelTable);
}

}  // namespace VSF
