#include "vsf_kbnk.h"

#include "vsf/utility/vsf_lib.h"
#include "vsf/utility/vsf_msg.h"
#include "vsf_uvf_read_util.h"

#define VSF_UNIT_FILE "vsf/voice_base/vsf_kbnk"

namespace VSF {

const UVF_FIELD_TABLE<UVF_KEYBANK> &UVF_KEYBANK::Fields()
{
    using R = UVF_KEYBANK;
    static const UVF_FIELD_TABLE<R> table(
        {
            {"noteLimitHi", &R::noteLimitHi},
            {"noteLimitLo", &R::noteLimitLo},
            {"velocityLimitHi", &R::velocityLimitHi},
            {"velocityLimitLo", &R::velocityLimitLo},
            {"volume", &R::volume},
            {"pan", &R::pan},
            {"centerNote", &R::centerNote},
            {"tuneCoarse", &R::tuneCoarse},
            {"tuneFine", &R::tuneFine},
            {"tuneLoop", &R::tuneLoop},
            {"samplingFrequency", &R::samplingFrequency},
            {"fixedPitch", &R::fixedPitch},
            {"oneShot", &R::oneShot},
            {"useNANDFlash", &R::useNANDFlash},
        },
        MSGCODE_KEYBANK, VSF_UNIT_FILE);
    return table;
}

KEYBANK::KEYBANK(const KEYBANK &other)
    : UVF_SERIALIZER(other), record_(std::make_unique<UVF_KEYBANK>(*other.record_)),
      throwOnInvalid_(other.throwOnInvalid_)
{
    for (unsigned i = 0; i < SAMPLE_SLOTS; ++i) {
        if (other.samples_[i])
            samples_[i] = std::make_unique<SAMPLE>(*other.samples_[i]);
    }
}

KEYBANK::~KEYBANK()
{
    record_.reset();
    for (auto &sample : samples_)
        sample.reset();
}

std::uint8_t KEYBANK::CreateSample()
{
    for (std::uint8_t i = 0; i < SAMPLE_SLOTS; ++i) {
        if (CreateSample(i))
            return i;
    }
    VSF_FAIL(MAX_COUNT_OVER, MSGCODE_SAMPLE);
}

bool KEYBANK::CreateSample(std::uint8_t slot)
{
    if (slot >= SAMPLE_SLOTS || samples_[slot])
        return false;
    samples_[slot] = std::make_unique<SAMPLE>();
    return true;
}

UVF_SAMPLE &KEYBANK::Sample(std::uint8_t slot)
{
    if (slot >= SAMPLE_SLOTS)
        VSF_FAIL(MAX_INDEX_OVER, MSGCODE_SAMPLE);
    CreateSample(slot);
    return samples_[slot]->GetData();
}

void KEYBANK::DeleteSample(std::uint8_t slot)
{
    if (slot < SAMPLE_SLOTS)
        samples_[slot].reset();
}

int KEYBANK::SampleCount() const
{
    int count = 0;
    for (const auto &sample : samples_)
        count += sample ? 1 : 0;
    return count;
}

DOM_DOCUMENT KEYBANK::MakeUVF()
{
    DOM_DOCUMENT &document = Document();
    document.Clear();
    DOM_ELEMENT root = document.CreateElement("keybank");
    document.AppendChild(root);
    if (record_->samplingFrequency < 0)
        record_->samplingFrequency = 44100.0;
    UVF_KEYBANK::Fields().Write(*this, root, *record_);

    static const char *const slotPositions[SAMPLE_SLOTS] = {"LEFT", "RIGHT", "CENTER", "REAR"};
    const bool alone = SampleCount() == 1;
    for (unsigned i = 0; i < SAMPLE_SLOTS; ++i) {
        if (!samples_[i])
            continue;
        DOM_ELEMENT element = samples_[i]->MakeUVF().FirstChildElement();
        element.SetAttribute("position", alone ? std::string("MONO") : std::string(slotPositions[i]));
        root.AppendChild(element);
    }
    return document;
}

bool KEYBANK::SetPrm(const UVF_VERSION &version, XML_STREAM_READER *reader)
{
    const std::string name = reader->Name();
    static const std::string keybankElement = "keybank", sampleElement = "sample";
    if (name == keybankElement) {
        // The waveform refuses a number beyond its key banks.
        std::int32_t number = 0;
        if (ReadNumberAttribute(reader, {"number", VMSG::LEVEL_NOTE}, MSGCODE_KEYBANK, number))
            record_->number = RecordNumber(number);
        return true;
    }
    if (name == sampleElement)
        return LoadSample(version, reader);
    bool result = true;
    if (UVF_KEYBANK::Fields().Read(*this, reader, *record_, name, result))
        return result;
    SkipElement(reader);
    return true;
}

bool KEYBANK::LoadSample(const UVF_VERSION &version, XML_STREAM_READER *reader)
{
    auto sample = std::make_unique<SAMPLE>();
    if (!sample->Load(reader, version))
        return false;
    unsigned slot;
    switch (sample->GetData().position) {
    case POSITION_MONO:
    case POSITION_LEFT:
        slot = 0;
        break;
    case POSITION_RIGHT:
        slot = 1;
        break;
    case POSITION_CENTER:
        slot = 2;
        break;
    case POSITION_REAR:
        slot = 3;
        break;
    default:
        VSF_LOG(VMSG::LEVEL_ERROR, MSGCODE_SAMPLE, "position: Invalid value.");
        return false;
    }
    if (samples_[slot])
        VSF_LOG(VMSG::LEVEL_WARNING, MSGCODE_SAMPLE, "sample: Overloaded.");
    samples_[slot] = std::move(sample);
    return true;
}

}  // namespace VSF
