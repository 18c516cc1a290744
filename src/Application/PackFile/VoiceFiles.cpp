#include "Application/PackFile/VoiceFiles.h"

#include "Application/StandIns/VsfXml.h"
#include "vsf/voice_base/vsf_factory.h"
#include "vsf/voice_base/vsf_kbnk.h"
#include "vsf/voice_base/vsf_smpl.h"
#include "vsf/voice_base/vsf_wvfm.h"

#include <QMessageLogger>

#include <exception>
#include <mutex>

namespace Application {
namespace PackFile {
namespace Voices {

namespace {

// Voices that are only looked at: XML readers and writers, no wave streams.
class NoWaves final : public VSF::IOSTREAM_FACTORY {
public:
    VSF::IStream *CreateIStream(const std::string &) override { return nullptr; }
    void DestroyIStream(VSF::IStream *) override {}
    VSF::OStream *CreateOStream() override { return nullptr; }
    std::string DestroyOStream(VSF::OStream *) override { return std::string(); }
    VSF::IOStream *CreateIOStream(const std::string &) override { return nullptr; }
    std::string DestroyIOStream(VSF::IOStream *) override { return std::string(); }
    VSF::XML_STREAM_READER *CreateXMLStreamReader(VSF::IStream &in) override
    {
        return StandIn::XmlReader::create(in);
    }
    void DestroyXMLStreamReader(VSF::XML_STREAM_READER *reader) override { StandIn::XmlReader::destroy(reader); }
    VSF::XML_STREAM_WRITER *CreateXMLStreamWriter(VSF::OStream &out) override
    {
        return StandIn::XmlWriter::create(out);
    }
    void DestroyXMLStreamWriter(VSF::XML_STREAM_WRITER *writer) override { StandIn::XmlWriter::destroy(writer); }
};

std::unique_ptr<VSF::VOICEDATA> openPlain(std::istream &in)
{
    static NoWaves factory;
    return VSF::FACTORY::CreateVoiceData(in, factory, std::string());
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

void forEachWaveKey(VSF::VOICEDATA &voice, const std::function<void(std::string &)> &f)
{
    for (const auto &waveform : voice.Waveforms())
        for (const auto &keybank : waveform.second->Keybanks())
            for (std::uint8_t slot = 0; slot < VSF::KEYBANK::SAMPLE_SLOTS; ++slot)
                if (VSF::SAMPLE *sample = keybank.second->GetpSample(slot))
                    f(sample->GetData().waveFile);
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
