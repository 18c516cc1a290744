#include "vsf_smpl.h"

#include "vsf/utility/vsf_lib.h"
#include "vsf/utility/vsf_msg.h"

#include <cctype>
#include <stdexcept>

#define VSF_UNIT_FILE "vsf/voice_base/vsf_smpl"

namespace VSF {

namespace {

bool HasPreload(const UVF_SAMPLE &r)
{
    return r.preloadIndex <= 0xFFFE;
}

}  // namespace

const UVF_FIELD_TABLE<UVF_SAMPLE> &UVF_SAMPLE::Fields()
{
    using R = UVF_SAMPLE;
    using FORM = UVF_FIELD_FORM;
    static const UVF_FIELD_TABLE<R> table(
        {
            {"waveFilePath", &R::waveFile, "waveFile", true, FORM::HEX16, nullptr, &SAMPLE::IsPlainWaveName},
            {"waveType", &R::waveType},
            {"waveStartAddress", &R::waveStartAddress, nullptr, false, FORM::ADDRESS},
            {"sampleSize", &R::sampleSize},
            {"startPoint", &R::startPoint},
            {"loopStartPoint", &R::loopStartPoint},
            {"loopEndPoint", &R::loopEndPoint},
            {"wavePlacement", &R::wavePlacement},
            {"chipType", &R::chipType},
            {"waveStartFrame", &R::waveStartFrame},
            {"startFrame", &R::startFrame},
            {"loopStartFrame", &R::loopStartFrame},
            {"loopEndFrame", &R::loopEndFrame},
            {"lpcCoef", &R::lpcCoef},
            {"pitchUpLimit", &R::pitchUpLimit},
            {"beginLoopIndex", &R::beginLoopIndex},
            {"beginLoopAddress", &R::beginLoopAddress},
            {"z1", &R::z1},
            {"z2", &R::z2},
            {"z3", &R::z3},
            {"coef1", &R::coef1},
            {"coef2", &R::coef2},
            {"coef3", &R::coef3},
            {"loopStartData", &R::loopStartData},
            {"preloadIndex", &R::preloadIndex, nullptr, false, FORM::HEX16, &HasPreload},
            // Set when the wave is placed, never kept in a voice file.
            {"chipNumber", std::monostate{}},
        },
        MSGCODE_SAMPLE, VSF_UNIT_FILE);
    return table;
}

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
    UVF_SAMPLE::Fields().Write(*this, root, *record_);
    return document;
}

bool SAMPLE::SetPrm(const UVF_VERSION &, XML_STREAM_READER *reader)
{
    const std::string name = reader->Name();
    UVF_SAMPLE &r = *record_;
    static const std::string sampleElement = "sample";
    if (name == sampleElement) {
        // A file without a preload index names none.
        r.preloadIndex = UVF_SAMPLE::NO_PRELOAD;
        const std::string text = reader->AttributeValue("position");
        if (!text.empty())
            r.position = uvf_ConvertPositionToNum(text);
        return true;
    }
    bool result = true;
    if (UVF_SAMPLE::Fields().Read(*this, reader, r, name, result))
        return result;
    SkipElement(reader);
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
