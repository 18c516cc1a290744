#pragma once
// Shared pieces of the pack model's tests: a library in a temporary folder
// with a data source and an open pack model, an install target with a
// selection of its own, the facade's clipboard store (in memory), an
// in-memory store, voice files of the voice library's test type under a
// chosen content kind, and a fake external converter.

#include "foundation/core/ContentTraits.h"
#include "foundation/core/Progress.h"
#include "application/pack/DataModelPack.h"
#include "application/bank-map/BankMap.h"
#include "application/facade/Facade.h"
#include "application/target/InstallTarget.h"
#include "application/converter/UVxConverter.h"
#include "application/voice/VoiceKeywords.h"
#include "application/voice/VoiceTraits.h"
#include "application/voice/VsfFacade.h"
#include "application/voice/VsfStreams.h"
#include "database/DataSource.h"
#include "database/LocalStorage.h"
#include "database/Manipulator.h"
#include "application/support/VoiceTestSupport.h"
#include "vsf/support/TestVoiceType.h"
#include "vsf/voice-base/vsf_factory.h"

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace Application {
namespace VsfFacade {

inline bool operator==(const VoiceNumber &a, const VoiceNumber &b)
{
    return a.msb == b.msb && a.lsb == b.lsb && a.program == b.program;
}

inline std::ostream &operator<<(std::ostream &out, const VoiceNumber &n)
{
    return out << int(n.msb) << "/" << int(n.lsb) << "/" << int(n.program);
}

} // namespace VsfFacade
} // namespace Application

namespace PackTest {

using Application::DataModelPack;

// An install target that keeps a selection and reports each change.
class SelectingTarget : public Application::InstallTarget {
public:
    using Application::InstallTarget::InstallTarget;

    bool query(const Database::KeyType &key) const override { return selected.count(key) != 0; }
    bool selectable(const Database::KeyType &key) const override { return refused.count(key) == 0; }
    void select(const Database::KeyType &key) override
    {
        selected.insert(key);
        emit add(key);
    }
    void unselect(const Database::KeyType &key) override
    {
        selected.erase(key);
        emit remove(key);
    }

    std::set<Database::KeyType> selected;
    std::set<Database::KeyType> refused;
};

// A store in memory whose root list holds entries, each with a tag and
// bytes.
class MemoryClipboard : public Database::IStorage {
public:
    class Entry : public Database::IBlob, public Database::IRelation {
    public:
        Entry(MemoryClipboard &board, const Database::KeyType &key, const Database::Tag &tag)
            : board(board), key_(key), tag_(tag)
        {
        }
        Database::KeyType key() const override { return key_; }
        Database::IRelation &ownership() const override { return const_cast<Entry &>(*this); }
        Database::Tag *tag(Database::Tag *out) const override
        {
            *out = tag_;
            return out;
        }
        Database::IBlob &setTag(const Database::Tag &tag) override
        {
            tag_ = tag;
            return *this;
        }
        std::shared_ptr<std::istream> reader() const override { return std::make_shared<std::istringstream>(bytes); }
        std::shared_ptr<std::ostream> writer() override
        {
            // The bytes arrive when the stream is released.
            auto *self = this;
            return std::shared_ptr<std::ostream>(new std::ostringstream, [self](std::ostream *out) {
                self->bytes = static_cast<std::ostringstream *>(out)->str();
                delete out;
            });
        }
        Database::KeyType parent() const override
        {
            return Database::KeyType();
        }
        std::vector<Database::KeyType> *childs(std::vector<Database::KeyType> *out) const override
        {
            if (key_.empty())
                for (const auto &entry : board.order)
                    out->push_back(entry);
            return out;
        }
        Database::IRelation &add(const Database::IBlob &) override { return *this; }
        Database::IRelation &remove(const Database::IBlob &) override { return *this; }

        MemoryClipboard &board;
        Database::KeyType key_;
        Database::Tag tag_;
        std::string bytes;
    };

    MemoryClipboard() : root(std::make_shared<Entry>(*this, Database::KeyType(), Database::Tag())) {}

    std::shared_ptr<Database::IBlob> table(const Database::KeyType &, const Database::StringType &) const override
    {
        return {};
    }
    std::shared_ptr<Database::IBlob> query(const Database::KeyType &key) const override
    {
        if (key.empty())
            return root;
        const auto found = entries.find(key);
        return found == entries.end() ? nullptr : found->second;
    }
    std::shared_ptr<Database::IBlob> insert(const Database::KeyType &pack, const Database::Tag &tag) const override
    {
        if (!pack.empty())
            return {};
        auto &self = const_cast<MemoryClipboard &>(*this);
        const Database::KeyType key = "entry" + std::to_string(++self.serial);
        auto entry = std::make_shared<Entry>(self, key, tag);
        self.entries[key] = entry;
        self.order.push_back(key);
        return entry;
    }
    void erase(const Database::KeyType &key) const override
    {
        auto &self = const_cast<MemoryClipboard &>(*this);
        self.entries.erase(key);
        self.order.erase(std::remove(self.order.begin(), self.order.end(), key), self.order.end());
    }
    Database::IStorage &commit() override { return *this; }
    Database::IStorage &vacuum() override { return *this; }

    // Adds an entry as another writer would.
    void put(const std::string &title, const std::string &type, const std::string &operation,
             const std::string &bytes)
    {
        Database::Tag tag(title, type, "", operation);
        const auto entry = insert("", tag);
        static_cast<Entry &>(*entry).bytes = bytes;
    }

    std::shared_ptr<Entry> root;
    std::map<Database::KeyType, std::shared_ptr<Entry>> entries;
    std::vector<Database::KeyType> order;
    int serial = 0;
};

// The voice library's test type, read and written as a voice of one
// content kind and voice type while it lives.
class VoiceKindAs {
public:
    VoiceKindAs(VSF::UVF_VOICE_TYPE type, Application::ContentId::Type kind)
    {
        VsfTest::RegisterTestVoiceType();
        Application::VoiceTraits::registerClass(typeid(VsfTest::VOICEDATA_TEST), type, kind);
    }
    ~VoiceKindAs() { Application::VoiceTraits::unregisterClass(typeid(VsfTest::VOICEDATA_TEST)); }
    VoiceKindAs(const VoiceKindAs &) = delete;
    VoiceKindAs &operator=(const VoiceKindAs &) = delete;
};

// The type text a stored voice of the kind carries.
inline std::string voiceType(Application::ContentId::Type kind)
{
    switch (kind) {
    case Application::ContentId::DRUM:
        return "uvf.drum.n.user";
    case Application::ContentId::PRESETVOICE:
        return "uvf.legacy.n.preset";
    case Application::ContentId::PRESETDRUM:
        return "uvf.drum.n.preset";
    default:
        return "uvf.universal.n.user";
    }
}

// A voice of the test type with its numbers and `elements` elements, the
// n-th covering key `keys[n]` alone when keys are given.
inline std::unique_ptr<VSF::VOICEDATA> testVoice(int msb, int lsb, int pcn, int elements = 1,
                                                 const std::vector<int> &keys = {})
{
    auto voice = VSF::FACTORY::CreateUVFBlock(
        std::make_unique<VsfTest::VOICEDATA_TEST>(Application::VsfParts::StreamFactory::Empty::instance()), 2, "");
    VSF::UVF_INFORMATION &info = voice->Information();
    info.voiceMsb = static_cast<std::uint8_t>(msb);
    info.voiceLsb = static_cast<std::uint8_t>(lsb);
    info.voicePcNum = static_cast<std::uint8_t>(pcn);
    voice->CreateVoiceCommon();
    while (voice->BeginVoiceElementNumber() >= 0)
        voice->DeleteVoiceElement(voice->BeginVoiceElementNumber());
    for (int e = 0; e < elements; ++e) {
        voice->GetpVcCmn()->CreateVoiceElement(e);
        if (e < static_cast<int>(keys.size())) {
            auto &record = voice->GetpVcCmn()->GetpVcElm(e)->GetData();
            record.noteLimitLo = keys[static_cast<std::size_t>(e)];
            record.noteLimitHi = keys[static_cast<std::size_t>(e)];
        }
    }
    return voice;
}

inline std::string voiceFile(int msb, int lsb, int pcn, int elements = 1, const std::vector<int> &keys = {})
{
    std::ostringstream out;
    testVoice(msb, lsb, pcn, elements, keys)->Output(out);
    return out.str();
}

inline std::string nameOf(const std::string &key)
{
    const auto slash = key.find('/');
    return slash == std::string::npos ? key : key.substr(slash + 1);
}

// A library with packs, a data source over it and a pack model.
class PackFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        // The store tells every replacement of its files to `replaced`,
        // which a test may set to stop or fail one there.
        store = std::make_shared<Database::PacksStorage>(
            dir.path().toStdString() + "/packs",
            [this](Application::IO::FileSystem::ReplaceStep step, const Application::IO::FileSystem::Path &target) {
                return !replaced || replaced(step, target);
            });
        source = std::make_unique<Application::DataSource>(store);
        source->open();
        target = std::make_unique<SelectingTarget>(waves, *source, waves);
        model = std::make_unique<DataModelPack>(*target, waves);
        // Imported voice files are identified by the voice library.
        Application::ContentTraits::setVoiceContentReader(
            std::make_shared<Application::ContentTraits::VsfVoiceContentReader>());
    }
    void TearDown() override
    {
        Application::ContentTraits::setVoiceContentReader(nullptr);
        Application::UVxConverter::setProgram(QString());
    }

    // A new pack with an LSB (255: none).
    std::string newPack(const std::string &title, int lsb = 255)
    {
        const auto pack = source->insert("", Database::Tag(title, "", "", ""));
        EXPECT_TRUE(pack);
        source->commit();
        source->cache();
        if (lsb != 255) {
            Application::Pack::BankMap map;
            map.open(source.get(), Application::bankMapName()).setLsb(pack->key(), lsb);
            EXPECT_EQ(map.lsb(pack->key()), lsb);
        }
        return pack->key();
    }

    std::string put(const std::string &pack, const std::string &title, const std::string &bytes,
                    const std::string &type = "sty", const std::string &icon = std::string())
    {
        std::istringstream in(bytes);
        Database::Tag tag(title, type, "", "");
        tag.icon = icon;
        const auto item = Database::Manipulator::import(*source, in, tag, pack);
        EXPECT_TRUE(item) << title;
        source->commit();
        return item ? item->key() : std::string();
    }

    std::string putVoice(const std::string &pack, const std::string &title, int msb, int lsb, int pcn,
                         Application::ContentId::Type kind = Application::ContentId::VOICE)
    {
        return put(pack, title, voiceFile(msb, lsb, pcn), voiceType(kind));
    }

    void open(const std::string &pack)
    {
        model->command<DataModelPack::Command::Open>()(std::make_pair(source.get(), pack));
    }

    std::vector<std::string> titles() const
    {
        std::vector<std::string> out;
        for (std::size_t row = 0; row < model->size(); ++row)
            out.push_back(model->query(row).tag.title);
        return out;
    }

    std::vector<std::string> packTitles(const std::string &pack)
    {
        source->cache(pack);
        std::vector<std::string> out;
        for (auto it = source->begin(pack); it != source->end(pack); ++it) {
            Database::Tag tag;
            if (const auto item = source->query(*it)) {
                out.push_back(item->tag(&tag)->title);
            }
        }
        return out;
    }

    // The numbers in the stored voice file of a key.
    Application::VsfFacade::VoiceNumber numbersOf(const std::string &key)
    {
        const auto item = source->query(key);
        EXPECT_TRUE(item);
        const auto in = item ? item->reader() : nullptr;
        EXPECT_TRUE(in);
        if (!in)
            return {};
        const auto voice = Application::VsfFacade::Uneditable::open(*in);
        EXPECT_TRUE(voice);
        if (!voice)
            return {};
        const VSF::UVF_INFORMATION &info = static_cast<const VSF::VOICEDATA &>(*voice).Information();
        return {info.voiceMsb, info.voiceLsb, info.voicePcNum};
    }

    std::string keyOfTitle(const std::string &pack, const std::string &title)
    {
        source->cache(pack);
        for (auto it = source->begin(pack); it != source->end(pack); ++it) {
            Database::Tag tag;
            const auto item = source->query(*it);
            if (item && item->tag(&tag)->title == title)
                return *it;
        }
        return std::string();
    }

    std::string contentOfTitle(const std::string &pack, const std::string &title)
    {
        const auto item = source->query(keyOfTitle(pack, title));
        const auto in = item ? item->reader() : nullptr;
        return in ? VoiceTest::readAll(*in) : std::string("<none>");
    }

    // A converter program that runs `script` (a shell body; "$@" are its
    // arguments) and notes each run's arguments in a file.
    QString installConverter(const std::string &script)
    {
        const QString path = dir.filePath("Vorcast");
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        const std::string text = "#!/bin/sh\necho \"$@\" >> '" + dir.filePath("runs").toStdString() + "'\n" + script + "\n";
        file.write(text.data(), static_cast<qint64>(text.size()));
        file.close();
        file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        Application::UVxConverter::setProgram(path);
        return path;
    }

    std::vector<std::string> converterRuns() const
    {
        QFile file(dir.filePath("runs"));
        std::vector<std::string> out;
        if (!file.open(QIODevice::ReadOnly))
            return out;
        for (const QByteArray &line : file.readAll().split('\n'))
            if (!line.isEmpty())
                out.push_back(line.toStdString());
        return out;
    }

    // The facade's clipboard store: its entries, and entries another writer
    // puts there.
    struct ClipEntry {
        Database::Tag tag;
        std::string bytes;
    };
    std::vector<ClipEntry> clipEntries() const
    {
        std::vector<ClipEntry> out;
        std::vector<Database::KeyType> keys;
        facade.clipboard.query("")->ownership().childs(&keys);
        for (const Database::KeyType &key : keys) {
            const auto entry = facade.clipboard.query(key);
            if (!entry)
                continue;
            ClipEntry e;
            entry->tag(&e.tag);
            const auto in = entry->reader();
            e.bytes = in ? VoiceTest::readAll(*in) : std::string();
            out.push_back(e);
        }
        return out;
    }
    void clipPut(const std::string &title, const std::string &type, const std::string &operation,
                 const std::string &bytes)
    {
        const auto entry = facade.clipboard.insert("", Database::Tag(title, type, "", operation));
        ASSERT_TRUE(entry);
        *entry->writer() << bytes;
        facade.clipboard.commit();
    }
    void clipClear()
    {
        Database::Manipulator::clear(facade.clipboard);
        facade.clipboard.commit();
    }

    QTemporaryDir dir;
    Application::Facade facade{Application::Environment(), nullptr};
    Application::IO::FileSystem::ReplaceObserver replaced;
    std::shared_ptr<Database::PacksStorage> store;
    std::unique_ptr<Application::DataSource> source;
    MemoryClipboard waves;
    std::unique_ptr<SelectingTarget> target;
    std::unique_ptr<DataModelPack> model;
    Application::Progress::Type::Standard progress;
};

} // namespace PackTest
