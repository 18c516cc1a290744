// A pack filled item by item through the pack model's commands: 10, 50 and
// 128 new voices in a fresh pack; 25, 100 and 400 WAV files imported one
// ImportItem each; a pack file of ten voices appended to packs of 10 and 128
// voices and kits. What counts is the processor time per item (the
// process's, so that the store's writers count): a cost that grows with the
// pack shows as a ratio above one between the largest case of a family and
// its smallest.
//
// The small cases take a few milliseconds, less than the swings of a busy
// machine, so each sample of a case fills as many fresh packs as it takes to
// add about as many items as the family's largest case, and the cases take
// turns within each round (in the opposite order every other round), so that
// a change of the machine's load reaches every case alike. The summary gives
// per case the median and the spread of its samples, and the ratios of the
// medians and of the bests; its first lines name the processors the run may
// use, the load average before and after, and the file system of the library
// (TMPDIR chooses its folder, as for every temporary folder).
//
// Usage: bench_PackGrowthBench [--rounds=N] [--family=voices|waves|append]...

#include "foundation/core/ContentTraits.h"
#include "foundation/core/Progress.h"
#include "application/bank-map/BankMap.h"
#include "application/converter/UVxConverter.h"
#include "application/pack/DataModelPack.h"
#include "application/target/InstallTarget.h"
#include "application/voice/VoiceKeywords.h"
#include "foundation/core/VoiceContentReader.h"
#include "database/DataSource.h"
#include "database/LocalStorage.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <sched.h>
#include <sys/vfs.h>

namespace {

using namespace Application;
using Command = DataModelPack::Command;

double processSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// A 0.1 s tone: 16-bit mono PCM at 44.1 kHz.
std::string waveFile()
{
    const std::uint32_t frames = 4410;
    std::string data;
    for (std::uint32_t i = 0; i < frames; ++i) {
        const auto sample = static_cast<std::int16_t>((i % 100) * 300 - 15000);
        data.push_back(static_cast<char>(sample & 0xff));
        data.push_back(static_cast<char>((sample >> 8) & 0xff));
    }
    const auto u32 = [](std::uint32_t v) {
        return std::string{static_cast<char>(v & 0xff), static_cast<char>((v >> 8) & 0xff),
                           static_cast<char>((v >> 16) & 0xff), static_cast<char>((v >> 24) & 0xff)};
    };
    const auto u16 = [](std::uint16_t v) {
        return std::string{static_cast<char>(v & 0xff), static_cast<char>((v >> 8) & 0xff)};
    };
    return "RIFF" + u32(static_cast<std::uint32_t>(36 + data.size())) + "WAVEfmt " + u32(16) + u16(1) + u16(1) +
           u32(44100) + u32(88200) + u16(2) + u16(16) + "data" + u32(static_cast<std::uint32_t>(data.size())) + data;
}

// A library on disk with a pack model over it; each case makes fresh packs.
struct Library {
    Library()
    {
        VsfFacade::startUp();
        UVxConverter::setProgram(QStringLiteral(VORCAST_EXECUTABLE));
        ContentTraits::setVoiceContentReader(std::make_shared<ContentTraits::VsfVoiceContentReader>());
        packs = std::make_shared<Database::PacksStorage>(dir.path().toStdString() + "/packs");
        waves = std::make_unique<Database::WavesStorage>(dir.path().toStdString() + "/waves");
        source = std::make_unique<DataSource>(packs);
        source->open();
        target = std::make_unique<InstallTarget>(*waves, *source, *waves);
        model = std::make_unique<DataModelPack>(*target, *waves);
        const std::string wave = waveFile();
        for (int i = 0; i < 400; ++i) {
            const std::string path = dir.path().toStdString() + "/tone" + std::to_string(i) + ".wav";
            std::ofstream(path, std::ios::binary) << wave;
            wavePaths.push_back(QString::fromStdString(path));
        }
    }

    // A new pack of LSB 3, opened in the model; the pack opened before goes,
    // so that the library stays as small at every sample.
    void openFreshPack()
    {
        const std::string title = "Pack " + std::to_string(++serial);
        const auto pack = source->insert("", Database::Tag(title, "", "", ""));
        source->commit();
        source->cache();
        Pack::BankMap map;
        map.open(source.get(), bankMapName()).setLsb(pack->key(), 3);
        model->command<Command::Open>()(std::make_pair(source.get(), pack->key()));
        if (!openKey.empty()) {
            source->erase(openKey);
            source->commit();
        }
        openKey = pack->key();
    }

    bool createVoice()
    {
        auto &create = model->command<Command::CreateVoice>();
        create(QString());
        return create.result();
    }

    bool createDrum()
    {
        auto &create = model->command<Command::CreateDrum>();
        create(std::make_pair(QString(), 79));
        return create.result();
    }

    bool importItem(const QString &path)
    {
        auto &import = model->command<Command::ImportItem>();
        import({0, path, false});
        return Command::ImportItem::succeeded(import.result());
    }

    // A pack file of ten new voices, written once.
    QString tenVoicePackFile()
    {
        if (!tenVoices.isEmpty())
            return tenVoices;
        openFreshPack();
        DataModelPack::SelectionType selection;
        selection.model = model.get();
        for (int i = 0; i < 10; ++i) {
            createVoice();
            selection.rows.push_back(static_cast<std::uint64_t>(i));
        }
        const QString path = dir.filePath(QStringLiteral("ten.ppf"));
        auto &exporter = model->command<Command::ExportPack>();
        exporter({selection, path});
        if (Command::ExportPack::succeeded(exporter.result()))
            tenVoices = path;
        return tenVoices;
    }

    // Where the library lives: its file system's kind.
    std::string fileSystem() const
    {
        struct statfs status {};
        if (statfs(dir.path().toLocal8Bit().constData(), &status) != 0)
            return "unknown";
        switch (static_cast<unsigned long>(status.f_type)) {
        case 0xEF53UL:
            return "ext4";
        case 0x01021994UL:
            return "tmpfs";
        case 0x58465342UL:
            return "xfs";
        case 0x9123683EUL:
            return "btrfs";
        default: {
            char text[32];
            std::snprintf(text, sizeof text, "0x%lx", static_cast<unsigned long>(status.f_type));
            return text;
        }
        }
    }

    QTemporaryDir dir;
    std::shared_ptr<Database::PacksStorage> packs;
    std::unique_ptr<Database::WavesStorage> waves;
    std::unique_ptr<DataSource> source;
    std::unique_ptr<InstallTarget> target;
    std::unique_ptr<DataModelPack> model;
    std::vector<QString> wavePaths;
    QString tenVoices;
    int serial = 0;
    std::string openKey;
};


Library &library()
{
    static Library one;
    return one;
}

void quiet(QtMsgType, const QMessageLogContext &, const QString &) {}

// One family of cases: a sample of a case adds `size` items to each of
// `packs` fresh packs and answers the processor time the timed part took
// and the items it timed; 0 items when one was not added.
struct Sample {
    double seconds = 0.0;
    int items = 0;
};

struct Case {
    int size = 0;
    int packs = 1;
    std::vector<double> perItem; // seconds per item, one per sample
};

struct Family {
    std::string name;
    std::function<Sample(Library &, int size)> fill; // one fresh pack
    std::vector<Case> cases;
};

// As many packs as make about `items` items of `size` each.
int packsFor(int size, int items) { return std::max(1, (items + size / 2) / size); }

Sample addEach(Library &lib, int count, const std::function<bool(Library &, int)> &add)
{
    lib.openFreshPack();
    const double start = processSeconds();
    int added = 0;
    while (added < count && add(lib, added))
        ++added;
    const double seconds = processSeconds() - start;
    return added < count ? Sample() : Sample{seconds, count};
}

Family voices()
{
    Family family{"create voices", [](Library &lib, int size) {
                      return addEach(lib, size, [](Library &l, int) { return l.createVoice(); });
                  }, {}};
    for (const int size : {10, 50, 128})
        family.cases.push_back({size, packsFor(size, 128), {}});
    return family;
}

Family waves()
{
    Family family{"import waves", [](Library &lib, int size) {
                      return addEach(lib, size, [](Library &l, int n) {
                          return l.importItem(l.wavePaths[static_cast<std::size_t>(n)]);
                      });
                  }, {}};
    for (const int size : {25, 100, 400})
        family.cases.push_back({size, packsFor(size, 400), {}});
    return family;
}

// Per item of the pack file: what the pack already holds (normal voices and
// kits in turn, so that the ten normal voices still find free programs)
// is made before the clock starts.
Family append()
{
    Family family{"append ten voices", [](Library &lib, int present) {
                      const QString file = lib.tenVoicePackFile();
                      if (file.isEmpty())
                          return Sample();
                      lib.openFreshPack();
                      for (int i = 0; i < present; ++i)
                          if (!(i % 2 == 0 ? lib.createVoice() : lib.createDrum()))
                              return Sample();
                      const double start = processSeconds();
                      if (!lib.importItem(file))
                          return Sample();
                      return Sample{processSeconds() - start, 10};
                  }, {}};
    // The same number of appends for both: the filling is not timed.
    for (const int present : {10, 128})
        family.cases.push_back({present, 4, {}});
    return family;
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n == 0 ? 0.0 : n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2.0;
}

std::string loadAverage()
{
    std::ifstream in("/proc/loadavg");
    std::string one, five, fifteen;
    in >> one >> five >> fifteen;
    return in ? one + " " + five + " " + fifteen : std::string("unknown");
}

int allowedProcessors()
{
    cpu_set_t set;
    CPU_ZERO(&set);
    return sched_getaffinity(0, sizeof set, &set) == 0 ? CPU_COUNT(&set) : 0;
}

// Runs one sample of the case; false when an item was not added.
bool runSample(Library &lib, const Family &family, Case &one)
{
    double seconds = 0.0;
    int items = 0;
    for (int p = 0; p < one.packs; ++p) {
        const Sample sample = family.fill(lib, one.size);
        if (sample.items == 0)
            return false;
        seconds += sample.seconds;
        items += sample.items;
    }
    one.perItem.push_back(seconds / items);
    return true;
}

void printFamily(const Family &family)
{
    std::printf("  %s\n", family.name.c_str());
    for (const Case &one : family.cases) {
        const auto [low, high] = std::minmax_element(one.perItem.begin(), one.perItem.end());
        std::printf("    %4d items (%2d packs a sample): median %6.3f ms, best %6.3f, worst %6.3f\n", one.size,
                    one.packs, median(one.perItem) * 1e3, *low * 1e3, *high * 1e3);
    }
    const Case &smallest = family.cases.front();
    const Case &largest = family.cases.back();
    const double best = *std::min_element(largest.perItem.begin(), largest.perItem.end()) /
                        *std::min_element(smallest.perItem.begin(), smallest.perItem.end());
    std::printf("    %d against %d: ratio of medians %.2f, of bests %.2f\n", largest.size, smallest.size,
                median(largest.perItem) / median(smallest.perItem), best);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    qInstallMessageHandler(&quiet);
    int rounds = 5;
    std::vector<Family> families;
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        if (argument.rfind("--rounds=", 0) == 0) {
            rounds = std::max(1, std::atoi(argument.c_str() + 9));
        } else if (argument == "--family=voices") {
            families.push_back(voices());
        } else if (argument == "--family=waves") {
            families.push_back(waves());
        } else if (argument == "--family=append") {
            families.push_back(append());
        } else {
            std::fprintf(stderr, "usage: %s [--rounds=N] [--family=voices|waves|append]...\n", argv[0]);
            return 2;
        }
    }
    if (families.empty())
        families = {voices(), waves(), append()};

    Library &lib = library();
    const std::string loadBefore = loadAverage();
    std::printf("processors allowed: %d; library on %s; load average before: %s; %d rounds\n",
                allowedProcessors(), lib.fileSystem().c_str(), loadBefore.c_str(), rounds);
    std::fflush(stdout);
    for (int round = 0; round < rounds; ++round) {
        // Every other round the other way round, so that no case always
        // follows the same one.
        std::vector<std::pair<Family *, Case *>> order;
        for (Family &family : families)
            for (Case &one : family.cases)
                order.emplace_back(&family, &one);
        if (round % 2 == 1)
            std::reverse(order.begin(), order.end());
        for (auto &[family, one] : order) {
            if (!runSample(lib, *family, *one)) {
                std::printf("failed: %s, %d items: an item was not added\n", family->name.c_str(), one->size);
                return 1;
            }
        }
    }
    std::printf("processor time per item, %d samples a case; load average after: %s\n", rounds,
                loadAverage().c_str());
    for (const Family &family : families)
        printFamily(family);
    return 0;
}
