#include "vsf_wvfm.h"

#include "vsf/utility/vsf_bin_sink.h"
#include "vsf/utility/vsf_endian.h"
#include "vsf/utility/vsf_lib.h"
#include "vsf/utility/vsf_msg.h"
#include "vsf_uvf_read_util.h"

#include <cstdio>
#include <stdexcept>

#define VSF_UNIT_FILE "vsf/voice_base/vsf_wvfm"

namespace VSF {

namespace {

const char *const kMaxSampleCountInvalid = "VSF::WAVEFORM::maxSampleCount is invalid.";
const char *const kStereoMismatch = "VSF::WAVEFORM::useStereoCh and VSF::WAVEFORM::maxSampleCount is not match.";
const char *const kKeybankMismatch = "VSF::WAVEFORM::maxSampleCount and VSF::KEYBANK::Sample is different value.";

void Log(std::int32_t level, const std::string &text, int line)
{
    LIB::Log(level, MSGCODE_WAVEFORM, text, VSF_UNIT_FILE, line);
}

[[noreturn]] void Refuse(const std::string &text, int line)
{
    Log(VMSG::LEVEL_ERROR, text, line);
    throw text;
}

bool ValidSampleCount(std::int32_t count)
{
    return count == 1 || count == 2 || count == 4;
}

}  // namespace

const UVF_FIELD_TABLE<UVF_WAVEFORM> &UVF_WAVEFORM::Fields()
{
    using R = UVF_WAVEFORM;
    static const UVF_FIELD_TABLE<R> table(
        {
            {"name", &R::name},
            {"maxSampleCount", &R::maxSampleCount},
            {"useStereoCh", &R::useStereoCh},
        },
        MSGCODE_WAVEFORM, VSF_UNIT_FILE);
    return table;
}

WAVEFORM::WAVEFORM(const WAVEFORM &other)
    : UVF_SERIALIZER(other), record_(other.record_), throwOnInvalid_(other.throwOnInvalid_)
{
    for (const auto &entry : other.keybanks_)
        keybanks_[entry.first] = std::make_shared<KEYBANK>(*entry.second);
}

// ---------------------------------------------------------------------------
// Key banks

std::uint32_t WAVEFORM::CreateKeybank()
{
    for (std::uint32_t number = 0; number < KEYBANK_LIMIT; ++number) {
        if (CreateKeybank(number))
            return number;
    }
    LIB::Fail(MAX_COUNT_OVER, MSGCODE_KEYBANK, LIB::ErrorText(MAX_COUNT_OVER), VSF_UNIT_FILE, __LINE__);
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
        LIB::Fail(NOT_EXIST, MSGCODE_KEYBANK, LIB::ErrorText(NOT_EXIST), VSF_UNIT_FILE, __LINE__);
    return found->second;
}

UVF_KEYBANK &WAVEFORM::Keybank(std::uint32_t number)
{
    if (number >= KEYBANK_LIMIT)
        LIB::Fail(MAX_INDEX_OVER, MSGCODE_KEYBANK, LIB::ErrorText(MAX_INDEX_OVER), VSF_UNIT_FILE, __LINE__);
    return GetpKeybank(number)->GetData();
}

std::uint8_t WAVEFORM::CreateSample(std::uint32_t number)
{
    if (number >= KEYBANK_LIMIT)
        LIB::Fail(MAX_INDEX_OVER, MSGCODE_KEYBANK, LIB::ErrorText(MAX_INDEX_OVER), VSF_UNIT_FILE, __LINE__);
    const auto found = keybanks_.find(number);
    if (found == keybanks_.end())
        LIB::Fail(NOT_EXIST, MSGCODE_KEYBANK, LIB::ErrorText(NOT_EXIST), VSF_UNIT_FILE, __LINE__);
    return found->second->CreateSample();
}

bool WAVEFORM::CreateSample(std::uint32_t keybank, std::uint8_t slot)
{
    const auto found = keybanks_.find(keybank);
    return found != keybanks_.end() && found->second->CreateSample(slot);
}

UVF_SAMPLE &WAVEFORM::Sample(std::uint32_t number, std::uint8_t slot)
{
    if (number >= KEYBANK_LIMIT)
        LIB::Fail(MAX_INDEX_OVER, MSGCODE_KEYBANK, LIB::ErrorText(MAX_INDEX_OVER), VSF_UNIT_FILE, __LINE__);
    return GetpKeybank(number)->Sample(slot);
}

void WAVEFORM::DeleteSample(std::uint32_t number, std::uint8_t slot)
{
    const auto found = keybanks_.find(number);
    if (found != keybanks_.end())
        found->second->DeleteSample(slot);
}

int WAVEFORM::GetSampleCount(std::uint32_t keybank) const
{
    const auto found = keybanks_.find(keybank);
    return found == keybanks_.end() ? -1 : found->second->SampleCount();
}

bool WAVEFORM::SetWavefile(std::uint32_t keybank, std::uint8_t slot, const WAVE_FILE &file)
{
    const auto found = keybanks_.find(keybank);
    if (found == keybanks_.end())
        return false;
    SAMPLE *sample = found->second->GetpSample(slot);
    return sample && sample->SetWavefile(file);
}

bool WAVEFORM::CopyKeybank(std::uint32_t from, std::uint32_t to)
{
    return CopyKeybank(*this, from, to);
}

bool WAVEFORM::CopyKeybank(const WAVEFORM &source, std::uint32_t from, std::uint32_t to)
{
    const auto found = source.keybanks_.find(from);
    if (found == source.keybanks_.end() || to >= KEYBANK_LIMIT)
        return false;
    if (&source == this && from == to)
        return true;
    auto copy = std::make_shared<KEYBANK>(*found->second);
    keybanks_[to] = std::move(copy);
    return true;
}

// ---------------------------------------------------------------------------
// Voice file

DOM_DOCUMENT WAVEFORM::MakeUVF()
{
    DOM_DOCUMENT &document = Document();
    document.Clear();
    DOM_ELEMENT root = document.CreateElement("waveform");
    document.AppendChild(root);
    UVF_WAVEFORM::Fields().Write(*this, root, record_);
    for (const auto &entry : keybanks_) {
        DOM_ELEMENT element = entry.second->MakeUVF().FirstChildElement();
        element.SetAttribute("number", entry.first);
        root.AppendChild(element);
    }
    return document;
}

bool WAVEFORM::SetPrm(const UVF_VERSION &version, XML_STREAM_READER *reader)
{
    const std::string name = reader->Name();
    static const std::string waveformElement = "waveform", keybankElement = "keybank";
    if (name == waveformElement) {
        std::int32_t value = 0;
        if (!ReadNumberAttribute(reader, NUMBER_ATTRIBUTE(), MSGCODE_WAVEFORM, value))
            return true;
        // A number no oscillator can name is refused, never wrapped.
        if (value < 0 || static_cast<std::uint32_t>(value) > MAX_NUMBER) {
            Log(VMSG::LEVEL_ERROR, NUMBER_OUT_OF_RANGE, __LINE__);
            return false;
        }
        record_.number = static_cast<std::uint32_t>(value);
        return true;
    }
    if (name == keybankElement)
        return LoadKeybank(version, reader);
    bool result = true;
    if (UVF_WAVEFORM::Fields().Read(*this, reader, record_, name, result))
        return result;
    SkipElement(reader);
    return true;
}

bool WAVEFORM::LoadKeybank(const UVF_VERSION &version, XML_STREAM_READER *reader)
{
    auto keybank = std::make_shared<KEYBANK>();
    if (!keybank->Load(reader, version))
        return false;
    const std::uint32_t number = keybank->GetData().number;
    if (number >= KEYBANK_LIMIT) {
        LIB::Log(VMSG::LEVEL_ERROR, MSGCODE_KEYBANK, "number: Out of range.", VSF_UNIT_FILE, __LINE__);
        return false;
    }
    keybanks_[number] = std::move(keybank);
    return true;
}

// ---------------------------------------------------------------------------
// Instrument records

bool WAVEFORM::Matches(const KEYBANK &keybank) const
{
    const int count = keybank.SampleCount();
    return count == record_.maxSampleCount || (record_.maxSampleCount == 2 && count == 1);
}

unsigned int WAVEFORM::MakeBin(std::ostream &os, const UVF_BINARY_SETTING &setting, const SYNC_MAP *sync)
{
    if (!ValidSampleCount(record_.maxSampleCount))
        Refuse(kMaxSampleCountInvalid, __LINE__);
    bool stereo = record_.useStereoCh != 0;
    if (stereo && record_.maxSampleCount == 1) {
        if (throwOnInvalid_)
            Refuse(kStereoMismatch, __LINE__);
        Log(VMSG::LEVEL_WARNING, kStereoMismatch, __LINE__);
        stereo = false;
    }
    // Every key bank must suit the waveform before the header goes out.
    for (const auto &entry : keybanks_) {
        if (!Matches(*entry.second))
            Refuse(kKeybankMismatch, __LINE__);
    }

    const auto count = static_cast<std::uint16_t>(keybanks_.size());
    const std::int32_t samples = LIB::_limitsi_log(MSGCODE_WAVEFORM, "maxSampleCount", VSF_UNIT_FILE, __LINE__,
                                                   record_.maxSampleCount, 1, 4);
    BIN_SINK sink(&os, GetWordEndian(setting.endian));
    sink.Put16(count);
    sink.Put8(static_cast<std::uint8_t>(samples & 0x07));
    sink.Put8(0);
    unsigned int written = HEADER_SIZE;

    for (const auto &entry : keybanks_) {
        const KEYBANK::SYNC_MAP *keybankSync = nullptr;
        if (sync) {
            const auto found = sync->find(entry.first);
            keybankSync = found == sync->end() ? nullptr : &found->second;
        }
        KEYBANK &keybank = *entry.second;
        keybank.SetEnableToThrowExceptionWhenSampleCombinationIsInvalid(throwOnInvalid_);
        unsigned int n = 0;
        const std::string where = "KEYBANK(" + std::to_string(entry.first) + ")";
        try {
            n = keybank.MakeBin(os, setting, stereo, record_.maxSampleCount, keybankSync);
        } catch (const std::string &) {
            throw;
        } catch (const std::exception &error) {
            const std::string text = where + error.what();
            Log(VMSG::LEVEL_ERROR, text, __LINE__);
            throw std::domain_error(text);
        } catch (...) {
            throw std::domain_error(where + ".");
        }
        if (n == 0) {
            const char *text = "VSF::KEYBANK::MakeBin() failed.";
            Log(VMSG::LEVEL_ERROR, text, __LINE__);
            throw std::domain_error(text);
        }
        written += n;
    }
    return written;
}

unsigned int WAVEFORM::GetBinByteSize(const UVF_BINARY_SETTING &setting) const
{
    unsigned int size = HEADER_SIZE;
    for (const auto &entry : keybanks_)
        size += entry.second->GetBinByteSize(setting, record_.maxSampleCount);
    return size;
}

bool WAVEFORM::IsConvertible(BIN_TYPE bin) const
{
    bool result = true;
    if (!ValidSampleCount(record_.maxSampleCount)) {
        Log(VMSG::LEVEL_ERROR, kMaxSampleCountInvalid, __LINE__);
        result = false;
    }
    if (record_.useStereoCh && record_.maxSampleCount == 1) {
        Log(throwOnInvalid_ ? VMSG::LEVEL_ERROR : VMSG::LEVEL_WARNING, kStereoMismatch, __LINE__);
        if (throwOnInvalid_)
            result = false;
    }
    for (const auto &entry : keybanks_) {
        KEYBANK &keybank = *entry.second;
        if (!Matches(keybank)) {
            Log(VMSG::LEVEL_ERROR, kKeybankMismatch, __LINE__);
            result = false;
        }
        keybank.SetEnableToThrowExceptionWhenSampleCombinationIsInvalid(throwOnInvalid_);
        if (!keybank.IsConvertible(bin, record_.useStereoCh != 0, record_.maxSampleCount))
            result = false;
    }
    return result;
}

// ---------------------------------------------------------------------------
// The waveform part of a voice ROM

namespace WAVEFORM_PART {

namespace {

std::string WaveformError(std::uint32_t number)
{
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "VSF::VOICEDATA::MakeBinWaveform() Error. WAVEFORM(%6d).",
                  static_cast<int>(number));
    return buffer;
}

[[noreturn]] void RefusePart(const std::string &text, int line)
{
    LIB::Log(VMSG::LEVEL_ERROR, MSGCODE_VOICEDATA, text, VSF_UNIT_FILE, line);
    throw text;
}

// The largest waveform number; false without waveforms. A number above
// WAVEFORM::MAX_NUMBER is refused (a logged text is thrown).
bool LastNumber(const WAVEFORM_MAP &waveforms, std::uint32_t &last)
{
    if (waveforms.empty())
        return false;
    last = waveforms.rbegin()->first;
    if (last > WAVEFORM::MAX_NUMBER)
        RefusePart(WaveformError(last) + WAVEFORM::NUMBER_OUT_OF_RANGE, __LINE__);
    return true;
}

// The part's size in 64 bits: the position table and every record.
std::uint64_t PartSize(const WAVEFORM_MAP &waveforms, std::uint32_t last, const UVF_BINARY_SETTING &setting)
{
    std::uint64_t size = 4 * (std::uint64_t(last) + 1);
    for (const auto &entry : waveforms)
        size += entry.second->GetBinByteSize(setting);
    return size;
}

}  // namespace

unsigned int MakeBin(const WAVEFORM_MAP &waveforms, std::ostream &os, const UVF_BINARY_SETTING &setting,
                     const WAVEFORM_SYNC_MAP *sync)
{
    std::uint32_t last = 0;
    if (!LastNumber(waveforms, last))
        return 0;
    const std::streamoff start = os.tellp();
    if (start < 0)
        return 0;  // a failed stream: nothing can be placed
    // Every position goes into a 32-bit entry: a part that would reach past
    // 4 GiB is refused before its first byte.
    if (std::uint64_t(start) + PartSize(waveforms, last, setting) > 0xFFFFFFFFu)
        RefusePart("VSF::VOICEDATA::MakeBinWaveform() Error. Size over.", __LINE__);
    BIN_SINK sink(&os, GetWordEndian(setting.endian));
    std::streamoff data = start + 4 * (std::streamoff(last) + 1);
    for (std::uint32_t i = 0; i <= last; ++i) {
        const auto found = waveforms.find(i);
        if (found == waveforms.end()) {
            os.seekp(start + 4 * std::streamoff(i));
            sink.Put32(0xFFFFFFFFu);
            continue;
        }
        const WAVEFORM::SYNC_MAP *waveformSync = nullptr;
        if (sync) {
            const auto entry = sync->find(i);
            waveformSync = entry == sync->end() ? nullptr : &entry->second;
        }
        LIB::StretchSeekp(MSGCODE_VOICEDATA, os, data);
        unsigned int n = 0;
        try {
            n = found->second->MakeBin(os, setting, waveformSync);
        } catch (const std::string &) {
            throw;
        } catch (const std::exception &error) {
            throw WaveformError(i) + error.what();
        } catch (...) {
            throw WaveformError(i);
        }
        os.seekp(start + 4 * std::streamoff(i));
        sink.Put32(static_cast<std::uint32_t>(data));
        data += n;
    }
    // Leave the stream after the last record written.
    os.seekp(data);
    return static_cast<unsigned int>(data - start);
}

unsigned int GetBinByteSize(const WAVEFORM_MAP &waveforms, const UVF_BINARY_SETTING &setting)
{
    std::uint32_t last = 0;
    if (!LastNumber(waveforms, last))
        return 0;
    const std::uint64_t size = PartSize(waveforms, last, setting);
    if (size > 0xFFFFFFFFu)
        RefusePart("VSF::VOICEDATA::GetBinByteSizeWaveform() Error. Size over.", __LINE__);
    return static_cast<unsigned int>(size);
}

bool IsConvertible(const WAVEFORM_MAP &waveforms, BIN_TYPE bin, bool enable)
{
    for (const auto &entry : waveforms) {
        if (entry.first > WAVEFORM::MAX_NUMBER) {
            LIB::Log(VMSG::LEVEL_ERROR, MSGCODE_WAVEFORM, WAVEFORM::NUMBER_OUT_OF_RANGE, VSF_UNIT_FILE, __LINE__);
            return false;
        }
        entry.second->SetEnableToThrowExceptionWhenSampleCombinationIsInvalid(enable);
        if (!entry.second->IsConvertible(bin))
            return false;
    }
    return true;
}

void SetThrowList(const WAVEFORM_MAP &waveforms, const std::set<std::int32_t> &numbers)
{
    for (const auto &entry : waveforms) {
        const bool listed = entry.first <= WAVEFORM::MAX_NUMBER && numbers.count(static_cast<std::int32_t>(entry.first));
        entry.second->SetEnableToThrowExceptionWhenSampleCombinationIsInvalid(listed);
    }
}

}  // namespace WAVEFORM_PART

}  // namespace VSF
