// A pack file given the pack's bank-select LSB by the converter ("/n"), as
// every imported pack file is: its chunk walk, the voice and MIDI items
// rewritten, the rest copied, the result written aside and put in place.
// The first byte of an input is the LSB, the rest the pack file. Voices are
// of the voice library's test type, registered once.

#include "FuzzTarget.h"
#include "ScratchFile.h"

#include "vorcast/ConverterSupport.h"
#include "vorcast/MidiBytes.h"
#include "vorcast/Vorcast.h"

#include <cstdlib>
#include <vector>

namespace Fuzz {

namespace {

using namespace VorcastTest;

QByteArray padded(QByteArray bytes)
{
    while (bytes.size() % 4)
        bytes.append('\0');
    return bytes;
}

// Chunks as a pack file lays them out: each padded to 4 but the last of a
// list.
QByteArray chunks(const std::vector<std::pair<const char *, QByteArray>> &list, bool padLast)
{
    QByteArray out;
    for (std::size_t i = 0; i < list.size(); ++i) {
        const QByteArray one = chunk(list[i].first, list[i].second);
        out += (i + 1 < list.size() || padLast) ? padded(one) : one;
    }
    return out;
}

QByteArray blob(const char *title, const char *type, const QByteArray &body)
{
    return chunks({{"EUID", title}, {"ETIT", title}, {"EEXT", type}, {"FBIN", body}}, false);
}

QByteArray song(int lsb)
{
    return midiFile({bytes({0, 0xB0, 0, 63, 0, 0xB0, 0x20, lsb}) + endOfTrack()});
}

std::string seed(char lsb, const QByteArray &pack)
{
    return std::string(1, lsb) + pack.toStdString();
}

} // namespace

std::vector<Seed> seeds()
{
    const QByteArray wave = "RIFF\4\0\0\0WAVE";
    return {
        {"song-and-voice.ppf",
         seed(5, chunks({{"XPFH", QByteArray()},
                         {"EUID", "{pack}"},
                         {"ETIT", "Mine"},
                         {"BLOB", blob("Song", "mid", song(2))},
                         {"BLOB", blob("Voice", "uvf", testVoice({63, 2, 3}))}},
                        true))},
        {"kinds.ppf", seed(9, chunks({{"XPFH", QByteArray()},
                                      {"EUID", "{pack}"},
                                      {"BLOB", blob("Alien", "uvf", alienVoice({63, 2, 3}))},
                                      {"BLOB", blob("Cut", "mid", song(2).left(20))},
                                      {"BLOB", blob("Style", "sty", song(4))},
                                      {"BLOB", blob("{user}/1", "s", wave)},
                                      {"BLOB", blob("Wave", "APCp", wave + "x")},
                                      {"BLOB", QByteArray()}},
                                     false))},
        {"header-only.ppf", seed(0, chunks({{"XPFH", QByteArray()}}, false))},
    };
}

} // namespace Fuzz

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    Fuzz::quiet();
    // The result is written aside and synced before it takes its name: in
    // memory the sync costs nothing.
    if (!std::getenv("TMPDIR"))
        setenv("TMPDIR", "/dev/shm", 1);
    static VorcastTest::RegisteredTestType type;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    static Fuzz::MemoryFile file;
    if (size == 0 || !file.assign(data + 1, size - 1))
        return 0;
    const QString output = QString::fromStdString(Fuzz::scratchFolder() + "/out.ppf");
    QStringList warnings;
    Vorcast::run({QStringLiteral("/n"), QString::fromStdString(file.path()), output,
                  QString::number(data[0] & 0x7F)},
                 warnings);
    Fuzz::emptyScratchFolder();
    return 0;
}
