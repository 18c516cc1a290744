#include "vsf_blk.h"

#include <atomic>

#include "vsf_record_util.h"

namespace VSF {

const char *BlockElementName(BLOCK_KIND kind)
{
    static const char *const names[BLOCK_KIND_COUNT] = {
        "oscillatorBlock", "triggerBlock", "panBlock", "lfoBlock",
        "pitchBlock", "amplitudeBlock", "filterBlock", "eqBlock",
    };
    return names[BlockIndex(kind)];
}

std::uint32_t BlockAreaCode(BLOCK_KIND kind)
{
    return 0x10B00u + 0x100u * static_cast<std::uint32_t>(BlockIndex(kind));
}

namespace {
std::atomic<std::uint64_t> nextBlockSerial{1};
}

PARAMETER_BLOCK::PARAMETER_BLOCK(BLOCK_KIND kind, UVF_PARAMETER_BLOCK *record)
    : kind_(kind), serial_(nextBlockSerial.fetch_add(1, std::memory_order_relaxed)), record_(record)
{
}

PARAMETER_BLOCK::~PARAMETER_BLOCK() = default;

unsigned PARAMETER_BLOCK::EncodeBin(BIN_SINK &, const UVF_BINARY_SETTING &)
{
    return 0;
}

unsigned PARAMETER_BLOCK::MakeBin(std::ostream &out, const UVF_BINARY_SETTING &setting)
{
    BIN_SINK sink = RecordSink(&out, setting);
    return EncodeBin(sink, setting);
}

unsigned PARAMETER_BLOCK::GetBinByteSize(const UVF_BINARY_SETTING &setting)
{
    BIN_SINK sink = RecordSink(nullptr, setting);
    return EncodeBin(sink, setting);
}

DOM_DOCUMENT PARAMETER_BLOCK::MakeUVF()
{
    DOM_DOCUMENT document = Document();
    document.Clear();
    return document;
}

bool PARAMETER_BLOCK::SetPrm(const UVF_VERSION &, XML_STREAM_READER *)
{
    return false;
}

int OSCILLATOR_BLOCK::GetWaveformType(const std::string &) const
{
    return 2;
}

std::uint32_t OSCILLATOR_BLOCK::GetPresetWaveformNum(const std::string &) const
{
    return 0xFFFFFFFFu;
}

bool TRIGGER_BLOCK::IsConvertible(const UVF_BINARY_VERSION &) const
{
    return true;
}

std::uint8_t LFO_BLOCK::MakeBinPrmOfLfoWaveType(std::int32_t waveType) const
{
    static const std::uint8_t codes[10] = {0, 1, 2, 3, 4, 9, 5, 6, 7, 8};
    if (waveType < 0 || waveType > 9)
        return 1;
    return codes[waveType];
}

std::uint8_t FILTER_BLOCK::MakeBinPrmOfFltType(std::int32_t filterType, std::int32_t binType) const
{
    // Columns: TGM2 (0); TGL4 and the further chip values (1, 2, 3); TGM3
    // (4, 5, 6); the built-in soft synth (7).
    static const std::uint8_t codes[22][4] = {
        {16, 16, 16, 0}, {0, 0, 11, 0},   {8, 8, 14, 0},   {2, 16, 13, 2},  {9, 16, 15, 2},
        {1, 16, 12, 1},  {0, 0, 0, 0},    {1, 16, 1, 1},   {2, 16, 2, 2},   {3, 16, 3, 3},
        {4, 16, 16, 0},  {5, 16, 5, 0},   {6, 16, 16, 0},  {7, 16, 16, 0},  {8, 8, 8, 0},
        {9, 16, 9, 2},   {10, 16, 10, 2}, {0, 0, 11, 0},   {2, 16, 13, 2},  {1, 16, 12, 1},
        {8, 8, 14, 0},   {9, 16, 15, 2},
    };
    if (binType < 0 || binType > 7)
        return 16;
    const int column = binType == 0 ? 0 : binType <= 3 ? 1 : binType <= 6 ? 2 : 3;
    if (filterType < 0 || filterType > 21)
        return column == 3 ? 0 : 16;
    return codes[filterType][column];
}

}  // namespace VSF
