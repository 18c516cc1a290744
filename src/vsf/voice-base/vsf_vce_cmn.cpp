#include "vsf_vce_cmn.h"

#include <utility>

#include "vsf/utility/vsf_lib.h"
#include "vsf/utility/vsf_msg.h"
#include "vsf_elm_bnk.h"
#include "vsf_uvf_read_util.h"

#define VSF_UNIT_FILE "vsf/voice_base/vsf_vce_cmn"

namespace VSF {

namespace {
constexpr std::uint32_t COMMON_CODE = MSGCODE_VOICE_COMMON;
constexpr std::uint32_t ELEMENT_CODE = MSGCODE_VOICE_ELEMENT;

bool ValidNumber(std::int32_t number)
{
    return number >= 0 && number <= VOICE_COMMON::MAX_ELEMENT_NUMBER;
}
}  // namespace

const char *const VOICE_COMMON::MAX_VOICE_ELEMENT_COUNT_ERROR_MESSAGE =
    "VSF::VOICE_COMMON::Voice Element Count is greater than 255.";

bool UVF_VOICE_COMMON::compare(const UVF_VOICE_COMMON &other) const
{
    return volume.value == other.volume.value && velocityConvertTable == other.velocityConvertTable &&
           chipCompatibility == other.chipCompatibility;
}

VOICE_COMMON::VOICE_COMMON(UVF_VOICE_COMMON *record, VOICE_ELEMENT_FACTORY *elementFactory)
    : record_(record), elementFactory_(elementFactory)
{
}

VOICE_COMMON::~VOICE_COMMON() = default;

void VOICE_COMMON::AssignFrom(const VOICE_COMMON &source)
{
    if (&source == this)
        return;
    SetData(source.GetData());
    elements_.clear();
    for (const auto &entry : source.elements_)
        elements_[entry.first].reset(elementFactory_->CreateCopy(*entry.second));
}

void VOICE_COMMON::SetData(const UVF_VOICE_COMMON &record)
{
    record_->volume = record.volume;
    record_->velocityConvertTable = record.velocityConvertTable;
    record_->chipCompatibility = record.chipCompatibility;
}

// --- elements -------------------------------------------------------------------------

VOICE_ELEMENT *VOICE_COMMON::Find(std::int32_t number) const
{
    const auto found = elements_.find(number);
    return found == elements_.end() ? nullptr : found->second.get();
}

std::int32_t VOICE_COMMON::CreateVoiceElement()
{
    std::int32_t number = 0;
    const auto count = static_cast<std::int64_t>(elements_.size());
    if (count >= MAX_ELEMENT_NUMBER + 1)
        LIB::Fail(MAX_COUNT_OVER, ELEMENT_CODE, LIB::ErrorText(MAX_COUNT_OVER), VSF_UNIT_FILE, __LINE__);
    if (!elements_.empty()) {
        if (elements_.rbegin()->first < count) {
            number = static_cast<std::int32_t>(count);
        } else {
            for (const auto &entry : elements_) {
                if (entry.first != number)
                    break;
                ++number;
            }
        }
    }
    CreateVoiceElement(number);
    return number;
}

bool VOICE_COMMON::CreateVoiceElement(std::int32_t number)
{
    if (!ValidNumber(number) || Find(number))
        return false;
    std::unique_ptr<VOICE_ELEMENT> element(elementFactory_->Create());
    element->GetData().number = static_cast<std::uint32_t>(number);
    elements_[number] = std::move(element);
    return true;
}

void VOICE_COMMON::DeleteVoiceElement(std::int32_t number)
{
    if (ValidNumber(number))
        elements_.erase(number);
}

bool VOICE_COMMON::HasVoiceElement(std::int32_t number) const
{
    return ValidNumber(number) && Find(number);
}

VOICE_ELEMENT *VOICE_COMMON::GetpVcElm(std::int32_t number)
{
    if (!ValidNumber(number))
        LIB::Fail(MAX_INDEX_OVER, ELEMENT_CODE, LIB::ErrorText(MAX_INDEX_OVER), VSF_UNIT_FILE, __LINE__);
    if (!Find(number))
        CreateVoiceElement(number);
    return Find(number);
}

const VOICE_ELEMENT *VOICE_COMMON::GetpVcElm(std::int32_t number) const
{
    if (!ValidNumber(number))
        LIB::Fail(MAX_INDEX_OVER, ELEMENT_CODE, LIB::ErrorText(MAX_INDEX_OVER), VSF_UNIT_FILE, __LINE__);
    const VOICE_ELEMENT *element = Find(number);
    if (!element)
        LIB::Fail(NOT_EXIST, ELEMENT_CODE, LIB::ErrorText(NOT_EXIST), VSF_UNIT_FILE, __LINE__);
    return element;
}

void VOICE_COMMON::ReplaceVoiceElement(std::int32_t number, std::unique_ptr<VOICE_ELEMENT> element)
{
    if (!ValidNumber(number))
        return;
    if (!element) {
        elements_.erase(number);
        return;
    }
    element->GetData().number = static_cast<std::uint32_t>(number);
    elements_[number] = std::move(element);
}

std::int32_t VOICE_COMMON::BeginVoiceElementNumber() const
{
    return elements_.empty() ? -1 : elements_.begin()->first;
}

std::int32_t VOICE_COMMON::EndVoiceElementNumber() const
{
    return elements_.empty() ? -1 : elements_.rbegin()->first;
}

std::int32_t VOICE_COMMON::NextVoiceElementNumber(std::int32_t number) const
{
    auto found = elements_.find(number);
    if (found == elements_.end() || ++found == elements_.end())
        return -1;
    return found->first;
}

std::int32_t VOICE_COMMON::PrevVoiceElementNumber(std::int32_t number) const
{
    const auto found = elements_.find(number);
    if (found == elements_.end() || found == elements_.begin())
        return -1;
    return std::prev(found)->first;
}

// --- banks and blocks -------------------------------------------------------------------

unsigned VOICE_COMMON::CreateElementBank(std::int32_t element)
{
    VOICE_ELEMENT *found = ValidNumber(element) ? Find(element) : nullptr;
    return found ? found->CreateElementBank() : 0xFFFFFFFFu;
}

bool VOICE_COMMON::CreateElementBank(std::int32_t element, unsigned bank)
{
    VOICE_ELEMENT *found = ValidNumber(element) ? Find(element) : nullptr;
    return found && found->CreateElementBank(bank);
}

void VOICE_COMMON::DeleteElementBank(std::int32_t element, unsigned bank)
{
    if (VOICE_ELEMENT *found = ValidNumber(element) ? Find(element) : nullptr)
        found->DeleteElementBank(bank);
}

bool VOICE_COMMON::HasElementBank(std::int32_t element, unsigned bank) const
{
    const VOICE_ELEMENT *found = ValidNumber(element) ? Find(element) : nullptr;
    return found && found->HasElementBank(bank);
}

bool VOICE_COMMON::CreateElementBlock(std::int32_t element, BLOCK_KIND kind)
{
    VOICE_ELEMENT *found = ValidNumber(element) ? Find(element) : nullptr;
    return found && found->CreateBlock(kind);
}

void VOICE_COMMON::DeleteElementBlock(std::int32_t element, BLOCK_KIND kind)
{
    if (VOICE_ELEMENT *found = ValidNumber(element) ? Find(element) : nullptr)
        found->DeleteBlock(kind);
}

bool VOICE_COMMON::CreateBankBlock(std::int32_t element, unsigned bank, BLOCK_KIND kind)
{
    VOICE_ELEMENT *found = ValidNumber(element) ? Find(element) : nullptr;
    return found && found->CreateBankBlock(bank, kind);
}

void VOICE_COMMON::DeleteBankBlock(std::int32_t element, unsigned bank, BLOCK_KIND kind)
{
    if (VOICE_ELEMENT *found = ValidNumber(element) ? Find(element) : nullptr)
        found->DeleteBankBlock(bank, kind);
}

int VOICE_COMMON::GetWaveformTypeElementOscBlock(std::int32_t element, const std::string &product) const
{
    const VOICE_ELEMENT *found = ValidNumber(element) ? Find(element) : nullptr;
    return found ? found->GetWaveformType(product) : 2;
}

// --- instrument record -------------------------------------------------------------------

unsigned VOICE_COMMON::EncodeVoiceCommon(BIN_SINK &, const UVF_BINARY_SETTING &)
{
    return 0;
}

unsigned VOICE_COMMON::MakeBinOfVoiceCommon(std::ostream &out, const UVF_BINARY_SETTING &setting)
{
    BIN_SINK sink = RecordSink(&out, setting);
    return EncodeVoiceCommon(sink, setting);
}

unsigned VOICE_COMMON::GetBinByteSizeOfVoiceCommon(const UVF_BINARY_SETTING &setting)
{
    BIN_SINK sink = RecordSink(nullptr, setting);
    return EncodeVoiceCommon(sink, setting);
}

unsigned VOICE_COMMON::WrittenVoiceElementCount() const
{
    unsigned count = 0;
    for (const auto &entry : elements_) {
        if (entry.second->NeedBinaryROMOut())
            ++count;
    }
    return count;
}

void VOICE_COMMON::PutElementCount(BIN_SINK &sink, const UVF_BINARY_SETTING &setting) const
{
    const unsigned count = WrittenVoiceElementCount();
    if (setting.version >= UVF_BINARY_VERSION::Version1_1()) {
        sink.Put16(static_cast<std::uint16_t>(count));
        return;
    }
    if (count > 255) {
        LIB::Log(VMSG::LEVEL_ERROR, COMMON_CODE, MAX_VOICE_ELEMENT_COUNT_ERROR_MESSAGE, VSF_UNIT_FILE, __LINE__);
        throw std::string(MAX_VOICE_ELEMENT_COUNT_ERROR_MESSAGE);
    }
    sink.Put8(0);
    sink.Put8(static_cast<std::uint8_t>(count));
}

unsigned VOICE_COMMON::EncodeRecord(std::ostream *out, const UVF_BINARY_SETTING &setting,
                                    std::vector<unsigned> &elementSizes)
{
    BIN_SINK sink = RecordSink(out, setting);
    const std::uint32_t start = out ? static_cast<std::uint32_t>(static_cast<std::streamoff>(out->tellp())) : 0;
    SetPackagedTableNumber(0);
    const unsigned commonSize = EncodeVoiceCommon(sink, setting);
    if (commonSize == 0)
        return 0;

    // The elements that write a record, walked once per pass. The sizing
    // pass measures each; the writing pass puts the positions in front of
    // the records from those sizes.
    std::vector<VOICE_ELEMENT *> written;
    for (const auto &entry : elements_) {
        if (entry.second->NeedBinaryROMOut())
            written.push_back(entry.second.get());
    }
    if (out && elementSizes.size() != written.size())
        return 0;
    std::uint32_t elementPart = 0;
    if (out) {
        for (unsigned size : elementSizes)
            elementPart += 4 + size;
        const std::uint32_t addressTable = start + commonSize + 4 + elementPart;
        sink.Put32(addressTable);
        std::uint32_t position = start + commonSize + 4 + 4 * static_cast<std::uint32_t>(written.size());
        for (unsigned size : elementSizes) {
            sink.Put32(position);
            position += size;
        }
    } else {
        elementSizes.clear();
    }
    unsigned next = GetAssignedPackagedTableNumber();
    for (std::size_t i = 0; i < written.size(); ++i) {
        VOICE_ELEMENT &element = *written[i];
        element.SetPackagedTableNumber(next);
        const unsigned size = element.EncodeBin(sink, setting);
        next = element.GetAssignedPackagedTableNumber();
        if (!out) {
            elementSizes.push_back(size);
            elementPart += 4 + size;
        } else if (size != elementSizes[i]) {
            return 0;  // the record no longer matches its sizing pass
        }
    }
    if (elementPart == 0)
        return 0;
    SetAssignedPackagedTableNumber(next);
    const unsigned tableCount = GetPackagedTableNumber();
    // More tables than a record can number: reported once, when the number
    // too many was drawn.
    if (tableCount > MAX_PACKAGED_TABLES)
        return 0;

    std::vector<const UVF_TABLE *> tables;
    std::vector<unsigned> tableAddresses;
    std::vector<const UVF_CNTN_DATA *> cntnData;
    std::vector<unsigned> cntnAddresses;
    const std::uint32_t addressTable = start + commonSize + 4 + elementPart;
    const unsigned tableData =
        out ? MakeBinOfTableArea(*out, addressTable, addressTable + 4 * tableCount, tables, tableAddresses, cntnData,
                                 cntnAddresses, setting)
            : GetBinByteSizeOfTableArea(tables, tableAddresses, cntnData, cntnAddresses, setting);
    if (!TableAreaWritable(tables, cntnData))
        return 0;
    const unsigned size = commonSize + 4 + elementPart + 4 * tableCount + tableData;
    if (out)
        LIB::StretchSeekp(COMMON_CODE, *out, std::streampos(static_cast<std::streamoff>(start + size)));
    return size;
}

unsigned VOICE_COMMON::MakeBin(std::ostream &out, const UVF_BINARY_SETTING &setting)
{
    if (!out)
        return 0;
    const std::streampos start = out.tellp();
    if (start < 0)
        return 0;
    // Sized first: a record that cannot be written whole fails, with its
    // reason reported once, before any byte is written.
    std::vector<unsigned> elementSizes;
    const unsigned expected = EncodeRecord(nullptr, setting, elementSizes);
    if (expected == 0)
        return 0;
    const auto restore = [&out, start]() {
        out.clear();
        out.seekp(start);
    };
    unsigned written = 0;
    try {
        written = EncodeRecord(&out, setting, elementSizes);
    } catch (...) {
        restore();
        throw;
    }
    if (!out || written != expected) {
        restore();
        return 0;
    }
    return written;
}

unsigned VOICE_COMMON::GetBinByteSize(const UVF_BINARY_SETTING &setting)
{
    std::vector<unsigned> elementSizes;
    return EncodeRecord(nullptr, setting, elementSizes);
}

bool VOICE_COMMON::IsConvertible(const UVF_BINARY_VERSION &version) const
{
    if (version >= UVF_BINARY_VERSION::Version1_1())
        return true;
    unsigned count = 0;
    for (const auto &entry : elements_) {
        const VOICE_ELEMENT &element = *entry.second;
        if (!element.NeedBinaryROMOut())
            continue;
        if (!element.IsConvertible(version) || ++count > 255)
            return false;
    }
    return true;
}

void VOICE_COMMON::SetValidTableTo(std::vector<const UVF_TABLE *> &tables, const UVF_BINARY_SETTING &) const
{
    if (NeedTABLEROMOut(record_->velocityConvertTable))
        tables.push_back(&record_->velocityConvertTable);
}

unsigned VOICE_COMMON::MakeBinOfTableArea(std::ostream &out, unsigned addressTableAddress, unsigned dataAddress,
                                          std::vector<const UVF_TABLE *> &tables, std::vector<unsigned> &tableAddresses,
                                          std::vector<const UVF_CNTN_DATA *> &cntnData, std::vector<unsigned> &cntnAddresses,
                                          const UVF_BINARY_SETTING &setting) const
{
    unsigned written = UVF_COMPLEX_SERIALIZER::MakeBinOfTableArea(out, addressTableAddress, dataAddress, tables,
                                                                  tableAddresses, cntnData, cntnAddresses, setting);
    for (const auto &entry : elements_) {
        if (entry.second->NeedBinaryROMOut())
            written += entry.second->MakeBinOfTableArea(out, addressTableAddress, dataAddress + written, tables,
                                                        tableAddresses, cntnData, cntnAddresses, setting);
    }
    return written;
}

unsigned VOICE_COMMON::GetBinByteSizeOfTableArea(std::vector<const UVF_TABLE *> &tables,
                                                 std::vector<unsigned> &tableAddresses,
                                                 std::vector<const UVF_CNTN_DATA *> &cntnData,
                                                 std::vector<unsigned> &cntnAddresses,
                                                 const UVF_BINARY_SETTING &setting) const
{
    unsigned size = UVF_COMPLEX_SERIALIZER::GetBinByteSizeOfTableArea(tables, tableAddresses, cntnData,
                                                                      cntnAddresses, setting);
    for (const auto &entry : elements_) {
        if (entry.second->NeedBinaryROMOut())
            size += entry.second->GetBinByteSizeOfTableArea(tables, tableAddresses, cntnData, cntnAddresses,
                                                            setting);
    }
    return size;
}

// --- voice file -------------------------------------------------------------------------

DOM_DOCUMENT VOICE_COMMON::MakeUVF()
{
    DOM_DOCUMENT document = Document();
    document.Clear();
    DOM_ELEMENT root = document.CreateElement("voiceCommon");
    document.AppendChild(root);
    AddElement(root, "volume", record_->volume);
    AddElement(root, "velocityConvertTable", record_->velocityConvertTable);
    AddElement(root, "chipCompatibility", uvf_ConvertNumToChipType(record_->chipCompatibility));
    for (const auto &entry : elements_) {
        DOM_ELEMENT element = entry.second->MakeUVF().FirstChildElement();
        if (element.IsNullNode())
            continue;
        element.SetAttribute("number", static_cast<std::int32_t>(entry.first));
        root.AppendChild(element);
    }
    return document;
}

bool VOICE_COMMON::Load(XML_STREAM_READER *reader, const UVF_VERSION &version)
{
    // The loop hands the common's own start tag over first; another one
    // after it would be read as if its children were this common's, and its
    // end would end this common early.
    bool opened = false;
    return UVF_SERIALIZER::Load(reader, [this, reader, &version, &opened] {
        if (std::string(reader->Name()) == "voiceCommon") {
            if (opened) {
                LIB::Log(VMSG::LEVEL_ERROR, COMMON_CODE, "voiceCommon: Nested.", VSF_UNIT_FILE, __LINE__);
                return false;
            }
            opened = true;
        }
        return SetPrm(version, reader);
    });
}

bool VOICE_COMMON::SetPrm(const UVF_VERSION &version, XML_STREAM_READER *reader)
{
    return SetPrm(version, reader, [reader]() { return SkipElement(reader); });
}

bool VOICE_COMMON::SetPrm(const UVF_VERSION &version, XML_STREAM_READER *reader, const FALLBACK &fallback)
{
    const std::string name = reader->Name();
    if (name == "voiceCommon")
        return true;
    if (name == "volume") {
        record_->volume = ReadElementReal(reader, name, COMMON_CODE);
        return true;
    }
    if (name == "velocityConvertTable")
        return LoadTABLE(version, reader, &record_->velocityConvertTable);
    if (name == "chipCompatibility") {
        ReadElement(reader, record_->chipCompatibility);
        return true;
    }
    if (name == "voiceElement")
        return LoadVoiceElement(version, reader);
    return fallback();
}

bool VOICE_COMMON::LoadVoiceElement(const UVF_VERSION &version, XML_STREAM_READER *reader)
{
    std::unique_ptr<VOICE_ELEMENT> element(elementFactory_->Create());
    if (!element->Load(reader, version))
        return false;
    const std::uint32_t number = element->GetData().number;
    if (number > static_cast<std::uint32_t>(MAX_ELEMENT_NUMBER)) {
        LIB::Log(VMSG::LEVEL_ERROR, ELEMENT_CODE, "number: Max count over.", VSF_UNIT_FILE, __LINE__);
        return false;
    }
    const auto key = static_cast<std::int32_t>(number);
    if (Find(key)) {
        LIB::Log(VMSG::LEVEL_WARNING, ELEMENT_CODE, "voiceElement: Overloaded.", VSF_UNIT_FILE, __LINE__);
        elements_.erase(key);
    }
    elements_[key] = std::move(element);
    return true;
}

bool VOICE_COMMON::PlaysForeignWaveform(const UVF_BINARY_SETTING &setting, bool banksWritten) const
{
    for (const auto &entry : elements_) {
        const VOICE_ELEMENT &element = *entry.second;
        if (!element.NeedBinaryROMOut())
            continue;
        if (!element.GetData().BankEnable(BLOCK_KIND::OSC)) {
            if (element.Composition().HasBlock(BLOCK_KIND::OSC) &&
                element.Composition().GetWaveformType(setting.product) == 2)
                return true;
            continue;
        }
        if (!banksWritten)
            continue;
        for (unsigned bank = 0; bank < VOICE_ELEMENT::BANK_SLOTS; ++bank) {
            if (!element.HasElementBank(bank))
                continue;
            const ELEMENT_BANK &b = *element.GetpElmBnk(bank);
            if (b.GetData().bankEnable && b.Composition().HasBlock(BLOCK_KIND::OSC) &&
                b.Composition().GetWaveformType(setting.product) == 2)
                return true;
        }
    }
    return false;
}

bool VOICE_COMMON::RefusesForeignWaveform(const UVF_BINARY_SETTING &setting, const std::string &file,
                                          bool banksWritten) const
{
    if (!PlaysForeignWaveform(setting, banksWritten))
        return false;
    LIB::Log(VMSG::LEVEL_ERROR, 0x10B00u, "presetWaveformProduct: Unknown product.", file.c_str(), __LINE__);
    return true;
}

}  // namespace VSF
