#include "vsf/voice_base/vsf_wvfm.h"

#include "vsf/utility/vsf_msg.h"

namespace VSF {

namespace {
const char *const WAVEFORM_FILE = "ext/src/vsf/voicedata/voice_base/vsf_wvfm";
const char *const KEYBANK_FILE = "ext/src/vsf/voicedata/voice_base/vsf_kbnk";

[[noreturn]] void Fail(ERRCODE error, std::uint32_t code, const char *file, int line)
{
    LIB::Fail(error, code, LIB::ErrorText(error), file, line);
}
}  // namespace

bool UVF_SAMPLE::compare(const UVF_SAMPLE &other) const
{
    return waveFile == other.waveFile && waveType == other.waveType;
}

bool UVF_KEYBANK::compare(const UVF_KEYBANK &other) const
{
    return noteLimitHi == other.noteLimitHi && noteLimitLo == other.noteLimitLo &&
           velocityLimitHi == other.velocityLimitHi && velocityLimitLo == other.velocityLimitLo &&
           volume == other.volume && pan == other.pan && centerNote == other.centerNote &&
           tuneCoarse == other.tuneCoarse && tuneFine == other.tuneFine && tuneLoop == other.tuneLoop &&
           samplingFrequency == other.samplingFrequency && fixedPitch == other.fixedPitch &&
           oneShot == other.oneShot && useNANDFlash == other.useNANDFlash;
}

bool UVF_WAVEFORM::compare(const UVF_WAVEFORM &other) const
{
    return name == other.name && maxSampleCount == other.maxSampleCount &&
           (useStereoCh != 0) == (other.useStereoCh != 0);
}

// --- sample ---------------------------------------------------------------------------

DOM_DOCUMENT SAMPLE::MakeUVF()
{
    DOM_DOCUMENT document = Document();
    document.Clear();
    document.AppendChild(document.CreateElement("sample"));
    return document;
}

bool SAMPLE::SetPrm(const UVF_VERSION &, XML_STREAM_READER *reader)
{
    return reader->Name() == "sample" ? true : SkipElement(reader);
}

// --- key bank ---------------------------------------------------------------------------

KEYBANK::KEYBANK(const KEYBANK &other)
    : UVF_SERIALIZER(other), record_(other.record_), throwOnInvalid_(other.throwOnInvalid_)
{
    for (unsigned i = 0; i < SAMPLE_SLOTS; ++i) {
        if (other.samples_[i])
            samples_[i] = std::make_unique<SAMPLE>(*other.samples_[i]);
    }
}

std::uint8_t KEYBANK::CreateSample()
{
    for (std::uint8_t i = 0; i < SAMPLE_SLOTS; ++i) {
        if (CreateSample(i))
            return i;
    }
    Fail(MAX_COUNT_OVER, MSGCODE_SAMPLE, KEYBANK_FILE, __LINE__);
}

bool KEYBANK::CreateSample(std::uint8_t index)
{
    if (index >= SAMPLE_SLOTS || samples_[index])
        return false;
    samples_[index] = std::make_unique<SAMPLE>();
    return true;
}

UVF_SAMPLE &KEYBANK::Sample(std::uint8_t index)
{
    if (index >= SAMPLE_SLOTS)
        Fail(MAX_INDEX_OVER, MSGCODE_SAMPLE, KEYBANK_FILE, __LINE__);
    CreateSample(index);
    return samples_[index]->GetData();
}

void KEYBANK::DeleteSample(std::uint8_t index)
{
    if (index < SAMPLE_SLOTS)
        samples_[index].reset();
}

DOM_DOCUMENT KEYBANK::MakeUVF()
{
    DOM_DOCUMENT document = Document();
    document.Clear();
    document.AppendChild(document.CreateElement("keybank"));
    return document;
}

bool KEYBANK::SetPrm(const UVF_VERSION &, XML_STREAM_READER *reader)
{
    return reader->Name() == "keybank" ? true : SkipElement(reader);
}

// --- waveform ---------------------------------------------------------------------------

WAVEFORM::WAVEFORM(const WAVEFORM &other)
    : UVF_SERIALIZER(other), record_(other.record_), throwOnInvalid_(other.throwOnInvalid_)
{
    for (const auto &entry : other.keybanks_)
        keybanks_[entry.first] = std::make_shared<KEYBANK>(*entry.second);
}

std::uint32_t WAVEFORM::CreateKeybank()
{
    for (std::uint32_t number = 0; number < KEYBANK_LIMIT; ++number) {
        if (CreateKeybank(number))
            return number;
    }
    Fail(MAX_COUNT_OVER, MSGCODE_KEYBANK, WAVEFORM_FILE, __LINE__);
}

bool WAVEFORM::CreateKeybank(std::uint32_t number)
{
    if (number >= KEYBANK_LIMIT || keybanks_.count(number))
        return false;
    auto keybank = std::make_shared<KEYBANK>();
    keybank->GetData().number = number;
    keybanks_[number] = std::move(keybank);
    return true;
}

WAVEFORM::KEYBANK_POINTER WAVEFORM::GetpKeybank(std::uint32_t number)
{
    if (number >= KEYBANK_LIMIT)
        return nullptr;
    CreateKeybank(number);
    return keybanks_[number];
}

WAVEFORM::KEYBANK_POINTER WAVEFORM::GetpKeybank(std::uint32_t number) const
{
    const auto found = keybanks_.find(number);
    if (found == keybanks_.end())
        Fail(NOT_EXIST, MSGCODE_KEYBANK, WAVEFORM_FILE, __LINE__);
    return found->second;
}

UVF_KEYBANK &WAVEFORM::Keybank(std::uint32_t number)
{
    if (number >= KEYBANK_LIMIT)
        Fail(MAX_INDEX_OVER, MSGCODE_KEYBANK, WAVEFORM_FILE, __LINE__);
    return GetpKeybank(number)->GetData();
}

std::uint8_t WAVEFORM::CreateSample(std::uint32_t number)
{
    if (number >= KEYBANK_LIMIT)
        Fail(MAX_INDEX_OVER, MSGCODE_KEYBANK, WAVEFORM_FILE, __LINE__);
    const auto found = keybanks_.find(number);
    if (found == keybanks_.end())
        Fail(NOT_EXIST, MSGCODE_KEYBANK, WAVEFORM_FILE, __LINE__);
    return found->second->CreateSample();
}

UVF_SAMPLE &WAVEFORM::Sample(std::uint32_t number, std::uint8_t index)
{
    if (number >= KEYBANK_LIMIT)
        Fail(MAX_INDEX_OVER, MSGCODE_KEYBANK, WAVEFORM_FILE, __LINE__);
    return GetpKeybank(number)->Sample(index);
}

void WAVEFORM::DeleteSample(std::uint32_t number, std::uint8_t index)
{
    const auto found = keybanks_.find(number);
    if (found != keybanks_.end())
        found->second->DeleteSample(index);
}

DOM_DOCUMENT WAVEFORM::MakeUVF()
{
    DOM_DOCUMENT document = Document();
    document.Clear();
    DOM_ELEMENT root = document.CreateElement("waveform");
    document.AppendChild(root);
    AddElement(root, "name", record_.name);
    return document;
}

bool WAVEFORM::SetPrm(const UVF_VERSION &, XML_STREAM_READER *reader)
{
    const std::string name = reader->Name();
    if (name == "waveform")
        return true;
    if (name == "name") {
        ReadElement(reader, record_.name);
        return true;
    }
    return SkipElement(reader);
}

}  // namespace VSF
