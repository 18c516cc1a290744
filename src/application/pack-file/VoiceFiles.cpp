#include "VoiceFiles.h"

#include "application/voice/VsfFacade.h"
#include "application/voice/VsfIterators.h"
#include "vsf/voice-base/vsf_voice_type_registry.h"

#include <QMessageLogger>

#include <exception>
#include <mutex>

namespace Application {
namespace PackFile {
namespace Voices {

namespace {

std::unique_ptr<VSF::VOICEDATA> openPlain(std::istream &in)
{
    return VsfFacade::Uneditable::open(in);
}

std::mutex openerMutex;
Opener &installed()
{
    static Opener opener = openPlain;
    return opener;
}

} // namespace

std::unique_ptr<VSF::VOICEDATA> open(std::istream &in)
{
    Opener opener;
    {
        std::lock_guard<std::mutex> lock(openerMutex);
        opener = installed();
    }
    if (!opener)
        return nullptr;
    try {
        return opener(in);
    } catch (const std::exception &e) {
        QMessageLogger(__FILE__, __LINE__, Q_FUNC_INFO).debug("voice not read: %s", e.what());
        return nullptr;
    }
}

Opener setOpener(Opener opener)
{
    std::lock_guard<std::mutex> lock(openerMutex);
    Opener previous = std::move(installed());
    installed() = opener ? std::move(opener) : Opener(openPlain);
    return previous;
}

bool opensPlain()
{
    using Plain = std::unique_ptr<VSF::VOICEDATA> (*)(std::istream &);
    std::lock_guard<std::mutex> lock(openerMutex);
    const Plain *target = installed().target<Plain>();
    return target && *target == &openPlain;
}

void forEachWaveKey(VSF::VOICEDATA &voice, const std::function<void(std::string &)> &f)
{
    VsfFacade::ForEachSample(voice, [&f](std::uint32_t, std::uint32_t, std::uint32_t, VSF::UVF_SAMPLE &sample) {
        f(sample.waveFile);
    });
}

bool isWritable(const VSF::VOICEDATA &voice)
{
    return VSF::VOICE_TYPE_REGISTRY::Find(voice) != nullptr;
}

bool assignLsb(VSF::VOICEDATA &voice, std::uint8_t lsb)
{
    if (!voice.HasInformation())
        return false;
    VSF::UVF_INFORMATION &information = voice.Information();
    if (!isUserBank(information.voiceMsb) || information.voiceLsb == lsb)
        return false;
    information.voiceLsb = lsb;
    return true;
}

} // namespace Voices
} // namespace PackFile
} // namespace Application
