// The temporary wave store, its swap-out, the cascade of factories and the
// output buffer that appends to a byte vector.

#include "application/compiler/VoiceStreams.h"
#include "foundation/io/detail/AsOutputBuf.h"
#include "application/voice/VsfStreams.h"
#include "application/support/VoiceTestSupport.h"
#include "vsf/support/MemoryStreamFactory.h"
#include "common/OwnTemporaries.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <csignal>
#include <sys/resource.h>

#include <iterator>
#include <sstream>
#include <vector>

using namespace Application::Voice::Streams;
using VoiceTest::QtMessages;

namespace {

std::string voiceTemporaryStoreRead(VSF::IOSTREAM_FACTORY &factory, const std::string &name)
{
    VSF::IStream *in = factory.CreateIStream(name);
    if (!in)
        return "<none>";
    const std::string bytes = VoiceTest::readAll(*in);
    factory.DestroyIStream(in);
    return bytes;
}

std::string voiceTemporaryStoreWrite(VSF::IOSTREAM_FACTORY &factory, const std::string &bytes)
{
    VSF::OStream *out = factory.CreateOStream();
    if (!out)
        return "<none>";
    out->write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return factory.DestroyOStream(out);
}

QStringList filesIn(const QString &folder)
{
    return TestSupport::withoutOwnerFile(QDir(folder).entryList(QDir::Files | QDir::Hidden), folder);
}

class VoiceTemporaryStore : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }
    Application::IO::FileSystem::Path folder() const { return dir.path().toStdString(); }

    QTemporaryDir dir;
};

TEST_F(VoiceTemporaryStore, NamesFollowCreationAndWavesReadBack)
{
    Temporary store(folder());
    VSF::OStream *first = store.CreateOStream();
    VSF::OStream *second = store.CreateOStream();
    ASSERT_TRUE(first && second);
    *second << "second";
    *first << "first";
    EXPECT_EQ(store.DestroyOStream(second), "2");
    EXPECT_EQ(store.DestroyOStream(first), "1");
    EXPECT_EQ(voiceTemporaryStoreWrite(store, ""), "3");
    EXPECT_EQ(voiceTemporaryStoreRead(store, "1"), "first");
    EXPECT_EQ(voiceTemporaryStoreRead(store, "2"), "second");
    EXPECT_EQ(voiceTemporaryStoreRead(store, "3"), "") << "an empty wave is still a wave";
    EXPECT_EQ(voiceTemporaryStoreRead(store, "4"), "<none>");
    std::ostringstream stranger;
    EXPECT_EQ(store.DestroyOStream(&stranger), "");

    // A wave larger than the output buffer arrives whole and in order.
    std::string large(200000, '\0');
    for (std::size_t i = 0; i < large.size(); ++i)
        large[i] = static_cast<char>(i * 7);
    EXPECT_EQ(voiceTemporaryStoreRead(store, voiceTemporaryStoreWrite(store, large)), large);
}

TEST_F(VoiceTemporaryStore, SwapOutMovesEveryWaveIntoFilesAndTheStoreCleansUp)
{
    auto store = std::make_unique<Temporary>(folder());
    const std::string a = voiceTemporaryStoreWrite(*store, std::string(1000, 'a'));
    const std::string b = voiceTemporaryStoreWrite(*store, std::string(70000, 'b'));
    Temporary::Statistic s;
    store->statistic(&s);
    EXPECT_EQ(s.buffers, 2u);
    EXPECT_EQ(s.bytes, 71000u);
    EXPECT_EQ(s.files, 0u);
    EXPECT_EQ(s.swappedBytes, 0u);

    VSF::IStream *early = store->CreateIStream(a);  // keeps reading its memory copy
    ASSERT_NE(early, nullptr);
    store->swapOut();
    s = Temporary::Statistic();
    store->statistic(&s);
    EXPECT_EQ(s.buffers, 0u);
    EXPECT_EQ(s.bytes, 0u);
    EXPECT_EQ(s.files, 2u);
    EXPECT_EQ(s.swappedBytes, 71000u);
    EXPECT_EQ(filesIn(dir.path()).size(), 2);
    EXPECT_EQ(VoiceTest::readAll(*early), std::string(1000, 'a'));
    store->DestroyIStream(early);
    EXPECT_EQ(voiceTemporaryStoreRead(*store, a), std::string(1000, 'a'));
    EXPECT_EQ(voiceTemporaryStoreRead(*store, b), std::string(70000, 'b'));

    // Written after a swap-out: in memory again, beside the files.
    const std::string c = voiceTemporaryStoreWrite(*store, "c");
    s = Temporary::Statistic();
    store->statistic(&s);
    EXPECT_EQ(s.buffers, 1u);
    EXPECT_EQ(s.bytes, 1u);
    EXPECT_EQ(c, "3");

    store.reset();
    EXPECT_TRUE(filesIn(dir.path()).isEmpty()) << "swap files go with the store";
}

// With a budget, the waves in memory never come to more than it once a
// wave is closed: the one that passes it moves them all into files, and
// every wave still reads back.
TEST_F(VoiceTemporaryStore, ABudgetMovesTheWavesOutOnceTheyPassIt)
{
    Temporary store(folder());
    store.setMemoryBudget(100000);
    const std::string a = voiceTemporaryStoreWrite(store, std::string(60000, 'a'));
    Temporary::Statistic s;
    store.statistic(&s);
    EXPECT_EQ(s.bytes, 60000u) << "within the budget: in memory";
    EXPECT_EQ(s.files, 0u);
    const std::string b = voiceTemporaryStoreWrite(store, std::string(60000, 'b'));
    s = Temporary::Statistic();
    store.statistic(&s);
    EXPECT_EQ(s.bytes, 0u) << "past the budget: none in memory";
    EXPECT_EQ(s.files, 2u);
    EXPECT_EQ(s.swappedBytes, 120000u);
    const std::string c = voiceTemporaryStoreWrite(store, std::string(50000, 'c'));
    s = Temporary::Statistic();
    store.statistic(&s);
    EXPECT_EQ(s.bytes, 50000u) << "the count starts again from the waves left in memory";
    EXPECT_EQ(voiceTemporaryStoreRead(store, a), std::string(60000, 'a'));
    EXPECT_EQ(voiceTemporaryStoreRead(store, b), std::string(60000, 'b'));
    EXPECT_EQ(voiceTemporaryStoreRead(store, c), std::string(50000, 'c'));
    // No budget: all in memory until swapOut, as before.
    Temporary unbounded(folder());
    for (int i = 0; i < 3; ++i)
        voiceTemporaryStoreWrite(unbounded, std::string(60000, 'u'));
    s = Temporary::Statistic();
    unbounded.statistic(&s);
    EXPECT_EQ(s.bytes, 180000u);
    EXPECT_EQ(s.files, 0u);
}

TEST_F(VoiceTemporaryStore, AFailedSwapOutKeepsTheWaveInMemoryAndLeavesNoFile)
{
    const QString gone = dir.path() + "/gone";
    ASSERT_TRUE(QDir().mkpath(gone));
    Temporary store(gone.toStdString());
    const std::string name = voiceTemporaryStoreWrite(store, "kept");
    ASSERT_TRUE(QDir(gone).removeRecursively());
    QtMessages messages;
    store.swapOut();
    EXPECT_TRUE(messages.has(QtWarningMsg, name));
    Temporary::Statistic s;
    store.statistic(&s);
    EXPECT_EQ(s.buffers, 1u);
    EXPECT_EQ(s.files, 0u);
    EXPECT_EQ(voiceTemporaryStoreRead(store, name), "kept");
}

// While it lives, files of this process cannot grow beyond `bytes`: writes
// past it fail (the signal that would stop the process is ignored).
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        previousHandler_ = std::signal(SIGXFSZ, SIG_IGN);
        getrlimit(RLIMIT_FSIZE, &previous_);
        rlimit limit = previous_;
        limit.rlim_cur = bytes;
        active_ = setrlimit(RLIMIT_FSIZE, &limit) == 0;
    }
    ~FileSizeLimit()
    {
        setrlimit(RLIMIT_FSIZE, &previous_);
        std::signal(SIGXFSZ, previousHandler_);
    }
    bool active() const { return active_; }

private:
    rlimit previous_{};
    void (*previousHandler_)(int) = nullptr;
    bool active_ = false;
};

TEST_F(VoiceTemporaryStore, AWaveThatCannotBeWrittenWholeStaysInMemoryAndLeavesNoFile)
{
    Temporary store(folder());
    const std::string small = voiceTemporaryStoreWrite(store, std::string(100, 's'));
    const std::string large = voiceTemporaryStoreWrite(store, std::string(300000, 'l'));
    QtMessages messages;
    {
        FileSizeLimit limit(200000);
        ASSERT_TRUE(limit.active());
        store.swapOut();
    }
    EXPECT_TRUE(messages.has(QtWarningMsg, large));
    Temporary::Statistic s;
    store.statistic(&s);
    EXPECT_EQ(s.buffers, 1u) << "the large wave stays in memory";
    EXPECT_EQ(s.bytes, 300000u);
    EXPECT_EQ(s.files, 1u) << "the small one went out";
    EXPECT_EQ(filesIn(dir.path()).size(), 1) << "no cut-short file is left behind";
    EXPECT_EQ(voiceTemporaryStoreRead(store, large), std::string(300000, 'l'));
    EXPECT_EQ(voiceTemporaryStoreRead(store, small), std::string(100, 's'));
}

TEST_F(VoiceTemporaryStore, ReadWriteStreamsAreRefused)
{
    Temporary store(folder());
    QtMessages messages;
    EXPECT_EQ(store.CreateIOStream("1"), nullptr);
    EXPECT_EQ(store.DestroyIOStream(nullptr), "");
    EXPECT_EQ(messages.all().size(), 2u);
    EXPECT_TRUE(messages.has(QtCriticalMsg, "1"));
}

TEST_F(VoiceTemporaryStore, TheCascadeReadsInTurnAndWritesToTheFirst)
{
    auto temporary = std::make_shared<Temporary>(folder());
    auto memory = std::make_shared<VsfTest::MemoryStreamFactory>();
    memory->put("pack wave", "from the pack");
    memory->put("both", "from the pack");
    Cuscade cascade(temporary);
    cascade.push_back(memory);
    const std::string written = voiceTemporaryStoreWrite(cascade, "pitched");
    EXPECT_EQ(written, "1");
    EXPECT_EQ(voiceTemporaryStoreRead(*temporary, written), "pitched");
    EXPECT_EQ(voiceTemporaryStoreRead(cascade, "1"), "pitched");
    EXPECT_EQ(voiceTemporaryStoreRead(cascade, "pack wave"), "from the pack");
    EXPECT_EQ(voiceTemporaryStoreRead(cascade, "no such wave"), "<none>");
    EXPECT_EQ(memory->openCount(), 0u) << "every stream went back to the factory that made it";

    // A predicate sends a name to its factory first.
    Cuscade routed(temporary);
    routed.push_back(memory, [](const std::string &name) { return name == "1"; });
    memory->put("1", "routed");
    EXPECT_EQ(voiceTemporaryStoreRead(routed, "1"), "routed");
}

TEST_F(VoiceTemporaryStore, AnEmptyCascadeUsesTheEmptyFactory)
{
    QtMessages messages;
    Cuscade empty;
    EXPECT_EQ(&empty.primary(), &Application::VsfParts::StreamFactory::Empty::instance());
    EXPECT_EQ(empty.CreateIStream("x"), nullptr);
    EXPECT_EQ(empty.CreateOStream(), nullptr);
    Cuscade nullFirst(nullptr);
    EXPECT_EQ(&nullFirst.primary(), &Application::VsfParts::StreamFactory::Empty::instance());
    std::istringstream in("<a/>");
    VSF::XML_STREAM_READER *reader = nullFirst.CreateXMLStreamReader(in);
    ASSERT_NE(reader, nullptr);
    EXPECT_TRUE(reader->ReadNextStartElement());
    nullFirst.DestroyXMLStreamReader(reader);
    EXPECT_TRUE(messages.empty());
}

TEST(VoiceOutputBuffer, AppendsInOrderAndSeeksInsidePendingBytes)
{
    std::vector<char> bytes;
    using Buf = Application::IO::Detail::AsOutputBuf<std::back_insert_iterator<std::vector<char>>>;
    {
        Buf buffer(std::back_inserter(bytes));
        buffer.pubsetbuf(nullptr, 8);
        std::ostream out(&buffer);
        out << "abcdef";
        out.seekp(2);
        out << "XY";  // overwrites pending bytes
        EXPECT_EQ(out.tellp(), std::streampos(4));
        out.seekp(0, std::ios_base::end);
        out << "ghijklmnop";  // beyond the put area: appended
        out.flush();
        EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "abXYefghijklmnop");
        out << "q";
    }
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "abXYefghijklmnopq") << "destruction flushes";

    // Without a put area every byte goes straight through; a limit stops it.
    std::vector<char> limited;
    Buf small(std::back_inserter(limited), std::ios_base::out, 3);
    std::ostream out(&small);
    out << "abcde";
    EXPECT_FALSE(out.good());
    EXPECT_EQ(std::string(limited.begin(), limited.end()), "abc");
}

}  // namespace
