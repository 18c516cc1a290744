#include "vsf_elm_bnk.h"

#include <utility>

#include "vsf/utility/vsf_msg.h"
#include "vsf_uvf_read_util.h"

#define VSF_UNIT_FILE "vsf/voice_base/vsf_elm_bnk"

namespace VSF {

namespace {
constexpr std::uint32_t BANK_CODE = MSGCODE_ELEMENT_BANK;
}

bool UVF_ELEMENT_BANK::compare(const UVF_ELEMENT_BANK &other) const
{
    return noteLimitHi == other.noteLimitHi && noteLimitLo == other.noteLimitLo &&
           velocityLimitHi == other.velocityLimitHi && velocityLimitLo == other.velocityLimitLo &&
           (bankEnable != 0) == (other.bankEnable != 0);
}

ELEMENT_BANK::ELEMENT_BANK(UVF_ELEMENT_BANK *record, BLOCK_COMPOSITION_FACTORY *compositionFactory)
    : record_(record), compositionFactory_(compositionFactory), composition_(compositionFactory->Create(false))
{
}

ELEMENT_BANK::ELEMENT_BANK(const ELEMENT_BANK &other, UVF_ELEMENT_BANK *record)
    : UVF_COMPLEX_SERIALIZER(),
      record_(record),
      compositionFactory_(other.compositionFactory_->CreateFactory()),
      composition_(compositionFactory_->CreateCopy(*other.composition_))
{
}

ELEMENT_BANK::~ELEMENT_BANK()
{
    compositionFactory_.reset();
    composition_.reset();
    record_.reset();
}

bool ELEMENT_BANK::operator==(const ELEMENT_BANK &other) const
{
    if (!record_->bankEnable && !other.record_->bankEnable)
        return true;
    return *record_ == *other.record_ && *composition_ == *other.composition_;
}

bool ELEMENT_BANK::IsConvertible(const UVF_BINARY_VERSION &version) const
{
    return composition_->IsConvertible(version);
}

unsigned ELEMENT_BANK::EncodeBin(BIN_SINK &sink, const UVF_BINARY_SETTING &setting)
{
    if (!record_->bankEnable)
        return 0;
    const std::uint8_t noteLo = LIB::_limituc_log(BANK_CODE, "noteLimitLo", VSF_UNIT_FILE, __LINE__,
                                                           record_->noteLimitLo, 0, 127);
    const std::uint8_t noteHi = LIB::_limituc_log(BANK_CODE, "noteLimitHi", VSF_UNIT_FILE, __LINE__,
                                                           record_->noteLimitHi, 0, 127);
    const std::uint8_t velocityLo = LIB::_limituc_log(BANK_CODE, "velocityLimitLo", VSF_UNIT_FILE,
                                                               __LINE__, record_->velocityLimitLo, 1, 127);
    const std::uint8_t velocityHi = LIB::_limituc_log(BANK_CODE, "velocityLimitHi", VSF_UNIT_FILE,
                                                               __LINE__, record_->velocityLimitHi, velocityLo, 127);
    const unsigned char limits[4] = {noteHi, noteLo, velocityHi, velocityLo};
    PutBytes(sink, limits, 4);
    composition_->SetPackagedTableNumber(GetAssignedPackagedTableNumber());
    const unsigned size = composition_->EncodeBin(sink, setting);
    SetAssignedPackagedTableNumber(composition_->GetAssignedPackagedTableNumber());
    return 4 + size;
}

unsigned ELEMENT_BANK::MakeBin(std::ostream &out, const UVF_BINARY_SETTING &setting)
{
    BIN_SINK sink = RecordSink(&out, setting);
    return EncodeBin(sink, setting);
}

unsigned ELEMENT_BANK::GetBinByteSize(const UVF_BINARY_SETTING &setting)
{
    BIN_SINK sink = RecordSink(nullptr, setting);
    return EncodeBin(sink, setting);
}

unsigned ELEMENT_BANK::MakeBinOfTableArea(std::ostream &out, unsigned addressTableAddress, unsigned dataAddress,
                                          std::vector<const UVF_TABLE *> &tables, std::vector<unsigned> &tableAddresses,
                                          std::vector<const UVF_CNTN_DATA *> &cntnData, std::vector<unsigned> &cntnAddresses,
                                          const UVF_BINARY_SETTING &setting) const
{
    const unsigned own = UVF_COMPLEX_SERIALIZER::MakeBinOfTableArea(out, addressTableAddress, dataAddress, tables,
                                                                    tableAddresses, cntnData, cntnAddresses, setting);
    return own + composition_->MakeBinOfTableArea(out, addressTableAddress, dataAddress + own, tables,
                                                  tableAddresses, cntnData, cntnAddresses, setting);
}

unsigned ELEMENT_BANK::GetBinByteSizeOfTableArea(std::vector<const UVF_TABLE *> &tables,
                                                 std::vector<unsigned> &tableAddresses,
                                                 std::vector<const UVF_CNTN_DATA *> &cntnData,
                                                 std::vector<unsigned> &cntnAddresses,
                                                 const UVF_BINARY_SETTING &setting) const
{
    return UVF_COMPLEX_SERIALIZER::GetBinByteSizeOfTableArea(tables, tableAddresses, cntnData, cntnAddresses,
                                                             setting) +
           composition_->GetBinByteSizeOfTableArea(tables, tableAddresses, cntnData, cntnAddresses, setting);
}

DOM_DOCUMENT ELEMENT_BANK::MakeUVF()
{
    DOM_DOCUMENT document = Document();
    document.Clear();
    DOM_ELEMENT root = document.CreateElement("elementBank");
    root.SetAttribute("xsi:type", std::string("uvf:ELEMENT_BANK"));
    document.AppendChild(root);
    AddElement(root, "noteLimitHi", record_->noteLimitHi);
    AddElement(root, "noteLimitLo", record_->noteLimitLo);
    AddElement(root, "velocityLimitHi", std::to_string(record_->velocityLimitHi));
    AddElement(root, "velocityLimitLo", std::to_string(record_->velocityLimitLo));
    if (!record_->bankEnable)
        AddElement(root, "bankEnable", std::string("OFF"));
    DOM_ELEMENT composition = composition_->MakeUVF().FirstChildElement();
    if (!composition.IsNullNode())
        root.AppendChild(composition);
    return document;
}

bool ELEMENT_BANK::SetPrm(const UVF_VERSION &version, XML_STREAM_READER *reader)
{
    const std::string name = reader->Name();
    if (name == "elementBank") {
        // The element refuses a number above 254.
        std::int32_t number = 0;
        if (ReadNumberAttribute(reader, NUMBER_ATTRIBUTE(), BANK_CODE, number))
            record_->number = RecordNumber(number);
        return true;
    }
    if (name == "noteLimitHi") {
        ReadElement(reader, record_->noteLimitHi);
        return true;
    }
    if (name == "noteLimitLo") {
        ReadElement(reader, record_->noteLimitLo);
        return true;
    }
    if (name == "velocityLimitHi") {
        record_->velocityLimitHi = static_cast<UVF_VELOCITY>(ReadElementInt(reader, name, BANK_CODE) & 0xFF);
        return true;
    }
    if (name == "velocityLimitLo") {
        record_->velocityLimitLo = static_cast<UVF_VELOCITY>(ReadElementInt(reader, name, BANK_CODE) & 0xFF);
        return true;
    }
    if (name == "bankEnable") {
        ReadElement(reader, record_->bankEnable);
        return true;
    }
    if (name == "blockComposition")
        return LoadBlockComposition(version, reader);
    return SkipElement(reader);
}

bool ELEMENT_BANK::LoadBlockComposition(const UVF_VERSION &version, XML_STREAM_READER *reader)
{
    std::unique_ptr<BLOCK_COMPOSITION> composition(compositionFactory_->Create(false));
    if (!composition->Load(reader, version))
        return false;
    composition_ = std::move(composition);
    return true;
}

}  // namespace VSF
