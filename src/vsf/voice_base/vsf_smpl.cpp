#include "vsf/voice_base/vsf_smpl.h"

#include "vsf/utility/vsf_lib.h"
#include "vsf/utility/vsf_msg.h"

#include <cctype>
#include <stdexcept>

#define VSF_UNIT_FILE "ext/src/vsf/voicedata/voice_base/vsf_smpl"

namespace VSF {

namespace {

using R = UVF_SAMPLE;

// How a child of `sample` is read and written.
enum class KIND {
    NAME,       // the wave file's name, trimmed
    WAVE_TYPE,  // enumerated texts, trimmed
    PLACEMENT,
    CHIP_TYPE,
    ADDRESS,    // unsigned 64-bit, base 16
    DECIMAL,    // signed 32-bit, base 10
    HEX16,      // signed 32-bit, base 16, low 16 bits kept
    DISCARD,    // signed 32-bit, base 10, converted and dropped
};

struct CHILD {
    const char *name;
    KIND kind;
    std::int32_t R::*decimal = nullptr;
    std::uint64_t R::*hex = nullptr;
};

// In the order they are written; `waveFile` and `chipNumber` are only read.
const CHILD kChildren[] = {
    {"waveFilePath", KIND::NAME},
    {"waveType", KIND::WAVE_TYPE},
    {"waveStartAddress", KIND::ADDRESS, nullptr, &R::waveStartAddress},
    {"sampleSize", KIND::DECIMAL, &R::sampleSize},
    {"startPoint", KIND::DECIMAL, &R::startPoint},
    {"loopStartPoint", KIND::DECIMAL, &R::loopStartPoint},
    {"loopEndPoint", KIND::DECIMAL, &R::loopEndPoint},
    {"wavePlacement", KIND::PLACEMENT},
    {"chipType", KIND::CHIP_TYPE},
    {"waveStartFrame", KIND::DECIMAL, &R::waveStartFrame},
    {"startFrame", KIND::DECIMAL, &R::startFrame},
    {"loopStartFrame", KIND::DECIMAL, &R::loopStartFrame},
    {"loopEndFrame", KIND::DECIMAL, &R::loopEndFrame},
    {"lpcCoef", KIND::HEX16, nullptr, &R::lpcCoef},
    {"pitchUpLimit", KIND::DECIMAL, &R::pitchUpLimit},
    {"beginLoopIndex", KIND::HEX16, nullptr, &R::beginLoopIndex},
    {"beginLoopAddress", KIND::HEX16, nullptr, &R::beginLoopAddress},
    {"z1", KIND::HEX16, nullptr, &R::z1},
    {"z2", KIND::HEX16, nullptr, &R::z2},
    {"z3", KIND::HEX16, nullptr, &R::z3},
    {"coef1", KIND::HEX16, nullptr, &R::coef1},
    {"coef2", KIND::HEX16, nullptr, &R::coef2},
    {"coef3", KIND::HEX16, nullptr, &R::coef3},
    {"loopStartData", KIND::HEX16, nullptr, &R::loopStartData},
    {"preloadIndex", KIND::HEX16, nullptr, &R::preloadIndex},
    {"waveFile", KIND::NAME},
    {"chipNumber", KIND::DISCARD},
};

const CHILD *FindChild(const std::string &name)
{
    for (const CHILD &child : kChildren) {
        if (name == child.name)
            return &child;
    }
    return nullptr;
}

template <class F>
auto Reported(const std::string &name, int line, F convert)
{
    try {
        return convert();
    } catch (const std::invalid_argument &) {
        LIB::Log(VMSG::LEVEL_ERROR, MSGCODE_SAMPLE, name + ": Invalid value.", VSF_UNIT_FILE, line);
        throw;
    } catch (const std::out_of_range &) {
        LIB::Log(VMSG::LEVEL_ERROR, MSGCODE_SAMPLE, name + ": Out of range.", VSF_UNIT_FILE, line);
        throw;
    }
}

}  // namespace

bool UVF_SAMPLE::compare(const UVF_SAMPLE &o) const
{
    return position == o.position && waveFile == o.waveFile && waveType == o.waveType &&
           waveStartAddress == o.waveStartAddress && sampleSize == o.sampleSize && startPoint == o.startPoint &&
           loopStartPoint == o.loopStartPoint && loopEndPoint == o.loopEndPoint &&
           wavePlacement == o.wavePlacement && chipType == o.chipType && chipNumber == o.chipNumber &&
           waveStartFrame == o.waveStartFrame && startFrame == o.startFrame && loopStartFrame == o.loopStartFrame &&
           loopEndFrame == o.loopEndFrame && lpcCoef == o.lpcCoef && pitchUpLimit == o.pitchUpLimit &&
           beginLoopIndex == o.beginLoopIndex && beginLoopAddress == o.beginLoopAddress && z1 == o.z1 &&
           z2 == o.z2 && z3 == o.z3 && coef1 == o.coef1 && coef2 == o.coef2 && coef3 == o.coef3 &&
           loopStartData == o.loopStartData && preloadIndex == o.preloadIndex;
}

bool SAMPLE::IsPlainWaveName(const std::string &name)
{
    // Names are opaque keys of the stream factory ("<wave key>/<channel>"
    // for a user wave); only what can never be a key is refused here, and
    // each factory refuses what would leave its own store.
    if (name.find('\\') != std::string::npos || name.find('\0') != std::string::npos ||
        name.find("..") != std::string::npos)
        return false;
    if (!name.empty() && name[0] == '/')
        return false;
    // A drive-qualified name ("C:wave") is a path as well.
    if (name.size() >= 2 && name[1] == ':' && std::isalpha(static_cast<unsigned char>(name[0])))
        return false;
    return true;
}

DOM_DOCUMENT SAMPLE::MakeUVF()
{
    DOM_DOCUMENT &document = Document();
    document.Clear();
    DOM_ELEMENT root = document.CreateElement("sample");
    document.AppendChild(root);
    const UVF_SAMPLE &r = *record_;
    for (const CHILD &child : kChildren) {
        switch (child.kind) {
        case KIND::NAME:
            if (std::string(child.name) == "waveFilePath" && !r.waveFile.empty())
                AddElement(root, child.name, r.waveFile);
            break;
        case KIND::WAVE_TYPE:
            AddElement(root, child.name, uvf_ConvertNumToWaveType(r.waveType));
            break;
        case KIND::PLACEMENT:
            AddElement(root, child.name, uvf_ConvertNumToWavePlacement(r.wavePlacement));
            break;
        case KIND::CHIP_TYPE:
            AddElement(root, child.name, uvf_ConvertNumToChipType(r.chipType));
            break;
        case KIND::ADDRESS:
            AddElement(root, child.name, UVF_ADDRESS(r.*child.hex));
            break;
        case KIND::DECIMAL:
            AddElement(root, child.name, std::to_string(r.*child.decimal));
            break;
        case KIND::HEX16:
            if (child.hex != &R::preloadIndex || r.preloadIndex <= 0xFFFE)
                AddElement(root, child.name, UVF_HEX_DIRECT(r.*child.hex));
            break;
        case KIND::DISCARD:
            break;
        }
    }
    return document;
}

bool SAMPLE::SetPrm(const UVF_VERSION &, XML_STREAM_READER *reader)
{
    const std::string name = reader->Name();
    UVF_SAMPLE &r = *record_;
    if (name == "sample") {
        // A file without a preload index names none.
        r.preloadIndex = UVF_SAMPLE::NO_PRELOAD;
        const std::string text = reader->AttributeValue("position");
        if (!text.empty())
            r.position = uvf_ConvertPositionToNum(text);
        return true;
    }
    const CHILD *child = FindChild(name);
    if (!child) {
        SkipElement(reader);
        return true;
    }
    switch (child->kind) {
    case KIND::NAME: {
        const std::string text = ReadTrimmedText(reader);
        if (!IsPlainWaveName(text)) {
            VSF_LOG(VMSG::LEVEL_ERROR, MSGCODE_SAMPLE, name + ": Invalid value.");
            return false;
        }
        r.waveFile = text;
        break;
    }
    case KIND::WAVE_TYPE:
        ReadElement(reader, r.waveType);
        break;
    case KIND::PLACEMENT:
        ReadElement(reader, r.wavePlacement);
        break;
    case KIND::CHIP_TYPE:
        ReadElement(reader, r.chipType);
        break;
    case KIND::ADDRESS: {
        const std::string text = reader->ReadElementText();
        r.*child->hex = Reported(name, __LINE__, [&] { return std::uint64_t(std::stoull(text, nullptr, 16)); });
        break;
    }
    case KIND::DECIMAL: {
        const std::string text = reader->ReadElementText();
        r.*child->decimal = Reported(name, __LINE__, [&] { return LIB::Stoi(text); });
        break;
    }
    case KIND::HEX16: {
        const std::string text = reader->ReadElementText();
        const int value = Reported(name, __LINE__, [&] { return std::stoi(text, nullptr, 16); });
        r.*child->hex = static_cast<std::uint64_t>(value) & 0xFFFFu;
        break;
    }
    case KIND::DISCARD: {
        const std::string text = reader->ReadElementText();
        Reported(name, __LINE__, [&] { return LIB::Stoi(text); });
        break;
    }
    }
    return true;
}

bool SAMPLE::SetWavefile(const WAVE_FILE &file)
{
    const WAVE_PROPERTY *p = file.GetProperty();
    if (!p)
        return false;
    UVF_WAVE_TYPE type;
    switch (p->kind) {
    case WAVEFORM_L16:
    case WAVEFORM_DECS_L16:
        type = WAVE_TYPE_LINEAR16;
        break;
    case WAVEFORM_APC:
        type = WAVE_TYPE_WXC;
        break;
    case WAVEFORM_L08:
    case WAVEFORM_FAKE_L08:
        type = WAVE_TYPE_LINEAR8;
        break;
    case WAVEFORM_LPC:
        type = WAVE_TYPE_LPC;
        break;
    case WAVEFORM_L24:
        type = WAVE_TYPE_LINEAR24;
        break;
    case WAVEFORM_L32:
        type = WAVE_TYPE_LINEAR32;
        break;
    case WAVEFORM_APC_L16:
        type = WAVE_TYPE_LINEAR16_FRAME;
        break;
    default:
        return false;  // L12, APC_L08 and unknown kinds have no wave type
    }
    UVF_SAMPLE &r = *record_;
    r.waveType = type;
    r.waveFile = file.GetName();
    r.sampleSize = static_cast<std::int32_t>(p->sampleCount);
    r.waveStartAddress = p->waveStartAddress;
    r.loopStartPoint = static_cast<std::int32_t>(p->loopStartPoint);
    r.loopEndPoint = static_cast<std::int32_t>(p->loopEndPoint);
    r.waveStartFrame = static_cast<std::int32_t>(static_cast<std::uint32_t>(p->waveStartAddress >> 4));
    r.loopStartFrame = static_cast<std::int32_t>(p->loopStartFrame);
    r.loopEndFrame = static_cast<std::int32_t>(p->loopEndFrame);
    r.lpcCoef = p->lpcCoef;
    r.pitchUpLimit = p->compressionVariant >= 3 && p->compressionVariant <= 6 ? 1 : 0;
    r.beginLoopIndex = p->beginLoop >> 4;
    r.beginLoopAddress = p->beginLoop & 0x0F;
    r.z1 = p->decoder[0];
    r.z2 = p->decoder[1];
    r.z3 = p->decoder[2];
    r.coef1 = p->decoder[3];
    r.coef2 = p->decoder[4];
    r.coef3 = p->decoder[5];
    r.startPoint = 0;
    r.startFrame = 0;
    r.loopStartData = 0;
    r.preloadIndex = UVF_SAMPLE::NO_PRELOAD;
    return true;
}

}  // namespace VSF
