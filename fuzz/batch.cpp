// A batch file run by the console as the start-up runs one ("--batch"): its
// lines read one by one, each split into words, its command found and run
// against the application facade with its options and arguments, nested
// batch files refused when they run already or nest too deep. The facade
// is made over a profile of its own and lasts while it is small; its packs
// are held in memory (MemoryStore.h, which answers the console's commands as
// the profile's folder of packs does), so that an input costs the commands'
// own work and none of the library's file-system work. Every input is a
// batch file written beside the profile.
//
// The commands run for real, with whatever arguments the fuzzer makes up:
// names of files to write, of instruments to reach. So the fuzzer runs only
// in a sandbox of its own, made once before the first input: a network of
// its own (loopback only, and down) and every file system read-only but
// memory file systems of its own over the folders it writes (and the
// folders named on its command line and its working folder, kept as they
// are, so that the corpus it grows is written where it was asked to be). Without the sandbox (not
// permitted to make one) the fuzzer refuses to start. It works in a folder
// of its own, so the inputs and corpus folders it is given must be absolute
// paths (as scripts/fuzz.sh gives them). The seeds' run in the
// test suite uses the sandbox when it can; without it, it runs the seeds'
// own lines, whose paths all lie in the profile's folder.

#include "FuzzTarget.h"
#include "MemoryStore.h"

#include "application/facade/Facade.h"
#include "database/DataSource.h"
#include "common/LocalLink.h"
#include "console/Bridge.h"
#include "console/Commands.h"
#include "console/Dispatcher.h"
#include "console/Models.h"

#include <QCoreApplication>
#include <QDir>

#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace Fuzz {

namespace {

// A value for an argument as the usage line names it ("<pack>", "<wave
// file>"): a row for what a row picks; for a file, the batch file itself
// (any command that reads it refuses it, and "batch" finds it running), or
// a file beside it for a command that writes one.
std::string valueOf(const std::string &command, const std::string &placeholder)
{
    if (placeholder.find("file") != std::string::npos)
        return command.find("export") != std::string::npos ? "out.ppf" : "fuzz.batch";
    if (placeholder.find("name") == 0)
        return "X";
    if (placeholder.find("element") != std::string::npos || placeholder.find("bank") != std::string::npos ||
        placeholder.find("position") != std::string::npos || placeholder.find("level") != std::string::npos ||
        placeholder.find("value") != std::string::npos)
        return "1";
    if (placeholder.find("key 0-127") != std::string::npos)
        return "60";
    if (placeholder.find("parameter") != std::string::npos)
        return "Volume";
    return "#0";
}

// The command with every argument its usage line shows, optional ones too.
std::string lineOf(const CLI::Bridge::Invoker &command)
{
    std::string line = command.name;
    const std::string usage = command.arguments;
    std::string word;
    for (std::size_t at = 0; at < usage.size();) {
        const char c = usage[at];
        if (c == '<') {
            const std::size_t end = usage.find('>', at);
            word += valueOf(command.name, usage.substr(at + 1, end == std::string::npos ? std::string::npos : end - at - 1));
            at = end == std::string::npos ? usage.size() : end + 1;
        } else if (c == '[' || c == ']' || c == '.') {
            ++at;
        } else if (c == ' ') {
            if (!word.empty())
                line += " " + word;
            word.clear();
            ++at;
        } else {
            word += c;
            ++at;
        }
    }
    if (!word.empty())
        line += " " + word;
    return line + "\n";
}

} // namespace

std::vector<Seed> seeds()
{
    std::vector<Seed> all = {
        {"library.txt", "root-view\nroot-new-pack Band\nroot-view\npack-open #0\npack-view\n# a comment\n\nversion\n"},
        {"errors.txt", "root-edit-pack-name #9 X\npack-move-item #3 #99\nnote 316\nvoice-open\nno-such-command --x=1\n"},
        {"nested.txt", "batch fuzz.batch\nbatch nowhere.txt\nroot-view\n"},
        {"stop.txt", "root-new-pack One\nquit\nroot-new-pack Never\n"},
        {"words.txt", "root-new-pack \"Two words\" --lsb 5\n\t root-view   \r\nroot-delete-pack @5\n"},
    };
    // Every command the dispatcher knows, with the arguments its usage line
    // shows, a few to a seed within the inputs' 128 bytes; those that end
    // the batch end their seed.
    std::string lines;
    const auto flush = [&all, &lines] {
        if (!lines.empty())
            all.push_back({"commands-" + std::to_string(all.size()) + ".txt", lines});
        lines.clear();
    };
    for (const CLI::Bridge::Invoker *command = CLI::Bridge::begin(); command != CLI::Bridge::end(); ++command) {
        const std::string line = lineOf(*command);
        if (lines.size() + line.size() > 128)
            flush();
        lines += line;
        if (command->answer == CLI::Bridge::Answer::Quiet)
            flush();
    }
    flush();
    return all;
}

} // namespace Fuzz

namespace {

// Where everything is written: a folder of its own in memory when in the
// sandbox, else a temporary folder.
std::string home;
bool inSandbox = false;
QCoreApplication *application = nullptr;
Application::Facade *facade = nullptr;

bool mountTmpfs(const char *where)
{
    return ::mount("ombrel-fuzz", where, "tmpfs", MS_NOSUID | MS_NODEV, "size=128m,mode=0700") == 0;
}

// The sandbox: a private mount namespace in which every mount is read-only
// but the given folders (bound onto themselves first) and memory file
// systems over the temporary folders; a private network namespace.
bool sandbox(const std::vector<std::string> &keep)
{
    if (::unshare(CLONE_NEWNS | CLONE_NEWNET) != 0)
        return false;
    if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
        return false;
    for (const std::string &folder : keep)
        if (::mount(folder.c_str(), folder.c_str(), nullptr, MS_BIND, nullptr) != 0)
            return false;
    std::vector<std::string> mounts;
    {
        std::ifstream table("/proc/self/mounts");
        for (std::string line; std::getline(table, line);) {
            std::istringstream fields(line);
            std::string device, point;
            fields >> device >> point;
            mounts.push_back(point);
        }
    }
    for (const std::string &point : mounts) {
        bool kept = false;
        for (const std::string &folder : keep)
            kept = kept || point == folder;
        if (kept)
            continue;
        // Already read-only mounts stay as they are.
        ::mount(nullptr, point.c_str(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr);
    }
    if (!mountTmpfs("/tmp") || !mountTmpfs("/dev/shm"))
        return false;
    // Nothing outside the kept folders and the memory folders is writable.
    const int probe = ::open("/probe-of-the-sandbox", O_WRONLY | O_CREAT | O_EXCL, 0600);
    if (probe >= 0) {
        ::close(probe);
        ::unlink("/probe-of-the-sandbox");
        return false;
    }
    return true;
}

// The folders the run writes to, kept writable in the sandbox: the working
// folder, every folder named on the command line (the fuzzer's corpus and
// seed folders, the seeds program's "--write" folder) and the folder of the
// artifact prefix. A folder inside another kept one needs no mount of its
// own; parents come first, so that a later bind never hides an earlier one.
std::vector<std::string> keptFolders(int argc, char **argv)
{
    std::vector<std::string> named;
    char cwd[4096];
    if (::getcwd(cwd, sizeof cwd))
        named.emplace_back(cwd);
    const std::string prefix = "-artifact_prefix=";
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        if (argument.compare(0, prefix.size(), prefix) == 0) {
            const std::filesystem::path artifacts(argument.substr(prefix.size()));
            named.push_back(artifacts.has_filename() ? artifacts.parent_path().string() : artifacts.string());
        } else if (!argument.empty() && argument[0] != '-') {
            named.push_back(argument);
        }
    }
    std::vector<std::string> folders;
    for (const std::string &name : named) {
        std::error_code error;
        if (name.empty() || !std::filesystem::is_directory(name, error))
            continue;
        const std::filesystem::path folder = std::filesystem::canonical(name, error);
        if (!error)
            folders.push_back(folder.string());
    }
    std::sort(folders.begin(), folders.end());
    folders.erase(std::unique(folders.begin(), folders.end()), folders.end());
    std::vector<std::string> kept;
    for (const std::string &folder : folders) {
        bool inside = false;
        for (const std::string &parent : kept)
            inside = inside || parent == "/" || folder.compare(0, parent.size() + 1, parent + "/") == 0;
        if (!inside)
            kept.push_back(folder);
    }
    return kept;
}

void setUp(int count, char **arguments, bool fuzzer)
{
    Fuzz::quiet();
    char *program = arguments[0];
    const std::vector<std::string> keep = keptFolders(count, arguments);
    inSandbox = !keep.empty() && sandbox(keep);
    if (fuzzer && !inSandbox) {
        std::fprintf(stderr, "fuzz_batch runs only in a sandbox of its own (a private mount and network "
                             "namespace), which this process may not make\n");
        std::exit(2);
    }
    char pattern[] = "/tmp/ombrel-fuzz-batch-XXXXXX";
    if (!::mkdtemp(pattern))
        std::exit(2);
    home = pattern;
    if (::chdir(home.c_str()) != 0)
        std::exit(2);
    // Outside the sandbox the folder is on the system's file system: it
    // goes when the process ends.
    if (!inSandbox)
        std::atexit([] {
            std::error_code ignored;
            std::filesystem::remove_all(home, ignored);
        });
    static int argc = 1;
    static char *argv[] = {program, nullptr};
    application = new QCoreApplication(argc, argv);
    CLI::Models::setNoteLength(std::chrono::milliseconds(0));
}

// The library the commands work on lasts across inputs, so that one input
// works on the packs and items another made; but a library that only grows
// makes every command slower (a new pack's name is checked against every
// pack, a pack's rows are read whole), so a fresh one, over a profile of its
// own, follows once the library holds more than 16 packs or 256 packs and
// items, or after 256 inputs; the last one's profile goes, and so do the
// files its commands wrote beside it. Those files are inputs too (an
// exported pack file run as a batch file runs every batch file imported into
// it as an item): kept for the whole run, they grew with every library into
// inputs of thousands of commands. In the sandbox each profile is a memory
// file system of its own, so that its files go at once when it is unmounted
// rather than one by one.
constexpr unsigned kInputsPerLibrary = 256;
constexpr std::size_t kPacksPerLibrary = 16;
constexpr std::size_t kEntriesPerLibrary = 256;
std::shared_ptr<Fuzz::MemoryStore> packStore;

bool libraryFull()
{
    const std::shared_ptr<Application::DataSource> &packs = facade->data.source.pack;
    return (packs && packs->catalogue().size() > kPacksPerLibrary) || packStore->size() > kEntriesPerLibrary;
}

void openLibrary()
{
    static unsigned opened = 0;
    static std::string profileFolder;
    // The settings that pin the instrument search to this machine, made
    // once in the file the program reads (named after the application) and
    // copied into every later profile.
    static std::string pinned;
    if (facade) {
        delete facade;
        facade = nullptr;
        std::error_code ignored;
        if (inSandbox && ::umount2(profileFolder.c_str(), MNT_DETACH) == 0)
            std::filesystem::remove(profileFolder, ignored);
        else
            std::filesystem::remove_all(profileFolder, ignored);
        std::vector<std::filesystem::path> written;
        for (const auto &entry : std::filesystem::directory_iterator(home, ignored))
            if (entry.path().filename() != "fuzz.batch")
                written.push_back(entry.path());
        for (const std::filesystem::path &path : written)
            std::filesystem::remove_all(path, ignored);
    }
    profileFolder = home + "/profile-" + std::to_string(opened++);
    const QString profile = QString::fromStdString(profileFolder);
    QDir().mkpath(profile);
    if (inSandbox)
        mountTmpfs(profileFolder.c_str());
    const QString settings = TestSupport::settingsFileOf(profile, QCoreApplication::applicationName());
    if (pinned.empty()) {
        TestSupport::keepLinkLocal(settings);
        const QString unpinned = TestSupport::unpinnedReason(profile, QCoreApplication::applicationName());
        if (!unpinned.isEmpty()) {
            std::fprintf(stderr, "fuzz_batch: %s\n", qPrintable(unpinned));
            std::exit(2);
        }
        std::ifstream in(settings.toStdString(), std::ios::binary);
        pinned.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    } else {
        std::ofstream(settings.toStdString(), std::ios::binary) << pinned;
    }
    Application::Environment environment;
    environment.profileLocation = profile;
    environment.temporaryLocation = QString::fromStdString(home);
    packStore = std::make_shared<Fuzz::MemoryStore>();
    Application::Facade::Stores stores;
    stores.packs = packStore;
    facade = new Application::Facade(environment, nullptr, stores);
    facade->initialize();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
#ifdef OMBREL_FUZZER
    setUp(*argc, *argv, true);
#else
    setUp(*argc, *argv, false);
#endif
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    static unsigned inputs = 0;
    if (!facade || ++inputs % kInputsPerLibrary == 0 || libraryFull())
        openLibrary();
    // The batch file, as the start-up opens one by its path.
    const std::string path = home + "/fuzz.batch";
    {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char *>(data), std::streamsize(size));
    }
    std::ostringstream output;
    const CLI::Dispatcher dispatcher(*facade, output, "Ombrel fuzz");
    std::ifstream file(path);
    // A file that is no text, or one already running, is refused whole, as
    // the start-up refuses it.
    try {
        dispatcher(file, path);
    } catch (const CLI::Commands::Failure &) {
    }
    return 0;
}
