#include "vsf_vcedata.h"
#include "vsf_wvfm_set.h"

#include <istream>
#include <limits>
#include <ostream>
#include <stdexcept>

#include "vsf/utility/vsf_msg.h"
#include "vsf_version_updater.h"

#define VSF_UNIT_FILE "vsf/voice_base/vsf_vcedata"

namespace VSF {

namespace {

[[noreturn]] void Fail(ERRCODE error, std::uint32_t code, int line)
{
    LIB::Fail(error, code, LIB::ErrorText(error), VSF_UNIT_FILE, line);
}

// Hands the reader back to the factory on every way out.
class READER_GUARD {
public:
    READER_GUARD(IOSTREAM_FACTORY &factory, XML_STREAM_READER *reader) : factory_(factory), reader_(reader) {}
    ~READER_GUARD()
    {
        if (reader_)
            factory_.DestroyXMLStreamReader(reader_);
    }
    READER_GUARD(const READER_GUARD &) = delete;
    READER_GUARD &operator=(const READER_GUARD &) = delete;

private:
    IOSTREAM_FACTORY &factory_;
    XML_STREAM_READER *reader_;
};

// Moves the reader to the first "voiceData" start element; false at the end.
bool FindRoot(XML_STREAM_READER *reader)
{
    while (!reader->AtEnd()) {
        if (reader->TokenType() == XML_STREAM_READER::START_ELEMENT && reader->Name() == "voiceData")
            return true;
        reader->ReadNextStartElement();
    }
    return false;
}

}  // namespace

const char *const VOICEDATA::XSI_NAMESPACE = "http://www.w3.org/2001/XMLSchema-instance";
const char *const VOICEDATA::UVF_NAMESPACE = "http://www.veltra.com/uvf";

VOICEDATA::VOICEDATA(IOSTREAM_FACTORY &factory) : factory_(factory) {}

VOICEDATA::~VOICEDATA()
{
    waveforms_.clear();
    common_.reset();
    effectSet_.reset();
    voiceSet_.reset();
    information_.reset();
}

VOICEDATA &VOICEDATA::operator=(const VOICEDATA &other)
{
    if (&other == this)
        return *this;
    information_.reset();
    voiceSet_.reset();
    effectSet_.reset();
    common_.reset();
    waveforms_.clear();
    record_.version = other.record_.version;
    record_.voiceType = other.record_.voiceType;
    if (other.information_)
        information_ = std::make_unique<INFORMATION>(*other.information_);
    if (other.voiceSet_)
        voiceSet_ = std::make_unique<VOICE_SET>(*other.voiceSet_);
    if (other.effectSet_)
        effectSet_ = std::make_unique<EFFECT_SET>(*other.effectSet_);
    if (other.common_)
        common_.reset(other.common_->Clone());
    for (const auto &entry : other.waveforms_)
        CopyWaveform(other, entry.first, entry.first);
    label_ = other.label_;
    return *this;
}

UVF_VERSION VOICEDATA::GetUvfVersion() const
{
    return LIB::ConvertStringToUvfVersion(record_.version);
}

// --- voice file ---------------------------------------------------------------------------

bool VOICEDATA::Load(std::istream &in)
{
    XML_STREAM_READER *reader = factory_.CreateXMLStreamReader(in);
    if (!reader)
        return false;
    READER_GUARD guard(factory_, reader);
    if (!FindRoot(reader))
        return false;
    const UVF_VERSION version = LIB::ConvertStringToUvfVersion(reader->AttributeValue("version"));
    // One voice common per file: a second one would silently replace the
    // first, so the file is refused as damaged.
    int commons = 0;
    bool result = UVF_SERIALIZER::Load(reader, [this, reader, &version, &commons] {
        if (std::string(reader->Name()) == "voiceCommon" && ++commons > 1) {
            LIB::Log(VMSG::LEVEL_ERROR, MSGCODE_VOICE_COMMON, "voiceCommon: Repeated.", VSF_UNIT_FILE, __LINE__);
            return false;
        }
        return SetPrm(version, reader);
    });
    if (result)
        result = UVF_VERSION_UPDATER::ConvertToLatestVersion(*this, version);
    record_.version = LIB::ConvertUvfVersionToString(UVF_VERSION::LatestVersion());
    return result;
}

std::string VOICEDATA::GetUVFVersionOfFile(std::istream &in, IOSTREAM_FACTORY &factory)
{
    XML_STREAM_READER *reader = factory.CreateXMLStreamReader(in);
    if (!reader)
        return std::string();
    READER_GUARD guard(factory, reader);
    try {
        if (FindRoot(reader))
            return reader->AttributeValue("version");
    } catch (...) {
    }
    return std::string();
}

template <class SECTION>
bool VOICEDATA::LoadSection(std::unique_ptr<SECTION> &slot, const UVF_VERSION &version, XML_STREAM_READER *reader)
{
    auto section = std::make_unique<SECTION>();
    if (!section->Load(reader, version))
        return false;
    slot = std::move(section);
    return true;
}

bool VOICEDATA::SetPrm(const UVF_VERSION &version, XML_STREAM_READER *reader)
{
    const std::string name = reader->Name();
    if (name == "voiceData") {
        const std::string text = reader->AttributeValue("version");
        if (!text.empty())
            record_.version = text;
        return true;
    }
    if (name == "voiceType") {
        ReadElement(reader, record_.voiceType);
        return true;
    }
    if (name == "information")
        return LoadSection(information_, version, reader);
    if (name == "voiceSet")
        return LoadSection(voiceSet_, version, reader);
    if (name == "effectSet")
        return LoadSection(effectSet_, version, reader);
    if (name == "voiceCommon") {
        std::unique_ptr<VOICE_COMMON> common = NewCommon();
        if (!common || !common->Load(reader, version))
            return false;
        common_ = std::move(common);
        return true;
    }
    if (name == "waveform")
        return LoadWaveform(version, reader);
    return SkipElement(reader);
}

void VOICEDATA::ReadElement(XML_STREAM_READER *reader, UVF_VOICE_TYPE &out) const
{
    out = uvf_ConvertVoiceTypeToNum(ReadTrimmedText(reader));
}

DOM_DOCUMENT VOICEDATA::MakeUVF()
{
    DOM_DOCUMENT document = Document();
    document.Clear();
    MakeXmlHeader();
    MakeRootElement();
    DOM_ELEMENT root = document.FirstChildElement();
    if (common_) {
        SetVoiceTypeElement(root);
        DOM_ELEMENT element = common_->MakeUVF().FirstChildElement();
        if (!element.IsNullNode())
            root.AppendChild(element);
    }
    UVF_SERIALIZER *sections[] = {information_.get(), voiceSet_.get(), effectSet_.get()};
    for (UVF_SERIALIZER *section : sections) {
        if (!section)
            continue;
        DOM_ELEMENT element = section->MakeUVF().FirstChildElement();
        if (!element.IsNullNode())
            root.AppendChild(element);
    }
    for (const auto &entry : waveforms_) {
        DOM_ELEMENT element = entry.second->MakeUVF().FirstChildElement();
        if (element.IsNullNode())
            continue;
        element.SetAttribute("number", static_cast<std::uint32_t>(entry.first));
        root.AppendChild(element);
    }
    return document;
}

void VOICEDATA::MakeXmlHeader()
{
    DOM_DOCUMENT &document = Document();
    document.AppendChild(document.CreateProcessingInstruction("xml", "version=\"1.0\" encoding=\"UTF-8\""));
}

void VOICEDATA::MakeRootElement()
{
    DOM_DOCUMENT &document = Document();
    DOM_ELEMENT root = document.CreateElement("uvf:voiceData");
    root.SetAttribute("xmlns:xsi", std::string(XSI_NAMESPACE));
    root.SetAttribute("xmlns:uvf", std::string(UVF_NAMESPACE));
    root.SetAttribute("version", LIB::ConvertUvfVersionToString(UVF_VERSION::LatestVersion()));
    document.AppendChild(root);
}

void VOICEDATA::Output(std::ostream &out)
{
    const std::string text = Text();
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
}

std::string VOICEDATA::Text()
{
    return MakeUVF().ToString(1);
}

void VOICEDATA::SetVoiceTypeElement(DOM_ELEMENT &) {}

// --- instrument record ---------------------------------------------------------------------

unsigned VOICEDATA::MakeBin(std::ostream &out, const UVF_BINARY_SETTING &setting)
{
    unsigned size = information_ ? information_->MakeBin(out, setting) : 0;
    if (!common_)
        return size;
    const unsigned common = common_->MakeBin(out, setting);
    return common == 0 ? 0 : size + common;
}

unsigned VOICEDATA::GetBinByteSize(const UVF_BINARY_SETTING &setting)
{
    return common_ ? common_->GetBinByteSize(setting) : 0;
}

bool VOICEDATA::IsConvertible(BIN_TYPE bin, const UVF_BINARY_VERSION &version) const
{
    const bool common = !common_ || common_->IsConvertible(version);
    // Every waveform is asked, so that each problem is reported.
    return IsConvertibleWaveform(bin) && common;
}

// --- sections ---------------------------------------------------------------------------------

bool VOICEDATA::CreateInformation()
{
    if (information_)
        return false;
    information_ = std::make_unique<INFORMATION>();
    return true;
}

UVF_INFORMATION &VOICEDATA::Information()
{
    CreateInformation();
    return information_->GetData();
}

const INFORMATION *VOICEDATA::GetpVcInfo() const
{
    if (!information_)
        Fail(NOT_EXIST, MSGCODE_INFORMATION, __LINE__);
    return information_.get();
}

bool VOICEDATA::CreateVoiceSet()
{
    if (voiceSet_)
        return false;
    voiceSet_ = std::make_unique<VOICE_SET>();
    return true;
}

UVF_VOICE_SET &VOICEDATA::VoiceSet()
{
    CreateVoiceSet();
    return voiceSet_->GetData();
}

const VOICE_SET *VOICEDATA::GetpVcSet() const
{
    if (!voiceSet_)
        Fail(NOT_EXIST, MSGCODE_VOICE_SET, __LINE__);
    return voiceSet_.get();
}

bool VOICEDATA::CreateEffectSet()
{
    if (effectSet_)
        return false;
    effectSet_ = std::make_unique<EFFECT_SET>();
    return true;
}

UVF_EFFECT_SET &VOICEDATA::EffectSet()
{
    CreateEffectSet();
    return effectSet_->GetData();
}

const EFFECT_SET *VOICEDATA::GetpEfSet() const
{
    if (!effectSet_)
        Fail(NOT_EXIST, MSGCODE_EFFECT_SET, __LINE__);
    return effectSet_.get();
}

bool VOICEDATA::CreateInsertionEffect()
{
    return effectSet_ && effectSet_->CreateInsertionEffect();
}

void VOICEDATA::DeleteInsertionEffect()
{
    if (effectSet_)
        effectSet_->DeleteInsertionEffect();
}

bool VOICEDATA::HasInsertionEffect() const
{
    return effectSet_ && effectSet_->HasInsertionEffect();
}

const UVF_INSERTION_EFFECT &VOICEDATA::InsertionEffect() const
{
    return GetpEfSet()->InsertionEffect();
}

UVF_INSERTION_EFFECT &VOICEDATA::InsertionEffect()
{
    CreateEffectSet();
    return effectSet_->InsertionEffect();
}

// --- voice common -------------------------------------------------------------------------------

bool VOICEDATA::CreateVoiceCommon()
{
    if (common_)
        return false;
    common_ = NewCommon();
    return static_cast<bool>(common_);
}

const VOICE_COMMON *VOICEDATA::GetpVcCmn() const
{
    if (!common_)
        Fail(NOT_EXIST, MSGCODE_VOICE_COMMON, __LINE__);
    return common_.get();
}

VOICE_COMMON *VOICEDATA::GetpVcCmn()
{
    if (!common_)
        Fail(NOT_EXIST, MSGCODE_VOICE_COMMON, __LINE__);
    return common_.get();
}

UVF_VOICE_COMMON &VOICEDATA::VoiceCommon()
{
    if (!common_)
        CreateVoiceCommon();
    return GetpVcCmn()->GetData();
}

std::unique_ptr<VOICE_COMMON> VOICEDATA::NewCommon() const
{
    return nullptr;
}

std::unique_ptr<VOICE_COMMON> VOICEDATA::NewCommon(const VOICE_COMMON &) const
{
    return nullptr;
}

// --- elements, banks and blocks -----------------------------------------------------------------

void VOICEDATA::DeleteVoiceElement(std::int32_t element)
{
    if (common_)
        common_->DeleteVoiceElement(element);
}

bool VOICEDATA::CopyVoiceElement(const VOICEDATA &, std::int32_t, std::int32_t)
{
    return false;
}

bool VOICEDATA::CopyElementBank(const VOICEDATA &, std::int32_t, unsigned, std::int32_t, unsigned)
{
    return false;
}

std::int32_t VOICEDATA::BeginVoiceElementNumber() const
{
    return common_ ? common_->BeginVoiceElementNumber() : -1;
}

std::int32_t VOICEDATA::EndVoiceElementNumber() const
{
    return common_ ? common_->EndVoiceElementNumber() : -1;
}

std::int32_t VOICEDATA::NextVoiceElementNumber(std::int32_t element) const
{
    return common_ ? common_->NextVoiceElementNumber(element) : -1;
}

std::int32_t VOICEDATA::PrevVoiceElementNumber(std::int32_t element) const
{
    return common_ ? common_->PrevVoiceElementNumber(element) : -1;
}

std::int32_t VOICEDATA::BeginElementBankNumber(std::int32_t element) const
{
    return NextElementBankNumber(element, std::numeric_limits<unsigned>::max());
}

std::int32_t VOICEDATA::EndElementBankNumber(std::int32_t element) const
{
    return PrevElementBankNumber(element, VOICE_ELEMENT::BANK_SLOTS);
}

std::int32_t VOICEDATA::NextElementBankNumber(std::int32_t element, unsigned bank) const
{
    if (!common_ || !common_->HasVoiceElement(element))
        return -1;
    for (unsigned next = bank + 1; next < VOICE_ELEMENT::BANK_SLOTS; ++next) {
        if (common_->HasElementBank(element, next))
            return static_cast<std::int32_t>(next);
    }
    return -1;
}

std::int32_t VOICEDATA::PrevElementBankNumber(std::int32_t element, unsigned bank) const
{
    if (!common_ || !common_->HasVoiceElement(element) || bank == 0)
        return -1;
    for (unsigned previous = std::min(bank, VOICE_ELEMENT::BANK_SLOTS + 1) - 1;; --previous) {
        if (common_->HasElementBank(element, previous))
            return static_cast<std::int32_t>(previous);
        if (previous == 0)
            break;
    }
    return -1;
}

bool VOICEDATA::CreateElementBlock(std::int32_t element, BLOCK_KIND kind)
{
    return common_ && common_->CreateElementBlock(element, kind);
}

void VOICEDATA::DeleteElementBlock(std::int32_t element, BLOCK_KIND kind)
{
    if (common_)
        common_->DeleteElementBlock(element, kind);
}

bool VOICEDATA::CreateBankBlock(std::int32_t element, unsigned bank, BLOCK_KIND kind)
{
    return common_ && common_->CreateBankBlock(element, bank, kind);
}

void VOICEDATA::DeleteBankBlock(std::int32_t element, unsigned bank, BLOCK_KIND kind)
{
    if (common_)
        common_->DeleteBankBlock(element, bank, kind);
}

bool VOICEDATA::SetWaveformNumElementOscBlock(std::int32_t, std::int32_t)
{
    return false;
}

std::int32_t VOICEDATA::GetWaveformNumElementOscBlock(std::int32_t) const
{
    return -1;
}

int VOICEDATA::GetWaveformTypeElementOscBlock(std::int32_t element, const std::string &product) const
{
    return GetpVcCmn()->GetWaveformTypeElementOscBlock(element, product);
}

// --- waveforms ----------------------------------------------------------------------------------

namespace {

// False, with the message, for a number no oscillator can name.
bool WaveformNumberFits(std::uint32_t number, int line)
{
    if (number <= WAVEFORM::MAX_NUMBER)
        return true;
    LIB::Log(VMSG::LEVEL_ERROR, MSGCODE_WAVEFORM, WAVEFORM::NUMBER_OUT_OF_RANGE, VSF_UNIT_FILE, line);
    return false;
}

}  // namespace

bool VOICEDATA::CreateWaveform(std::uint32_t number)
{
    if (waveforms_.count(number) || !WaveformNumberFits(number, __LINE__))
        return false;
    auto waveform = std::make_unique<WAVEFORM>();
    waveform->GetData().number = number;
    waveforms_[number] = std::move(waveform);
    return true;
}

std::uint32_t VOICEDATA::CreateWaveform()
{
    // The lowest free number. When the highest number taken is one below the
    // count, every number below the count is taken and the count is free
    // (the case of numbers made one after another); otherwise one pass finds
    // the first gap.
    std::uint64_t number = waveforms_.size();
    if (!waveforms_.empty() && waveforms_.rbegin()->first + std::uint64_t{1} != waveforms_.size()) {
        number = 0;
        for (const auto &entry : waveforms_) {
            if (entry.first != number)
                break;
            ++number;
        }
    }
    if (number > WAVEFORM::MAX_NUMBER)
        Fail(MAX_COUNT_OVER, MSGCODE_WAVEFORM, __LINE__);
    CreateWaveform(static_cast<std::uint32_t>(number));
    return static_cast<std::uint32_t>(number);
}

WAVEFORM *VOICEDATA::GetpWvfm(std::uint32_t number)
{
    if (number > WAVEFORM::MAX_NUMBER)
        Fail(MAX_INDEX_OVER, MSGCODE_WAVEFORM, __LINE__);
    CreateWaveform(number);
    return waveforms_[number].get();
}

const WAVEFORM *VOICEDATA::GetpWvfm(std::uint32_t number) const
{
    const auto found = waveforms_.find(number);
    if (found == waveforms_.end())
        Fail(NOT_EXIST, MSGCODE_WAVEFORM, __LINE__);
    return found->second.get();
}

std::uint32_t VOICEDATA::NextWaveformNumber(std::uint32_t number) const
{
    auto found = waveforms_.find(number);
    if (found == waveforms_.end() || ++found == waveforms_.end())
        return 0xFFFFFFFFu;
    return found->first;
}

bool VOICEDATA::CopyWaveform(const VOICEDATA &from, std::uint32_t fromNumber, std::uint32_t to)
{
    const auto found = from.waveforms_.find(fromNumber);
    if (found == from.waveforms_.end())
        return false;
    if (&from == this && fromNumber == to)
        return true;
    if (!WaveformNumberFits(to, __LINE__))
        return false;
    auto copy = std::make_unique<WAVEFORM>(*found->second);
    copy->GetData().number = to;
    waveforms_[to] = std::move(copy);
    return true;
}

std::uint32_t VOICEDATA::CreateKeybank(std::uint32_t waveform)
{
    const auto found = waveforms_.find(waveform);
    if (found == waveforms_.end())
        Fail(NOT_EXIST, MSGCODE_WAVEFORM, __LINE__);
    return found->second->CreateKeybank();
}

void VOICEDATA::DeleteKeybank(std::uint32_t waveform, std::uint32_t keybank)
{
    const auto found = waveforms_.find(waveform);
    if (found != waveforms_.end())
        found->second->DeleteKeybank(keybank);
}

std::uint8_t VOICEDATA::CreateSample(std::uint32_t waveform, std::uint32_t keybank)
{
    const auto found = waveforms_.find(waveform);
    if (found == waveforms_.end())
        Fail(NOT_EXIST, MSGCODE_WAVEFORM, __LINE__);
    return found->second->CreateSample(keybank);
}

void VOICEDATA::DeleteSample(std::uint32_t waveform, std::uint32_t keybank, std::uint8_t index)
{
    const auto found = waveforms_.find(waveform);
    if (found != waveforms_.end())
        found->second->DeleteSample(keybank, index);
}

bool VOICEDATA::HasSample(std::uint32_t waveform, std::uint32_t keybank, std::uint8_t index) const
{
    const auto found = waveforms_.find(waveform);
    if (found == waveforms_.end() || !found->second->HasKeybank(keybank))
        return false;
    return found->second->Keybanks().at(keybank)->HasSample(index);
}

bool VOICEDATA::LoadWaveform(const UVF_VERSION &version, XML_STREAM_READER *reader)
{
    auto waveform = std::make_unique<WAVEFORM>();
    if (!waveform->Load(reader, version))
        return false;
    const std::uint32_t number = waveform->GetData().number;
    if (!WaveformNumberFits(number, __LINE__))
        return false;
    waveforms_[number] = std::move(waveform);
    return true;
}

std::uint32_t VOICEDATA::PrevWaveformNumber(std::uint32_t number) const
{
    return WAVEFORMS::PrevWaveformNumber(waveforms_, number);
}

std::int32_t VOICEDATA::BeginKeybankNumber(std::uint32_t waveform) const
{
    return WAVEFORMS::BeginKeybankNumber(waveforms_, waveform);
}

std::int32_t VOICEDATA::EndKeybankNumber(std::uint32_t waveform) const
{
    return WAVEFORMS::EndKeybankNumber(waveforms_, waveform);
}

std::int32_t VOICEDATA::NextKeybankNumber(std::uint32_t waveform, std::int32_t keybank) const
{
    return WAVEFORMS::NextKeybankNumber(waveforms_, waveform, keybank);
}

std::int32_t VOICEDATA::PrevKeybankNumber(std::uint32_t waveform, std::int32_t keybank) const
{
    return WAVEFORMS::PrevKeybankNumber(waveforms_, waveform, keybank);
}

bool VOICEDATA::CopyKeybank(const VOICEDATA &source, std::uint32_t fromWaveform, std::uint32_t fromKeybank,
                            std::uint32_t toWaveform, std::uint32_t toKeybank)
{
    return WAVEFORMS::CopyKeybank(source.waveforms_, fromWaveform, fromKeybank, waveforms_, toWaveform, toKeybank);
}

bool VOICEDATA::CreateSample(std::uint32_t waveform, std::uint32_t keybank, std::uint8_t slot)
{
    return WAVEFORMS::CreateSample(waveforms_, waveform, keybank, slot);
}

bool VOICEDATA::SetWavefile(std::uint32_t waveform, std::uint32_t keybank, std::uint8_t slot,
                            const std::string &name, ENUM_WAVEFORM kind)
{
    return WAVEFORMS::SetWavefile(waveforms_, factory_, waveform, keybank, slot, name, kind);
}

bool VOICEDATA::SetWave(std::uint32_t waveform, std::uint32_t keybank, std::istream &in,
                        const std::function<bool()> &proceed)
{
    return WAVEFORMS::SetWave(waveforms_, factory_, waveform, keybank, in, proceed);
}

DOM_DOCUMENT VOICEDATA::MakeUVFWaveform()
{
    DOM_DOCUMENT document = Document();
    document.Clear();
    MakeRootElement();
    DOM_ELEMENT root = document.FirstChildElement();
    for (const auto &entry : waveforms_) {
        DOM_ELEMENT element = entry.second->MakeUVF().FirstChildElement();
        element.SetAttribute("number", static_cast<std::uint32_t>(entry.first));
        root.AppendChild(element);
    }
    return document;
}

unsigned VOICEDATA::MakeBinWaveform(std::ostream &out, const UVF_BINARY_SETTING &setting,
                                    const WAVEFORM_SYNC_MAP *sync)
{
    return WAVEFORM_PART::MakeBin(waveforms_, out, setting, sync);
}

unsigned VOICEDATA::GetBinByteSizeWaveform(const UVF_BINARY_SETTING &setting) const
{
    return WAVEFORM_PART::GetBinByteSize(waveforms_, setting);
}

bool VOICEDATA::StrictSampleCombination(BIN_TYPE) const
{
    return false;
}

bool VOICEDATA::IsConvertibleWaveform(BIN_TYPE bin) const
{
    return WAVEFORM_PART::IsConvertible(waveforms_, bin, StrictSampleCombination(bin));
}

bool VOICEDATA::IsBinaryTypeCrossfadeSupport(BIN_TYPE bin) const
{
    return bin == BIN_TYPE_TGM3 || bin == BIN_TYPE_TGM3_NAND || bin == BIN_TYPE_TGM3_2;
}

void VOICEDATA::SetWaveformNumberListToThrowExceptionWhenSampleCombinationIsInvalid(
    const std::set<std::int32_t> &numbers)
{
    WAVEFORM_PART::SetThrowList(waveforms_, numbers);
}

}  // namespace VSF
