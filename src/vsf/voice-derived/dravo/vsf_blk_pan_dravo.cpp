// The articulation-element pan block: a fixed pan position, no scaling
// table.

#include <typeinfo>

#include "vsf/utility/vsf_lib.h"
#include "vsf/utility/vsf_msg.h"
#include "vsf_blk_dravo.h"

#define VSF_UNIT_FILE "vsf/voice_derived/dravo/vsf_blk_pan_dravo"

namespace VSF {

UVF_PAN_BLOCK_DRAVO::~UVF_PAN_BLOCK_DRAVO() = default;

const UVF_FIELD_TABLE<UVF_PAN_BLOCK_DRAVO> &UVF_PAN_BLOCK_DRAVO::Table()
{
    using R = UVF_PAN_BLOCK_DRAVO;
    static const UVF_FIELD_TABLE<R> table({{"pan", &R::pan}}, MSGCODE_PAN_BLOCK, VSF_UNIT_FILE);
    return table;
}

bool UVF_PAN_BLOCK_DRAVO::compare(const UVF_PARAMETER_BLOCK &other) const
{
    return typeid(other) == typeid(UVF_PAN_BLOCK_DRAVO) &&
           Table().Equal(*this, static_cast<const UVF_PAN_BLOCK_DRAVO &>(other));
}

PAN_BLOCK_DRAVO::~PAN_BLOCK_DRAVO() = default;

std::string PAN_BLOCK_DRAVO::TypeText() const
{
    return UvfTypeText<DRAVO_TYPE>("PAN_BLOCK");
}

bool PAN_BLOCK_DRAVO::SetPrm(const UVF_VERSION &version, XML_STREAM_READER *reader)
{
    if (reader->Name() == "panScalingTable") {
        UVF_TABLE_SENS dropped = RATE_FAMILY_DETAIL::DefaultTable();
        return LoadTABLE(version, reader, &dropped);
    }
    return PAN_DERIVED<UVF_PAN_BLOCK_DRAVO, 4u>::SetPrm(version, reader);
}

unsigned PAN_BLOCK_DRAVO::EncodeBin(BIN_SINK &sink, const UVF_BINARY_SETTING &)
{
    const std::uint8_t pan = LIB::_limituc_log(MSGCODE_PAN_BLOCK, "pan", VSF_UNIT_FILE, __LINE__,
                                               LIB::rint((GetData().pan + 1.0) * 63.0 + 1.0), 1, 127);
    sink.Put8(pan);
    sink.Put8(0);
    sink.Put16(0xFFFF);
    return 4;
}

}  // namespace VSF
