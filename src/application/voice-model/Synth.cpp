#include "Synth.h"

#include "application/facade/Facade.h"
#include "application/voice/VsfStreams.h"
#include "foundation/io/AsStreamBuf.h"
#include "foundation/io/StreamFactory.h"
#include "model-specs/ModelSpec.h"
#include "vsf/voice-base/vsf_factory.h"
#include "vsf/voice-base/vsf_vcedata.h"
#include "vsf/voicerom/vsf_romgen.h"

#include <QMessageLogger>

#include <exception>
#include <iterator>

namespace Application {
namespace Voice {

namespace {

QMessageLogger logger()
{
    return QMessageLogger(__FILE__, __LINE__, Q_FUNC_INFO, "default");
}

// An output stream written in place over an engine buffer of `capacity` bytes.
std::shared_ptr<std::ostream> bufferStream(void *buffer, std::uint64_t capacity)
{
    if (!buffer)
        return nullptr;
    auto *direct = new IO::Detail::AsDirectBuf<char>(static_cast<char *>(buffer), static_cast<std::size_t>(capacity),
                                                     std::ios_base::out);
    return IO::StreamFactory::customStream<std::ostream>(direct, 0);
}

std::shared_ptr<DataModelProperty::Settings> softSynthSettings()
{
    if (!Facade::exists())
        return nullptr;
    return Facade::instance().preference.settings(QStringLiteral("SoftSynth"));
}

std::int32_t margin(const char *key, std::int32_t defaultValue)
{
    if (!Facade::exists())
        return defaultValue;
    return Facade::instance().custom<int>(QString::fromLatin1(key), defaultValue);
}

VSF::IOSTREAM_FACTORY &noWaves()
{
    return VsfParts::StreamFactory::Empty::instance();
}

} // namespace

namespace Detail {

EmptySoftSynth &EmptySoftSynth::instance()
{
    static EmptySoftSynth empty;
    return empty;
}

void OutputDevice::set(const QString &name)
{
    if (m_settings && !m_key.isEmpty())
        m_settings->setValue(m_key, name);
    if (!m_engine)
        return;
    if (!m_engine->setAudioOutDevice(name.toLocal8Bit().toStdString()))
        logger().warning("%s", qUtf8Printable(name));
    if (!m_engine->isRunning())
        m_engine->start();
}

QString OutputDevice::get() const
{
    return m_engine ? QString::fromLocal8Bit(m_engine->getCurrentAudioOutDeviceName().c_str()) : QString();
}

void sendProgram(SoftSynth::ISoftSynth &engine, const VSF::VOICEDATA &voice)
{
    std::uint8_t msb = 0, lsb = 0, program = 0;
    if (voice.HasInformation()) {
        const auto &information = voice.Information();
        msb = information.voiceMsb;
        lsb = information.voiceLsb;
        program = information.voicePcNum;
    }
    const unsigned char bankMsb[] = {0xB0, 0x00, msb};
    const unsigned char bankLsb[] = {0xB0, 0x20, lsb};
    const unsigned char change[] = {0xC0, program};
    engine.sendMidiMessage(bankMsb, sizeof bankMsb);
    engine.sendMidiMessage(bankLsb, sizeof bankLsb);
    engine.sendMidiMessage(change, sizeof change);
}

std::shared_ptr<VSF::VOICEDATA> applyFilters(std::vector<Filter>::const_iterator first,
                                             std::vector<Filter>::const_iterator last, VSF::VOICEDATA &voice)
{
    std::shared_ptr<VSF::VOICEDATA> copy = VSF::FACTORY::CopyVoiceData(voice);
    if (!copy)
        return std::shared_ptr<VSF::VOICEDATA>(&voice, [](VSF::VOICEDATA *) {});
    for (; first != last; ++first)
        (*first)(*copy);
    return copy;
}

bool makeBinary(VSF::VSF_ROMGENERATOR &generator, std::ostream *voiceStream)
{
    if (!voiceStream) {
        logger().warning("no stream");
        return false;
    }
    if (!generator.MakeVoiceRom(*voiceStream, false)) {
        logger().warning("oops");
        return false;
    }
    return true;
}

bool makeBinary(VSF::VSF_ROMGENERATOR &generator, std::ostream *voiceStream, std::ostream *waveStream)
{
    if (!voiceStream || !waveStream) {
        logger().warning("no stream");
        return false;
    }
    if (!generator.MakeRom(*voiceStream, *waveStream, VSF::WAVEROM_OFFSET_SET{}, false)) {
        logger().warning("oops");
        return false;
    }
    return true;
}

std::uint64_t test(std::ostream &stream)
{
    if (stream.bad() || stream.fail()) {
        logger().debug("bad state");
        return 0;
    }
    stream.flush();
    stream.seekp(0, std::ios_base::end);
    const std::streampos position = stream.tellp();
    if (!stream.fail() && position != std::streampos(-1))
        return static_cast<std::uint64_t>(static_cast<std::streamoff>(position));
    logger().debug("unseekable");
    return 0;
}

} // namespace Detail

Synth::Synth(SoftSynth::TARGET target, const std::string &model, SoftSynth::IMidiInObserver *input,
             SoftSynth::IAudioOutObserver *level, std::shared_ptr<std::istream> installedWaves)
    : m_target(target), m_model(model),
      m_engine(SoftSynth::SoftSynthFactory::create(target), &SoftSynth::SoftSynthFactory::destroy),
      m_settings(softSynthSettings()),
      m_placeholder(VSF::FACTORY::CreateUniversalVoiceData(noWaves(), "no ZOV, no life.")),
      m_output(std::make_shared<ParameterFacade>(
          Detail::OutputDevice(m_engine, m_settings, QStringLiteral("Audio Out Driver")),
          QStringLiteral("Audio Output"), nullptr)),
      m_input(input), m_level(level), m_voiceMargin(margin("SoftSynth/Buffer/Voice/Margin", 0x40000)),
      m_waveMargin(margin("SoftSynth/Buffer/Wave/Margin", 0x100000))
{
    if (!m_engine || !m_placeholder) {
        m_installed.setstate(std::ios_base::badbit | std::ios_base::failbit);
        return;
    }
    auto &information = m_placeholder->Information();
    information.voiceMsb = 0;
    information.voiceLsb = 0;
    information.voicePcNum = 0;
    if (m_input)
        m_engine->attachMidiInObserver(*m_input);
    if (m_level)
        m_engine->attachAudioOutObserver(*m_level);
    if (installedWaves && *installedWaves)
        m_installed << installedWaves->rdbuf();
    else
        m_installed.setstate(std::ios_base::badbit | std::ios_base::failbit);
}

Synth::~Synth()
{
    if (!m_engine || !m_placeholder)
        return;
    if (m_engine->isRunning())
        m_engine->stop();
    if (m_input)
        m_engine->detachMidiInObserver(*m_input);
    if (m_level)
        m_engine->detachAudioOutObserver(*m_level);
}

Synth &Synth::startup()
{
    if (!m_engine || !m_placeholder) {
        logger().warning("no synth");
        return *this;
    }
    if (!m_settings) {
        logger().warning("SoftSynth");
        return *this;
    }
    const QString name = m_settings->value(QStringLiteral("Audio Out Driver")).toString();
    if (!name.isEmpty() && !m_engine->setAudioOutDevice(name.toLocal8Bit().toStdString()))
        logger().debug("%s", qUtf8Printable(name));
    return *this;
}

std::int32_t Synth::getBinType() const
{
    return m_model.empty() ? VSF::VSF_ROMGENERATOR::ROM_TYPE_SOFT_SYNTH : Instrument::ModelSpec::binType(m_model);
}

VSF::UVF_BINARY_VERSION Synth::getUVFVersion() const
{
    if (m_model.empty())
        return VSF::UVF_BINARY_VERSION::Version1_1();
    if (m_model == "Arvena")
        return VSF::UVF_BINARY_VERSION::Version0_50();
    return Instrument::ModelSpec::uvfVersion(m_model);
}

bool Synth::getEndian() const
{
    return m_model.empty() ? true : Instrument::ModelSpec::endian(m_model);
}

std::unique_ptr<VSF::VSF_ROMGENERATOR> Synth::generator(VSF::IOSTREAM_FACTORY &factory) const
{
    return std::make_unique<VSF::VSF_ROMGENERATOR>(factory, getBinType(), std::uint8_t(0), getUVFVersion(),
                                                   Instrument::ModelSpec::vsfModelName(m_model));
}

std::uint64_t Synth::estimatedWaveBytes(const VSF::VSF_ROMGENERATOR &generator) const
{
    const std::uint64_t total = generator.GetTotalWaveSize();
    const std::uint64_t kilobytes = (total & 0xFFFFFFFFu) + (total >> 32);
    return kilobytes * 1024u + static_cast<std::uint64_t>(m_waveMargin);
}

void *Synth::resetVoiceData(VSF::VOICEDATA &voice)
{
    if (!m_engine || !m_placeholder)
        return nullptr;
    const std::shared_ptr<VSF::VOICEDATA> compiled =
        m_filters.empty() ? std::shared_ptr<VSF::VOICEDATA>(&voice, [](VSF::VOICEDATA *) {})
                          : Detail::applyFilters(m_filters.cbegin(), m_filters.cend(), voice);
    if (!compiled)
        return nullptr;
    try {
        auto make = generator(noWaves());
        if (!make->Add(m_placeholder.get()) || !make->Add(compiled.get())) {
            logger().warning("%llu", static_cast<unsigned long long>(estimatedWaveBytes(*make)));
            return nullptr;
        }
        const std::uint64_t capacity = static_cast<std::uint64_t>(m_voiceMargin) + make->GetVoiceROMSize();
        void *buffer = m_engine->resetVoiceData(capacity);
        if (!buffer)
            return nullptr;
        const auto stream = bufferStream(buffer, capacity);
        if (!Detail::makeBinary(*make, stream.get()))
            return nullptr;
        const std::uint64_t written = Detail::test(*stream);
        return written ? m_engine->resetVoiceData(written) : nullptr;
    } catch (const std::exception &error) {
        logger().critical("%s", error.what());
        return nullptr;
    }
}

Synth &Synth::send(VSF::VOICEDATA &voice)
{
    if (!m_engine || !m_placeholder)
        return *this;
    try {
        if (void *image = resetVoiceData(voice)) {
            m_engine->reflectPlayVoiceData(image);
            m_engine->start();
            Detail::sendProgram(*m_engine, voice);
        }
    } catch (const std::exception &error) {
        logger().critical("%s", error.what());
    }
    return *this;
}

Synth &Synth::send(VSF::VOICEDATA &voice, VSF::IOSTREAM_FACTORY &waves)
{
    if (!m_engine || !m_placeholder)
        return *this;
    try {
        auto make = generator(waves);
        if (m_installed.good()) {
            m_installed.clear();
            m_installed.seekg(0);
            VsfParts::XmlReader reader(m_installed);
            make->LoadInstalledWaveInfo(reader);
            m_installed.clear();
            m_installed.seekg(0);
        }
        if (!make->Add(m_placeholder.get()) || !make->Add(&voice)) {
            logger().warning("%llu", static_cast<unsigned long long>(estimatedWaveBytes(*make)));
            return *this;
        }
        const std::uint64_t voiceCapacity = static_cast<std::uint64_t>(m_voiceMargin) + make->GetVoiceROMSize();
        void *voiceBuffer = m_engine->resetVoiceData(voiceCapacity);
        if (!voiceBuffer)
            return *this;
        const std::uint64_t waveCapacity = estimatedWaveBytes(*make);
        void *waveBuffer = m_engine->resetWaveData(waveCapacity);
        if (!waveBuffer)
            return *this;
        const auto voiceStream = bufferStream(voiceBuffer, voiceCapacity);
        const auto waveStream = bufferStream(waveBuffer, waveCapacity);
        if (!Detail::makeBinary(*make, voiceStream.get(), waveStream.get()))
            return *this;
        const std::uint64_t written = Detail::test(*waveStream);
        void *image = resetVoiceData(voice);
        if (!image)
            return *this;
        void *wave = m_engine->resetWaveData(written);
        if (written == 0 || !wave) {
            m_engine->reflectPlayVoiceData(image);
        } else if (!m_engine->reflectPlayData(image, wave)) {
            logger().warning("%llu", static_cast<unsigned long long>(written));
        }
        m_engine->start();
        Detail::sendProgram(*m_engine, voice);
    } catch (const std::exception &error) {
        logger().critical("%s", error.what());
    }
    return *this;
}

Synth &Synth::send(const std::vector<unsigned char> &bytes)
{
    if (m_engine && !bytes.empty())
        m_engine->sendMidiMessage(bytes.data(), bytes.size());
    return *this;
}

Synth &Synth::installFilter(Filter filter)
{
    if (filter)
        m_filters.push_back(filter);
    return *this;
}

SoftSynth::ISoftSynth &Synth::toRef(SoftSynth::ISoftSynth *engine)
{
    return engine ? *engine : Detail::EmptySoftSynth::instance();
}

const SoftSynth::ISoftSynth &Synth::toRef(const SoftSynth::ISoftSynth *engine)
{
    return engine ? *engine : Detail::EmptySoftSynth::instance();
}

} // namespace Voice
} // namespace Application
