// The converter program: normalising a large pack file (1,000 wave items,
// 256 MB) in process, and bank-select rewrites run through the driver.

#include "application/converter/UVxConverter.h"
#include "vorcast/Vorcast.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <sys/resource.h>

namespace {

QByteArray chunk(const char *id, const QByteArray &body, bool pad)
{
    QByteArray out(id, 4);
    const quint32 n = quint32(body.size());
    out.append(char(n >> 24)).append(char(n >> 16)).append(char(n >> 8)).append(char(n));
    out += body;
    while (pad && out.size() % 4)
        out.append('\0');
    return out;
}

// A pack file of `count` wave items of `size` bytes each, written in pieces.
bool writePack(const QString &path, int count, int size)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.write(chunk("XPFH", QByteArray(), true));
    file.write(chunk("ETIT", "Bench", true));
    QByteArray wave(size, '\0');
    for (int i = 0; i < size; ++i)
        wave[i] = char(i * 7);
    for (int i = 0; i < count; ++i) {
        const QByteArray name = "Wave" + QByteArray::number(i);
        const QByteArray body = chunk("EUID", name, true) + chunk("ETIT", name, true) + chunk("EEXT", "APCp", true) +
                                chunk("FBIN", wave, false);
        if (file.write(chunk("BLOB", body, true)) < 0)
            return false;
    }
    return file.flush();
}

long peakKilobytes()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

void BM_NormalizeLargePack(benchmark::State &state)
{
    QTemporaryDir dir;
    const QString in = dir.filePath("in.ppf");
    const int count = 1000;
    const int size = 256 * 1024;
    if (!writePack(in, count, size)) {
        state.SkipWithError("cannot write the pack file");
        return;
    }
    const qint64 bytes = QFile(in).size();
    const long before = peakKilobytes();
    for (auto _ : state) {
        QStringList warnings;
        const std::int32_t result = Vorcast::run({"/n", in, dir.filePath("out.ppf"), "005"}, warnings);
        if (result != 0)
            state.SkipWithError("normalising failed");
    }
    state.SetBytesProcessed(state.iterations() * bytes);
    state.counters["peak_rss_growth_MB"] = double(peakKilobytes() - before) / 1024.0;
}
BENCHMARK(BM_NormalizeLargePack)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

// A folder of 1,000 wave files (256 MB) packed by an order list.
void BM_PackFolderOfWaves(benchmark::State &state)
{
    QTemporaryDir folder;
    QTemporaryDir out;
    const int size = 256 * 1024;
    QByteArray wave(size, '\0');
    for (int i = 0; i < size; ++i)
        wave[i] = char(i * 13);
    QByteArray order;
    for (int i = 0; i < 1000; ++i) {
        const QString name = QStringLiteral("sample%1.APCp").arg(i, 10, 10, QLatin1Char('0'));
        QFile file(folder.filePath(name));
        if (!file.open(QIODevice::WriteOnly) || file.write(wave) != wave.size()) {
            state.SkipWithError("cannot write the waves");
            return;
        }
        order += name.toUtf8() + "\n";
    }
    const QString list = out.filePath("order.txt");
    {
        QFile file(list);
        if (!file.open(QIODevice::WriteOnly) || file.write(order) != order.size()) {
            state.SkipWithError("cannot write the order list");
            return;
        }
    }
    const long before = peakKilobytes();
    for (auto _ : state) {
        QStringList warnings;
        if (Vorcast::run({"/p", folder.path(), out.filePath("Bank.ppf"), "/order", list}, warnings) != 0)
            state.SkipWithError("packing failed");
    }
    state.SetBytesProcessed(state.iterations() * qint64(size) * 1000);
    state.counters["peak_rss_growth_MB"] = double(peakKilobytes() - before) / 1024.0;
}
BENCHMARK(BM_PackFolderOfWaves)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

// 100 LSB changes of one song, each a run of the converter program.
void BM_HundredLsbChangesThroughTheDriver(benchmark::State &state)
{
    QTemporaryDir dir;
    const QString song = dir.filePath("Song.mid");
    {
        QByteArray track;
        for (int i = 0; i < 200; ++i)
            track += QByteArray::fromHex("00b0003f00b0200200c010");
        track += QByteArray::fromHex("00ff2f00");
        QFile file(song);
        if (!file.open(QIODevice::WriteOnly) ||
            file.write(chunk("MThd", QByteArray::fromHex("0001000101e0"), false) + chunk("MTrk", track, false)) < 0) {
            state.SkipWithError("cannot write the song");
            return;
        }
    }
    const QString before = Application::UVxConverter::setProgram(QStringLiteral(VORCAST_EXECUTABLE));
    for (auto _ : state) {
        for (int i = 0; i < 100; ++i)
            if (!Application::UVxConverter::changeBankSelectLSB(song, QStringLiteral("mid"), std::uint8_t(i % 2 + 3)))
                state.SkipWithError("a change failed");
    }
    Application::UVxConverter::setProgram(before);
}
BENCHMARK(BM_HundredLsbChangesThroughTheDriver)->Unit(benchmark::kMillisecond)->Iterations(2)->UseRealTime();

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
