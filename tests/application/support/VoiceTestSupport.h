#pragma once
// Shared pieces of the voice back end's tests: a capture of the toolkit's
// messages, a store in a temporary folder, and voices of the voice library's
// test type.

#include "database/LocalStorage.h"
#include "database/Manipulator.h"
#include "vsf/support/TestVoiceType.h"
#include "vsf/voice-base/vsf_factory.h"
#include "vsf/voice-base/vsf_voice_type_registry.h"

#include <QString>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <iterator>
#include <memory>
#include <mutex>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace VoiceTest {

// Collects the toolkit's messages while it lives.
class QtMessages {
public:
    struct Message {
        QtMsgType type;
        std::string text;
    };

    QtMessages()
    {
        current() = this;
        previous_ = qInstallMessageHandler(&QtMessages::handler);
    }
    ~QtMessages()
    {
        qInstallMessageHandler(previous_);
        current() = nullptr;
    }
    QtMessages(const QtMessages &) = delete;
    QtMessages &operator=(const QtMessages &) = delete;

    std::vector<Message> all() const
    {
        std::lock_guard<std::mutex> lock(mutex_);
        return messages_;
    }
    // Whether a message of that type holds `text` (as a part of its text).
    bool has(QtMsgType type, const std::string &text) const
    {
        for (const Message &m : all())
            if (m.type == type && m.text.find(text) != std::string::npos)
                return true;
        return false;
    }
    std::size_t count(const std::string &text) const
    {
        std::size_t n = 0;
        for (const Message &m : all())
            n += m.text.find(text) != std::string::npos ? 1 : 0;
        return n;
    }
    bool empty() const { return all().empty(); }

private:
    static QtMessages *&current()
    {
        static QtMessages *one = nullptr;
        return one;
    }
    static void handler(QtMsgType type, const QMessageLogContext &, const QString &text)
    {
        if (QtMessages *self = current()) {
            std::lock_guard<std::mutex> lock(self->mutex_);
            self->messages_.push_back(Message{type, text.toStdString()});
        }
    }

    mutable std::mutex mutex_;
    std::vector<Message> messages_;
    QtMessageHandler previous_ = nullptr;
};

inline std::string readAll(std::istream &in)
{
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// A packs store in a temporary folder.
class StoreFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        store = std::make_shared<Database::PacksStorage>(dir.path().toStdString() + "/packs");
    }

    std::shared_ptr<Database::IBlob> newPack(const std::string &title)
    {
        return store->insert("", Database::Tag(title, "", "", ""));
    }

    std::shared_ptr<Database::IBlob> put(const std::string &pack, const std::string &title, const std::string &bytes,
                                         const std::string &type = "APCp")
    {
        std::istringstream in(bytes);
        return Database::Manipulator::import(*store, in, Database::Tag(title, type, "", ""), pack);
    }

    std::string contentOf(const std::string &key) const
    {
        const auto blob = store->query(key);
        if (!blob)
            return "<none>";
        const auto in = blob->reader();
        return in ? readAll(*in) : "<no reader>";
    }

    static std::string nameIn(const std::string &key)
    {
        const auto slash = key.find('/');
        return slash == std::string::npos ? key : key.substr(slash + 1);
    }

    QTemporaryDir dir;
    std::shared_ptr<Database::PacksStorage> store;
};

// Registers the voice library's test type under `typeText` (the universal or
// drum-kit text, so the creators of those types have a class to make) while
// it lives.
class TestTypeAs {
public:
    explicit TestTypeAs(const std::string &typeText) : typeText_(typeText)
    {
        VSF::VOICE_TYPE_REGISTRATION registration =
            VSF::VoiceTypeRegistration<VsfTest::VOICEDATA_TEST>(VSF::VOICE_TYPE_REGISTRY::EDITABLE::ANY);
        registration.typeText = typeText_;
        VSF::VOICE_TYPE_REGISTRY::Register(registration);
    }
    ~TestTypeAs() { VSF::VOICE_TYPE_REGISTRY::Unregister(typeText_, VSF::VOICE_TYPE_REGISTRY::EDITABLE::ANY); }
    TestTypeAs(const TestTypeAs &) = delete;
    TestTypeAs &operator=(const TestTypeAs &) = delete;

private:
    std::string typeText_;
};

}  // namespace VoiceTest
