#include "vsf_blk_cmp.h"

#include <utility>

#include "vsf/utility/vsf_msg.h"
#include "vsf_uvf_read_util.h"

#define VSF_UNIT_FILE "vsf/voice_base/vsf_blk_cmp"

namespace VSF {

BLOCK_COMPOSITION::BLOCK_COMPOSITION(std::unique_ptr<PARAMETER_BLOCK_FACTORY<OSCILLATOR_BLOCK>> osc,
                                     std::unique_ptr<PARAMETER_BLOCK_FACTORY<TRIGGER_BLOCK>> trg,
                                     std::unique_ptr<PARAMETER_BLOCK_FACTORY<PAN_BLOCK>> pan,
                                     std::unique_ptr<PARAMETER_BLOCK_FACTORY<LFO_BLOCK>> lfo,
                                     std::unique_ptr<PARAMETER_BLOCK_FACTORY<PITCH_BLOCK>> pit,
                                     std::unique_ptr<PARAMETER_BLOCK_FACTORY<AMPLITUDE_BLOCK>> amp,
                                     std::unique_ptr<PARAMETER_BLOCK_FACTORY<FILTER_BLOCK>> flt,
                                     std::unique_ptr<PARAMETER_BLOCK_FACTORY<EQ_BLOCK>> eq, bool createDefaults)
    : factories_{std::move(osc), std::move(trg), std::move(pan), std::move(lfo),
                 std::move(pit), std::move(amp), std::move(flt), std::move(eq)},
      record_(std::make_unique<UVF_BLOCK_COMPOSITION>())
{
    present_.fill(createDefaults);
    if (createDefaults) {
        for (BLOCK_KIND kind : ALL_BLOCK_KINDS)
            CreateBlock(kind);
    }
}

BLOCK_COMPOSITION::BLOCK_COMPOSITION(const BLOCK_COMPOSITION &other)
    : UVF_COMPLEX_SERIALIZER(), present_(other.present_), record_(std::make_unique<UVF_BLOCK_COMPOSITION>())
{
    for (BLOCK_KIND kind : ALL_BLOCK_KINDS)
        factories_[BlockIndex(kind)] = other.factories_[BlockIndex(kind)]->CloneFactory();
    for (BLOCK_KIND kind : ALL_BLOCK_KINDS) {
        const PARAMETER_BLOCK *source = other.GetBlock(kind);
        if (!source)
            continue;
        std::unique_ptr<PARAMETER_BLOCK> block = factories_[BlockIndex(kind)]->CreateBlock();
        block->SetRecord(source->Record());
        blocks_[BlockIndex(kind)] = std::move(block);
    }
}

BLOCK_COMPOSITION::~BLOCK_COMPOSITION()
{
    record_.reset();
    DeleteAllBlock();
}

bool BLOCK_COMPOSITION::operator==(const BLOCK_COMPOSITION &other) const
{
    for (BLOCK_KIND kind : ALL_BLOCK_KINDS) {
        const PARAMETER_BLOCK *mine = GetBlock(kind);
        const PARAMETER_BLOCK *theirs = other.GetBlock(kind);
        if (!mine && !theirs)
            continue;
        if (!mine || !theirs || !(mine->Record() == theirs->Record()))
            return false;
    }
    if (!record_ || !other.record_)
        return !record_ && !other.record_;
    return *record_ == *other.record_;
}

bool BLOCK_COMPOSITION::CreateBlock(BLOCK_KIND kind)
{
    std::unique_ptr<PARAMETER_BLOCK> &slot = blocks_[BlockIndex(kind)];
    if (slot)
        return false;
    slot = factories_[BlockIndex(kind)]->CreateBlock();
    present_[BlockIndex(kind)] = true;
    return true;
}

void BLOCK_COMPOSITION::DeleteBlock(BLOCK_KIND kind)
{
    blocks_[BlockIndex(kind)].reset();
    present_[BlockIndex(kind)] = false;
}

void BLOCK_COMPOSITION::DeleteAllBlock()
{
    for (BLOCK_KIND kind : ALL_BLOCK_KINDS)
        DeleteBlock(kind);
}

const UVF_PARAMETER_BLOCK &BLOCK_COMPOSITION::CheckedRecord(BLOCK_KIND kind, const std::type_info &wanted) const
{
    static const std::type_info *const generic[BLOCK_KIND_COUNT] = {
        &typeid(UVF_OSCILLATOR_BLOCK), &typeid(UVF_TRIGGER_BLOCK), &typeid(UVF_PAN_BLOCK),
        &typeid(UVF_LFO_BLOCK),        &typeid(UVF_PITCH_BLOCK),   &typeid(UVF_AMPLITUDE_BLOCK),
        &typeid(UVF_FILTER_BLOCK),     &typeid(UVF_EQ_BLOCK),
    };
    const PARAMETER_BLOCK *block = GetBlock(kind);
    if (!block)
        LIB::Fail(NOT_EXIST, BlockAreaCode(kind), LIB::ErrorText(NOT_EXIST), VSF_UNIT_FILE, __LINE__);
    if (wanted == *generic[BlockIndex(kind)] || block->GetUVFType() == wanted)
        return block->Record();
    LIB::Fail(BAD_CAST, BlockAreaCode(kind), LIB::ErrorText(BAD_CAST), VSF_UNIT_FILE, __LINE__);
}

int BLOCK_COMPOSITION::GetWaveformType(const std::string &product) const
{
    const auto *oscillator = static_cast<const OSCILLATOR_BLOCK *>(GetBlock(BLOCK_KIND::OSC));
    return oscillator ? oscillator->GetWaveformType(product) : 2;
}

bool BLOCK_COMPOSITION::IsConvertible(const UVF_BINARY_VERSION &version) const
{
    const auto *trigger = static_cast<const TRIGGER_BLOCK *>(GetBlock(BLOCK_KIND::TRG));
    return trigger ? trigger->IsConvertible(version) : false;
}

unsigned BLOCK_COMPOSITION::EncodeBin(BIN_SINK &sink, const UVF_BINARY_SETTING &setting)
{
    unsigned total = 0;
    for (BLOCK_KIND kind : ALL_BLOCK_KINDS) {
        PARAMETER_BLOCK *block = GetBlock(kind);
        if (!block || !IsPresent(kind))
            continue;
        const bool numbered = BlockNumbersTables(kind);
        if (numbered)
            block->SetPackagedTableNumber(GetAssignedPackagedTableNumber());
        total += block->EncodeBin(sink, setting);
        if (numbered)
            SetAssignedPackagedTableNumber(block->GetAssignedPackagedTableNumber());
    }
    return total;
}

unsigned BLOCK_COMPOSITION::MakeBin(std::ostream &out, const UVF_BINARY_SETTING &setting)
{
    BIN_SINK sink = RecordSink(&out, setting);
    return EncodeBin(sink, setting);
}

unsigned BLOCK_COMPOSITION::GetBinByteSize(const UVF_BINARY_SETTING &setting)
{
    BIN_SINK sink = RecordSink(nullptr, setting);
    return EncodeBin(sink, setting);
}

unsigned BLOCK_COMPOSITION::MakeBinOfTableArea(std::ostream &out, unsigned addressTableAddress, unsigned dataAddress,
                                               std::vector<const UVF_TABLE *> &tables, std::vector<unsigned> &tableAddresses,
                                               std::vector<const UVF_CNTN_DATA *> &cntnData,
                                               std::vector<unsigned> &cntnAddresses,
                                               const UVF_BINARY_SETTING &setting) const
{
    unsigned written = UVF_COMPLEX_SERIALIZER::MakeBinOfTableArea(out, addressTableAddress, dataAddress, tables,
                                                                  tableAddresses, cntnData, cntnAddresses, setting);
    for (BLOCK_KIND kind : ALL_BLOCK_KINDS) {
        const PARAMETER_BLOCK *block = GetBlock(kind);
        if (!block || !IsPresent(kind) || !BlockNumbersTables(kind))
            continue;
        written += block->MakeBinOfTableArea(out, addressTableAddress, dataAddress + written, tables,
                                             tableAddresses, cntnData, cntnAddresses, setting);
    }
    return written;
}

unsigned BLOCK_COMPOSITION::GetBinByteSizeOfTableArea(std::vector<const UVF_TABLE *> &tables,
                                                      std::vector<unsigned> &tableAddresses,
                                                      std::vector<const UVF_CNTN_DATA *> &cntnData,
                                                      std::vector<unsigned> &cntnAddresses,
                                                      const UVF_BINARY_SETTING &setting) const
{
    unsigned size = UVF_COMPLEX_SERIALIZER::GetBinByteSizeOfTableArea(tables, tableAddresses, cntnData,
                                                                      cntnAddresses, setting);
    for (BLOCK_KIND kind : ALL_BLOCK_KINDS) {
        const PARAMETER_BLOCK *block = GetBlock(kind);
        if (!block || !IsPresent(kind) || !BlockNumbersTables(kind))
            continue;
        size += block->GetBinByteSizeOfTableArea(tables, tableAddresses, cntnData, cntnAddresses, setting);
    }
    return size;
}

DOM_DOCUMENT BLOCK_COMPOSITION::MakeUVF()
{
    DOM_DOCUMENT document = Document();
    document.Clear();
    DOM_ELEMENT root = document.CreateElement("blockComposition");
    document.AppendChild(root);
    for (BLOCK_KIND kind : ALL_BLOCK_KINDS) {
        PARAMETER_BLOCK *block = GetBlock(kind);
        if (!block)
            continue;
        DOM_ELEMENT child = block->MakeUVF().FirstChildElement();
        if (!child.IsNullNode())
            root.AppendChild(child);
    }
    return document;
}

bool BLOCK_COMPOSITION::SetPrm(const UVF_VERSION &version, XML_STREAM_READER *reader)
{
    const std::string name = reader->Name();
    if (name == "blockComposition")
        return true;
    for (BLOCK_KIND kind : ALL_BLOCK_KINDS) {
        if (name != BlockElementName(kind))
            continue;
        std::unique_ptr<PARAMETER_BLOCK> block = factories_[BlockIndex(kind)]->CreateBlock();
        if (!block->Load(reader, version))
            return false;
        blocks_[BlockIndex(kind)] = std::move(block);
        present_[BlockIndex(kind)] = true;
        return true;
    }
    return SkipElement(reader);
}

}  // namespace VSF
