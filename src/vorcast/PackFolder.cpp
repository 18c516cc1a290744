#include "vorcast/PackFolder.h"

#include "foundation/io/FileSystem.h"
#include "foundation/io/PackEntry.h"
#include "application/voice/VsfIterators.h"
#include "importers/sf2_workers.h"
#include "vorcast/Scratch.h"
#include "vsf/voice-base/vsf_smpl.h"
#include "vsf/voice-base/vsf_vcedata.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <map>
#include <set>
#include <string>
#include <vector>

namespace Vorcast {
namespace PackFolder {

namespace {

constexpr qint64 kHeader = 8;
constexpr qint64 kCopyBlock = 1 << 20;

qint64 aligned(qint64 at)
{
    return (at + 3) & ~qint64(3);
}

bool isPlainName(const QString &name)
{
    return !name.isEmpty() && name != QLatin1String(".") && name != QLatin1String("..") &&
           !name.contains(QLatin1Char('/')) && !name.contains(QChar(0));
}

// One item to write: its entry texts and the file its bytes come from.
struct Item {
    QByteArray key;
    QByteArray title;
    QByteArray type;
    QByteArray icon;
    QString path;
    qint64 size = 0;
};

QByteArray header(const char *id, qint64 length)
{
    QByteArray out(id, 4);
    out.append(char(length >> 24)).append(char(length >> 16)).append(char(length >> 8)).append(char(length));
    return out;
}

QByteArray entry(const char *id, const QByteArray &text, bool pad)
{
    QByteArray out = header(id, text.size()) + text;
    while (pad && out.size() % 4)
        out.append('\0');
    return out;
}

Item describe(const QString &folder, const QString &name, const QByteArray &forcedType)
{
    Database::Tag tag;
    // A pack file keeps no dates: the name alone gives the item's tag.
    Application::IO::fromFileName(tag, Application::IO::FileSystem::toPath(QDir(folder).filePath(name)));
    Item item;
    item.key = name.toUtf8();
    item.title = QByteArray::fromStdString(tag.title);
    item.type = forcedType.isEmpty() ? QByteArray::fromStdString(tag.type) : forcedType;
    if (tag.icon.size() == 4)
        item.icon = QByteArray::fromStdString(tag.icon);
    item.path = QDir(folder).filePath(name);
    item.size = QFileInfo(item.path).size();
    return item;
}

// What one name of the list gives: its item and, for a voice file, the
// waves the voice names, in its order, up to the first one that is missing.
struct Described {
    Item item;
    bool voice = false;
    bool read = false;  // the file holds a voice
    std::vector<QString> waves;
    QString missingWave;  // null when none is
};

// Runs on the reading threads: every Qt object here is its own (a QDir
// keeps caches that one thread at a time may fill).
Described describeName(const QString &folder, const QString &name, const VoiceReader &readVoice)
{
    const QDir dir(folder);
    Described d;
    d.item = describe(folder, name, QByteArray());
    d.voice = QFileInfo(name).suffix().compare(QLatin1String("uvf"), Qt::CaseInsensitive) == 0;
    if (!d.voice)
        return d;
    QFile file(dir.filePath(name));
    std::unique_ptr<VSF::VOICEDATA> voice;
    if (file.open(QIODevice::ReadOnly))
        voice = readVoice(file.readAll());
    if (!voice)
        return d;
    d.read = true;
    // A voice's samples share their waves: each wave is looked for once.
    std::set<std::string> found;
    Application::VsfFacade::ForEachSample(*voice, [&](std::uint32_t, std::uint32_t, std::uint32_t,
                                                      VSF::UVF_SAMPLE &sample) {
        if (sample.waveFile.empty() || !d.missingWave.isNull())
            return;
        const QString wave = QString::fromStdString(sample.waveFile);
        if (found.count(sample.waveFile) == 0) {
            if (!isPlainName(wave) || !QFileInfo(dir.filePath(wave)).isFile()) {
                d.missingWave = wave;
                return;
            }
            found.insert(sample.waveFile);
        }
        d.waves.push_back(wave);
    });
    return d;
}

// The entries and the FBIN header of an item; its bytes follow.
QByteArray blobHead(const Item &item, qint64 &blobLength)
{
    QByteArray head = entry("EUID", item.key, true);
    if (!item.title.isEmpty()) {
        head += entry("ETIT", item.title, true);
        if (!item.type.isEmpty())
            head += entry("EEXT", item.type, true);
        if (!item.icon.isEmpty())
            head += entry("EICO", item.icon, true);
    }
    blobLength = head.size() + kHeader + item.size;
    return header("BLOB", blobLength) + head + header("FBIN", item.size);
}

bool copyFile(const QString &path, qint64 size, QFileDevice &out)
{
    QFile in(path);
    if (!in.open(QIODevice::ReadOnly))
        return false;
    qint64 left = size;
    while (left > 0) {
        const QByteArray block = in.read(std::min(left, kCopyBlock));
        if (block.isEmpty() || out.write(block) != block.size())
            return false;
        left -= block.size();
    }
    return true;
}

bool pad(QFileDevice &out)
{
    const qint64 gap = aligned(out.pos()) - out.pos();
    return gap == 0 || out.write(QByteArray(int(gap), '\0')) == gap;
}

} // namespace

std::int32_t pack(const QString &folder, const QString &output, const QString *orderList,
                  const VoiceReader &readVoice, QStringList &warnings, Scratch::Durability durability)
{
    const QDir dir(folder);
    if (!QFileInfo(folder).isDir()) {
        warnings << QStringLiteral("\"%1\" is not a folder").arg(folder);
        return -2;
    }
    const QStringList files = dir.entryList(QDir::Files | QDir::Hidden, QDir::NoSort);

    QStringList names;
    if (orderList) {
        QFile list(*orderList);
        if (!list.open(QIODevice::ReadOnly)) {
            warnings << QStringLiteral("cannot read the order list \"%1\"").arg(*orderList);
            return -2;
        }
        for (QString line : QString::fromUtf8(list.readAll()).split(QLatin1Char('\n'))) {
            if (line.endsWith(QLatin1Char('\r')))
                line.chop(1);
            if (line.isEmpty())
                continue;
            if (!isPlainName(line)) {
                warnings << QStringLiteral("\"%1\" of the order list is not a file name").arg(line);
                return -2;
            }
            QString found = files.contains(line) ? line : QString();
            if (found.isEmpty()) {
                QStringList matches;
                for (const QString &file : files)
                    if (file.compare(line, Qt::CaseInsensitive) == 0)
                        matches << file;
                if (matches.size() == 1)
                    found = matches.front();
            }
            if (found.isEmpty()) {
                warnings << QStringLiteral("\"%1\" of the order list is missing").arg(line);
                return -2;
            }
            names << found;
        }
    } else {
        std::map<QByteArray, QString> voices;
        for (const QString &file : files)
            if (file.endsWith(QLatin1String(".uvf")))
                voices.emplace(QFile::encodeName(file), file);
        for (const auto &voice : voices)
            names << voice.second;
    }

    // Each name is described, and each voice read, on a few threads; what
    // they found is then taken in the list's order, as one thread would
    // have met it.
    const unsigned threads = Importers::sf2_WorkerCount();
    std::vector<Described> found(std::size_t(names.size()));
    Importers::sf2_Workers reading(found.size(), threads, [&](std::size_t i) {
        found[i] = describeName(folder, names.at(int(i)), readVoice);
    });
    std::vector<Item> items;
    std::map<QByteArray, QString> waves;
    for (std::size_t i = 0; i < found.size(); ++i) {
        reading.wait(i);
        Described &d = found[i];
        const QString &name = names.at(int(i));
        items.push_back(std::move(d.item));
        if (!d.voice)
            continue;
        if (!d.read) {
            warnings << QStringLiteral("\"%1\" holds no voice").arg(name);
            return -2;
        }
        for (const QString &wave : d.waves)
            waves.emplace(QFile::encodeName(wave), wave);
        if (!d.missingWave.isNull()) {
            warnings << QStringLiteral("the wave \"%1\" of \"%2\" is missing").arg(d.missingWave, name);
            return -2;
        }
    }
    std::vector<QString> waveNames;
    for (const auto &wave : waves)
        waveNames.push_back(wave.second);
    const std::size_t voiceItems = items.size();
    items.resize(voiceItems + waveNames.size());
    Importers::sf2_ForEach(waveNames.size(), threads, [&](std::size_t i) {
        items[voiceItems + i] = describe(folder, waveNames[i], "APCp");
    });

    const QByteArray title = QFileInfo(output).completeBaseName().toUtf8();
    const bool written = Scratch::writeOver(output, [&](QFileDevice &out) {
        if (out.write(header("XPFH", 0)) != kHeader || (!title.isEmpty() && out.write(entry("ETIT", title, false)) < 0))
            return false;
        for (const Item &item : items) {
            qint64 length = 0;
            const QByteArray head = blobHead(item, length);
            if (length > 0xFFFFFFFFll || !pad(out) || out.write(head) != head.size() ||
                !copyFile(item.path, item.size, out))
                return false;
        }
        // Every chunk is followed by its padding, the last one too.
        return pad(out);
    }, durability);
    if (!written) {
        warnings << QStringLiteral("cannot write \"%1\"").arg(output);
        return -2;
    }
    return 0;
}

} // namespace PackFolder
} // namespace Vorcast
