#pragma once
// Two libraries on temporary profiles and the makings of pack files: items,
// user waves, voices of the test voice type that play given wave keys.

#include "WavTestCodec.h"

#include "foundation/core/Progress.h"
#include "foundation/io/ChunkWriter.h"
#include "foundation/io/PackEntry.h"
#include "application/pack-file/PackFile.h"
#include "application/pack-file/VoiceFiles.h"
#include "application/voice/VsfStreams.h"
#include "application/waves/WavesDataSource.h"
#include "database/LocalStorage.h"
#include "database/Manipulator.h"
#include "vsf/support/TestVoiceType.h"
#include "vsf/voice-base/vsf_wvfm.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <iterator>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace PackFileTest {

struct Library {
    Library()
        : packs(std::make_shared<Application::DataSource>(
              Database::Factory::localStorage<Application::IO::FileSystem, Application::Config::LocalStorage::Packs>(
                  dir.filePath(QStringLiteral("Packs")).toStdString()))),
          waves(std::make_shared<Application::Waves::DataSource>(
              Database::Factory::localStorage<Application::IO::FileSystem, Application::Config::LocalStorage::Waves>(
                  dir.filePath(QStringLiteral("Waves")).toStdString())))
    {
        packs->open();
    }

    Application::PackFile::DataSource source() const { return {packs.get(), waves.get()}; }

    std::string pack(const std::string &title, const std::string &icon = std::string())
    {
        Database::Tag tag(title, "", "", "");
        const auto blob = packs->insert("", tag);
        EXPECT_TRUE(blob);
        if (!icon.empty()) {
            tag.icon = icon;
            blob->setTag(tag);
        }
        return blob->key();
    }
    std::string item(const std::string &pack, const std::string &title, const std::string &type,
                     const std::string &bytes)
    {
        std::istringstream in(bytes);
        const auto blob = Database::Manipulator::import(*packs, in, Database::Tag(title, type, "", ""), pack);
        EXPECT_TRUE(blob) << title;
        return blob ? blob->key() : std::string();
    }
    // A user wave; its blob key.
    std::string wave(const std::string &title, std::uint16_t channels = 1, std::uint32_t frames = 16)
    {
        std::istringstream in(ApplicationTest::makeWav(channels, 44100, 16, frames));
        const auto blob = Database::Manipulator::import(*waves, in, Database::Tag(title, "s", "", ""), "");
        EXPECT_TRUE(blob) << title;
        return blob ? blob->key() : std::string();
    }
    std::string bytes(const Database::IStorage &store, const std::string &key) const
    {
        const auto blob = store.query(key);
        const auto in = blob ? blob->reader() : nullptr;
        return in ? std::string(std::istreambuf_iterator<char>(*in), std::istreambuf_iterator<char>()) : "<none>";
    }
    Database::Tag tag(const Database::IStorage &store, const std::string &key) const
    {
        Database::Tag out;
        if (const auto blob = store.query(key))
            blob->tag(&out);
        return out;
    }
    std::vector<std::string> children(const Database::IStorage &store, const std::string &key) const
    {
        std::vector<std::string> out;
        if (const auto blob = store.query(key))
            blob->ownership().childs(&out);
        return out;
    }

    QTemporaryDir dir;
    std::shared_ptr<Application::DataSource> packs;
    std::shared_ptr<Application::Waves::DataSource> waves;
};

// A voice file of the test voice type numbered msb/lsb/program whose one key
// bank plays the wave keys (one sample per key).
inline std::string voiceFile(unsigned msb, unsigned lsb, unsigned program, const std::vector<std::string> &keys)
{
    VsfTest::RegisterTestVoiceType();
    Application::PackFile::Voices::setOpener(nullptr);
    VsfTest::VOICEDATA_TEST voice(Application::VsfParts::StreamFactory::Empty::instance());
    voice.Information().voiceMsb = static_cast<std::uint8_t>(msb);
    voice.Information().voiceLsb = static_cast<std::uint8_t>(lsb);
    voice.Information().voicePcNum = static_cast<std::uint8_t>(program);
    voice.VoiceCommon();
    voice.GetpVcCmn()->CreateVoiceElement(0);
    if (!keys.empty()) {
        voice.CreateWaveform(0);
        VSF::WAVEFORM *waveform = voice.GetpWvfm(0);
        waveform->Keybank(0);
        for (std::size_t slot = 0; slot < keys.size(); ++slot)
            waveform->Sample(0, static_cast<std::uint8_t>(slot)).waveFile = keys[slot];
    }
    std::ostringstream out;
    voice.Output(out);
    return out.str();
}

// What a stored voice plays and how it is numbered.
struct VoiceFacts {
    bool read = false;
    unsigned msb = 0, lsb = 0, program = 0;
    std::vector<std::string> keys;
};

inline VoiceFacts facts(const std::string &bytes)
{
    VoiceFacts out;
    std::istringstream in(bytes);
    const auto voice = Application::PackFile::Voices::open(in);
    if (!voice || !voice->HasInformation())
        return out;
    out.read = true;
    out.msb = voice->Information().voiceMsb;
    out.lsb = voice->Information().voiceLsb;
    out.program = voice->Information().voicePcNum;
    Application::PackFile::Voices::forEachWaveKey(*voice, [&](std::string &key) { out.keys.push_back(key); });
    return out;
}

// A pack file written chunk by chunk, for files no exporter would write: its
// header, optionally its entry, then entries and BLOBs as given.
struct RawPackFile {
    RawPackFile() { chunks.push_back(Application::IO::Chunk::make(Application::IO::Chunk::id("XPFH"), std::string())); }
    explicit RawPackFile(const std::string &title) : RawPackFile()
    {
        chunks.push_back(Application::IO::Chunk::make(Application::IO::Id::ETIT, title));
    }
    RawPackFile &entry(const char *id, const std::string &text)
    {
        chunks.push_back(Application::IO::Chunk::make(
            Application::IO::Chunk::id(reinterpret_cast<const char(&)[5]>(*id)), text));
        return *this;
    }
    // An item's BLOB; an empty type writes no EEXT, an empty icon no EICO.
    RawPackFile &blob(const std::string &origin, const std::string &title, const std::string &type,
                      const std::string &bytes, const std::string &icon = std::string())
    {
        namespace IO = Application::IO;
        IO::ChunkContainer inner;
        IO::toEuid(origin, inner);
        inner.push_back(IO::Chunk::make(IO::Id::ETIT, title));
        if (!type.empty())
            inner.push_back(IO::Chunk::make(IO::Id::EEXT, type));
        if (!icon.empty())
            inner.push_back(IO::Chunk::make(IO::Id::EICO, icon));
        IO::Chunk made;
        chunks.push_back(IO::toBlob(inner, IO::Chunk::make(IO::Id::FBIN, bytes), made));
        return *this;
    }
    // A BLOB whose entry claims more bytes than it holds.
    RawPackFile &damaged()
    {
        chunks.push_back(Application::IO::Chunk::make(Application::IO::Id::BLOB, std::string("ETIT\0\0\1\0cut", 11)));
        return *this;
    }
    std::string bytes() const
    {
        std::ostringstream out;
        Application::IO::ChunkWriter(out, Application::IO::Aligner{4})(chunks);
        return out.str();
    }
    Application::IO::ChunkContainer chunks;
};

} // namespace PackFileTest
