#pragma once
// The samples a SoundFont bank holds, read from its bytes as the standard
// lays them out, and whether the waves a library holds keep each one's
// frames: the walk the import tests make over a bank's own sample list to
// see that every sample is stored or named.

#include <QByteArray>
#include <QDirIterator>
#include <QFile>
#include <QHash>
#include <QString>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace ConsoleTest {

struct BankSample {
    QByteArray name;    // up to its first zero
    QByteArray frames;  // its frames, big-endian as a stored wave holds them
};

namespace Detail {

inline std::uint32_t le32At(const QByteArray &b, int at)
{
    const auto *p = reinterpret_cast<const unsigned char *>(b.constData() + at);
    return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 | std::uint32_t(p[3]) << 24;
}

inline std::uint32_t be32At(const QByteArray &b, int at)
{
    const auto *p = reinterpret_cast<const unsigned char *>(b.constData() + at);
    return std::uint32_t(p[0]) << 24 | std::uint32_t(p[1]) << 16 | std::uint32_t(p[2]) << 8 | std::uint32_t(p[3]);
}

// The first chunk of each identifier in [from, to) and in the lists inside:
// its body's offset and size.
inline void chunksOf(const QByteArray &b, int from, int to,
                     std::map<std::string, std::pair<int, int>> &out)
{
    while (from + 8 <= to) {
        const std::string id = b.mid(from, 4).toStdString();
        const int size = int(le32At(b, from + 4));
        if (size > to - from - 8)
            return;
        if (id == "RIFF" || id == "LIST")
            chunksOf(b, from + 12, from + 8 + size, out);
        else
            out.emplace(id, std::make_pair(from + 8, size));
        from += 8 + size + (size & 1);
    }
}

} // namespace Detail

// The bank's samples in the order of its sample headers (the closing one
// left out); empty when it holds no "smpl" or "shdr" chunk.
inline std::vector<BankSample> bankSamples(const QByteArray &bank)
{
    std::map<std::string, std::pair<int, int>> chunks;
    Detail::chunksOf(bank, 0, bank.size(), chunks);
    std::vector<BankSample> samples;
    if (chunks.count("smpl") == 0 || chunks.count("shdr") == 0)
        return samples;
    const auto smpl = chunks["smpl"];
    const auto shdr = chunks["shdr"];
    for (int at = shdr.first; at + 2 * 46 <= shdr.first + shdr.second; at += 46) {
        BankSample sample;
        sample.name = QByteArray(bank.constData() + at, 20).constData();
        const std::uint64_t start = Detail::le32At(bank, at + 20), end = Detail::le32At(bank, at + 24);
        if (start < end && 2 * end <= std::uint64_t(smpl.second)) {
            const QByteArray little = bank.mid(smpl.first + int(2 * start), int(2 * (end - start)));
            sample.frames.resize(little.size());
            for (int i = 0; i + 1 < little.size(); i += 2) {
                sample.frames[i] = little[i + 1];
                sample.frames[i + 1] = little[i];
            }
        }
        samples.push_back(sample);
    }
    return samples;
}

// The frames of a stored wave file (its "SSND" data); empty for any other
// file.
inline QByteArray waveFrames(const QByteArray &wave)
{
    if (!wave.startsWith("FORM"))
        return QByteArray();
    const int ssnd = wave.indexOf("SSND", 12);
    if (ssnd < 0 || ssnd + 16 > wave.size())
        return QByteArray();
    const int size = int(Detail::be32At(wave, ssnd + 4));
    const int offset = int(Detail::be32At(wave, ssnd + 8));
    if (size < 8 + offset || ssnd + 8 + size > wave.size())
        return QByteArray();
    return wave.mid(ssnd + 16 + offset, size - 8 - offset);
}

// The bits per sample a stored wave file declares (its "COMM" chunk); -1
// for none.
inline int waveBits(const QByteArray &wave)
{
    const int comm = wave.indexOf("COMM", 12);
    if (comm < 0 || comm + 16 > wave.size())
        return -1;
    return int(static_cast<unsigned char>(wave[comm + 14]) << 8 | static_cast<unsigned char>(wave[comm + 15]));
}

// The frames of every wave a library's folder holds, to tell which samples
// they keep: a wave holds a sample when its frames are the sample's, or a
// part of them (a wave cut from it by a zone's offsets).
class StoredWaves {
public:
    explicit StoredWaves(const QString &folder)
    {
        QDirIterator it(folder, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            QFile file(it.next());
            if (!file.open(QIODevice::ReadOnly))
                continue;
            add(file.readAll());
        }
    }
    StoredWaves() = default;

    void add(const QByteArray &wave)
    {
        const QByteArray frames = waveFrames(wave);
        if (frames.isEmpty())
            return;
        m_bits.push_back(waveBits(wave));
        m_frames.push_back(frames);
        if (frames.size() < kHead)
            m_short.push_back(frames);
        else
            m_byHead[frames.left(kHead)].push_back(m_frames.size() - 1);
    }

    // Whether a wave keeps the sample's frames, whole or cut.
    bool holds(const BankSample &sample) const
    {
        const QByteArray &f = sample.frames;
        for (const QByteArray &w : m_short)
            for (int at = 0; at + w.size() <= f.size(); at += 2)
                if (f.mid(at, w.size()) == w)
                    return true;
        for (int at = 0; at + kHead <= f.size(); at += 2) {
            const auto found = m_byHead.constFind(f.mid(at, kHead));
            if (found == m_byHead.constEnd())
                continue;
            for (std::size_t wave : *found) {
                const QByteArray &w = m_frames[wave];
                if (w.size() <= f.size() - at && f.mid(at, w.size()) == w)
                    return true;
            }
        }
        return false;
    }

    std::size_t size() const { return m_frames.size(); }
    // The bits per sample of each wave, in the order they were added.
    const std::vector<int> &bits() const { return m_bits; }

private:
    static constexpr int kHead = 8;  // four frames
    std::vector<QByteArray> m_frames;
    std::vector<int> m_bits;
    std::vector<QByteArray> m_short;  // waves of fewer frames than a head
    QHash<QByteArray, std::vector<std::size_t>> m_byHead;
};

} // namespace ConsoleTest
