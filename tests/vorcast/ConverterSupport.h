#pragma once
// Files for the converter's tests: voices of the voice library's test type
// (registered while a fixture lives), voices of a type nobody registered,
// and helpers to read and list folders.

#include "application/voice/VsfIterators.h"
#include "application/voice/VsfStreams.h"
#include "vsf/voice-base/vsf_smpl.h"
#include "vsf/support/TestVoiceType.h"
#include "vsf/voice-base/vsf_factory.h"
#include "vsf/voice-base/vsf_info.h"
#include "vsf/voice-base/vsf_voice_type_registry.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QStringList>

#include <sstream>
#include <string>
#include <vector>

namespace VorcastTest {

struct Numbers {
    int msb;
    int lsb;
    int pcn;
};

// A voice file of the test type with the given numbers.
inline QByteArray testVoice(const Numbers &n, bool createdOnKt = false)
{
    auto voice = VSF::FACTORY::CreateUVFBlock(
        std::make_unique<VsfTest::VOICEDATA_TEST>(Application::VsfParts::StreamFactory::Empty::instance()), 2, "");
    if (!voice->HasInformation())
        voice->CreateInformation();
    VSF::UVF_INFORMATION &info = voice->Information();
    info.voiceName = "Test Voice";
    info.voiceMsb = std::uint8_t(n.msb);
    info.voiceLsb = std::uint8_t(n.lsb);
    info.voicePcNum = std::uint8_t(n.pcn);
    info.createdOnKt = createdOnKt ? 1 : 0;
    std::ostringstream out;
    voice->Output(out);
    return QByteArray::fromStdString(out.str());
}

// A voice of the test type whose first waveform plays the named wave files.
inline QByteArray testVoiceWithWaves(const Numbers &n, const std::vector<std::string> &waves)
{
    auto voice = VSF::FACTORY::CreateUVFBlock(
        std::make_unique<VsfTest::VOICEDATA_TEST>(Application::VsfParts::StreamFactory::Empty::instance()), 2, "");
    if (!voice->HasInformation())
        voice->CreateInformation();
    voice->Information().voiceMsb = std::uint8_t(n.msb);
    voice->Information().voiceLsb = std::uint8_t(n.lsb);
    voice->Information().voicePcNum = std::uint8_t(n.pcn);
    const std::uint32_t waveform = voice->Waveforms().begin()->first;
    for (std::size_t i = 0; i < waves.size(); ++i) {
        const std::uint32_t keybank = voice->CreateKeybank(waveform);
        voice->CreateSample(waveform, keybank);
    }
    std::size_t next = 0;
    Application::VsfFacade::ForEachSample(*voice, [&](std::uint32_t, std::uint32_t, std::uint32_t,
                                                      VSF::UVF_SAMPLE &sample) {
        if (next < waves.size())
            sample.waveFile = waves[next++];
    });
    std::ostringstream out;
    voice->Output(out);
    return QByteArray::fromStdString(out.str());
}

// The same voice under a type text that no one registered: read, it is
// only the generic voice.
inline QByteArray alienVoice(const Numbers &n)
{
    QByteArray text = testVoice(n);
    text.replace("VOICE_COMMON_TEST", "VOICE_COMMON_ALIEN");
    return text;
}

inline bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

inline QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Every entry of the folder, hidden ones included.
inline QStringList entries(const QString &folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}

// Registers the test voice type while it lives.
class RegisteredTestType {
public:
    RegisteredTestType() { VsfTest::RegisterTestVoiceType(); }
    ~RegisteredTestType()
    {
        VSF::VOICE_TYPE_REGISTRY::Unregister(VsfTest::TEST_TYPE_TEXT, VSF::VOICE_TYPE_REGISTRY::EDITABLE::ANY);
    }
};

} // namespace VorcastTest
