// Every command that reads a file (the command table marks them, the imports
// among them) says the same words for a path that is no file it can read,
// before it looks at any content: a folder, a pipe, a device, a missing
// file, and a file the user may not read, which is "cannot be read (<the
// system's reason>)", never "a text file".
#include "application/support/ProgramWiring.h"
#include "console/Bridge.h"
#include "console/Models.h"

#include "ConsoleFixture.h"
#include "TestVoice.h"

#include <QRegularExpression>

#include <sys/stat.h>
#include <sys/types.h>

#include <fcntl.h>
#include <ftw.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

using ConsoleTest::Console;

namespace {

// The id the test runs under when it runs as the superuser, whose reads no
// file mode refuses.
constexpr uid_t kOrdinary = 65534;

uid_t chownTo = 0;

int chownOne(const char *path, const struct stat *, int, struct FTW *)
{
    // A file that keeps its owner is read as before: the walk goes on.
    (void)::lchown(path, chownTo, chownTo);
    return 0;
}

void chownTree(const std::string &folder, uid_t owner)
{
    chownTo = owner;
    ::nftw(folder.c_str(), &chownOne, 16, FTW_PHYS);
}

// While it lives, the test reads files as an ordinary user: itself when it
// is one, else the unprivileged id, its folder made that user's. `why` says
// why it cannot be one.
class AsOrdinaryUser {
public:
    explicit AsOrdinaryUser(const std::string &folder) : m_folder(folder)
    {
        if (::geteuid() != 0)
            return;
        chownTree(m_folder, kOrdinary);
        if (::setegid(kOrdinary) != 0 || ::seteuid(kOrdinary) != 0) {
            why = std::string("the superuser cannot take an ordinary user's id here: ") + std::strerror(errno);
            leave();
            return;
        }
        m_switched = true;
    }
    ~AsOrdinaryUser() { leave(); }
    AsOrdinaryUser(const AsOrdinaryUser &) = delete;
    AsOrdinaryUser &operator=(const AsOrdinaryUser &) = delete;

    std::string why;

private:
    void leave()
    {
        if (m_left)
            return;
        m_left = true;
        if (m_switched) {
            EXPECT_EQ(::seteuid(0), 0);
            EXPECT_EQ(::setegid(0), 0);
        }
        if (::geteuid() == 0)
            chownTree(m_folder, 0);
    }

    std::string m_folder;
    bool m_switched = false;
    bool m_left = false;
};

class ReaderGate : public Console {
protected:
    ReaderGate() { CLI::Models::useVoice(&voice); }
    ApplicationTest::ProgramWiring wiring;
    ConsoleTest::Voice voice;

    std::string last(const std::string &line)
    {
        const std::vector<std::string> printed = lines(line.c_str());
        return printed.empty() ? std::string() : printed.back();
    }
};

// A line that runs the command on the path: its usage with the file put
// where the file goes, a pack, element or bank that exists where one goes,
// and the optional rest left out.
std::string lineFor(const CLI::Bridge::Invoker &entry, const std::string &path)
{
    QString usage = QString::fromLatin1(entry.arguments);
    usage.replace(QRegularExpression(QStringLiteral("\\[?<([a-z]+ )?file>\\]?(\\.\\.\\.)?")), QString::fromStdString(path));
    usage.replace(QStringLiteral("<pack>"), QStringLiteral("Demo"));
    usage.replace(QRegularExpression(QStringLiteral("<(element|bank)>")), QStringLiteral("#0"));
    usage.replace(QRegularExpression(QStringLiteral(" ?\\[[^]]*\\]")), QString());
    return std::string(entry.name) + " " + usage.toStdString();
}

} // namespace

TEST_F(ReaderGate, EveryReaderSaysWhyAPathIsNoFileItCanRead)
{
    openWaves("ARV-0001", "Arvena");
    ASSERT_EQ(run("root-new-pack Demo"), "done:root-new-pack Demo\n");
    ASSERT_EQ(run("pack-open Demo"), "done:pack-open Demo\n");
    voice.element("Piano", 2);

    // Text, so that a reader that took it for bytes would call it "a text
    // file".
    const std::string unreadable = write("noread.wav", "root-view\n");
    ASSERT_EQ(::chmod(unreadable.c_str(), 0), 0);
    std::vector<NoFile> paths = noFiles();
    paths.push_back({unreadable, std::string("cannot be read (") + std::strerror(EACCES) + ")"});

    std::vector<const CLI::Bridge::Invoker *> readers;
    for (const CLI::Bridge::Invoker *entry = CLI::Bridge::begin(); entry != CLI::Bridge::end(); ++entry) {
        // A usage that names a file says what the command does with it,
        // unless the command never runs here.
        if (std::string(entry->arguments).find("file>") != std::string::npos &&
            CLI::Bridge::unavailability(entry->name) == nullptr) {
            EXPECT_NE(entry->file, CLI::Bridge::File::None) << entry->name;
        }
        if (entry->file == CLI::Bridge::File::Read || entry->file == CLI::Bridge::File::Import)
            readers.push_back(entry);
    }
    EXPECT_GE(readers.size(), 7u);

    const AsOrdinaryUser user(dir.path().toStdString());
    const bool binds = ::open(unreadable.c_str(), O_RDONLY) < 0;
    for (const NoFile &p : paths) {
        if (p.path == unreadable && !binds)
            continue;
        for (const CLI::Bridge::Invoker *reader : readers) {
            const std::string line = lineFor(*reader, p.path);
            EXPECT_EQ(last(line), "failed:" + std::string(reader->name) + " " + p.path + ": " + p.reason) << line;
        }
    }
    if (!binds)
        GTEST_SKIP() << "a file the user may not read: " << (user.why.empty() ? "file modes do not bind" : user.why);
}
