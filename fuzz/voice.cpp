// A voice file read as the library opens a stored voice: the version of its
// first voice, then the whole voice of whatever type it names, written back.

#include "FuzzTarget.h"

#include "application/voice/VoiceKeywords.h"
#include "application/voice/VsfFacade.h"
#include "vsf/voice-base/vsf_factory.h"

#include <sstream>

namespace Fuzz {

namespace {

std::string written(const std::unique_ptr<VSF::VOICEDATA> &voice)
{
    std::ostringstream out;
    if (voice)
        voice->Output(out);
    return out.str();
}

} // namespace

std::vector<Seed> seeds()
{
    using Application::VsfFacade::Uneditable::nowaves;
    return {
        {"universal.uvf", written(VSF::FACTORY::CreateUniversalVoiceData(nowaves(), "Fresh"))},
        {"drum-kit.uvf", written(VSF::FACTORY::CreateDrumKitVoiceData(4, nowaves(), "Kit"))},
        {"empty-universal.uvf", written(VSF::FACTORY::CreateEmptyVoiceData("universal", true, nowaves()))},
    };
}

} // namespace Fuzz

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    Fuzz::quiet();
    Application::VsfFacade::startUp();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    using namespace Application::VsfFacade;
    std::istringstream in(std::string(reinterpret_cast<const char *>(data), size));
    (void)uvfVersion(in, Uneditable::nowaves());
    try {
        const std::unique_ptr<VSF::VOICEDATA> voice = Uneditable::open(in);
        if (voice) {
            std::ostringstream out;
            voice->Output(out);
        }
    } catch (const std::exception &) {
        // A reader may refuse a voice by an exception; the voice is not kept.
    }
    return 0;
}
