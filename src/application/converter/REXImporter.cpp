#include "REXImporter.h"

#include "application/facade/Facade.h"
#include "importers/rex_convert.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLibrary>
#include <QRegularExpression>
#include <QtDebug>

#include <algorithm>
#include <array>
#include <vector>

namespace Application {
namespace REXImporter {

namespace {

constexpr int kImportOk = 0;
constexpr int kImportPartly = 2;
constexpr int kImportTooManySlices = 9;
constexpr int kImportError = 10;

struct Renamed {
    QString voiceFile;
    QString newName;
    bool drum;
};

// The state of the import under way, reset by every conversion.
struct VoiceAllocator {
    QStringList contents;
    std::uint8_t lsb = 0;
    std::array<bool, 128> normal{};
    std::array<bool, 128> drums{};
    std::vector<Renamed> renames;
    bool overflow = false;
    IProgressSender *progress = nullptr;

    void reset(std::uint8_t bankLsb, IProgressSender *sender)
    {
        contents.clear();
        lsb = bankLsb;
        normal.fill(false);
        drums.fill(false);
        renames.clear();
        overflow = false;
        progress = sender;
    }

    // The wanted number when free, else the lowest free one.
    bool allocate(const QString &name, const QString &newName, std::uint16_t wanted, bool drum,
                  std::uint8_t &program, std::uint8_t &bankLsb)
    {
        std::array<bool, 128> &taken = drum ? drums : normal;
        if (wanted > 127) {
            overflow = true;
            return false;
        }
        int slot = wanted;
        if (taken[std::size_t(slot)]) {
            const auto free = std::find(taken.begin(), taken.end(), false);
            if (free == taken.end()) {
                overflow = true;
                return false;
            }
            slot = int(free - taken.begin());
        }
        taken[std::size_t(slot)] = true;
        program = std::uint8_t(slot);
        bankLsb = lsb;
        renames.push_back({name, newName, drum});
        contents << QStringLiteral("%1.%2").arg(name, QStringLiteral("uvf"));
        return true;
    }

    void renameVoices(const QString &folder) const
    {
        QDir dir(folder);
        for (const Renamed &r : renames) {
            const QString from = QStringLiteral("%1.%2").arg(r.voiceFile, QStringLiteral("uvf"));
            const QString to = withIcon(r.newName, QStringLiteral("uvf"), r.drum);
            if (!dir.exists(from) || dir.exists(to) || !dir.rename(from, to))
                qCritical().noquote() << QCoreApplication::translate("QObject", "could not rename :")
                                      << QStringLiteral("%1 -> %2").arg(from, to);
        }
    }
};

VoiceAllocator allocator;
bool busy = false;
QElapsedTimer timer;

struct BusyGuard {
    BusyGuard() { busy = true; }
    ~BusyGuard() { busy = false; }
};

QString text(const std::string &bytes) { return QFile::decodeName(QByteArray::fromStdString(bytes)); }

// Why the last conversion failed.
QString &lastRefusal()
{
    thread_local QString reason;
    return reason;
}

// The reason a failed conversion's log gives: the core ends it with the
// line that tells why (none for a conversion stopped or one that failed
// before the file was read).
QString refusalInLog(const QString &logPath)
{
    QFile log(logPath);
    if (!log.open(QIODevice::ReadOnly))
        return QString();
    QByteArray last;
    for (const QByteArray &line : log.readAll().split('\n'))
        if (!line.trimmed().isEmpty())
            last = line.trimmed();
    static const struct {
        const char *line;
        const char *reason;
    } kReasons[] = {
        {"The file could not be read.", "the REX file cannot be read"},
        {"The library could not decode the file.", "a damaged REX file: the REX library cannot decode it"},
        {"The loop is out of range.", "a damaged REX file: its loop is out of range"},
        {"A slice could not be rendered.", "a damaged REX file: a slice of it cannot be rendered"},
    };
    for (const auto &known : kReasons)
        if (last == known.line)
            return QString::fromLatin1(known.reason);
    return QString();
}

void report(const char *name, const QString &first, const QString &second)
{
    qDebug().noquote() << QCoreApplication::translate("QObject", "REX:log")
                       << QStringLiteral("%1\t%2,%3\t%4")
                              .arg(QLatin1String(name), first, second)
                              .arg(timer.isValid() ? timer.elapsed() : 0);
    timer.restart();
}

// The library named by the settings, loaded for one conversion.
class LoadedLibrary {
public:
    // False, with the reason, when REX files cannot be read here.
    bool load(Importers::rex_Library &table, QString &why)
    {
        QString path;
        if (Facade::exists())
            path = Facade::instance().custom<QString>(librarySettingKey(), QString());
        if (path.isEmpty()) {
            why = QStringLiteral("no REX library is set");
            return false;
        }
        library_.setFileName(path);
        if (!library_.load()) {
            why = library_.errorString();
            return false;
        }
        void *entries[8] = {};
        for (int i = 0; i < 8; ++i) {
            entries[i] = reinterpret_cast<void *>(library_.resolve(Importers::rex_EntryNames[i]));
            if (!entries[i]) {
                why = QStringLiteral("the REX library \"%1\" has no %2")
                          .arg(path, QLatin1String(Importers::rex_EntryNames[i]));
                return false;
            }
        }
        table.initializeDLL = reinterpret_cast<Importers::REXInitializeDLLProc>(entries[0]);
        table.create = reinterpret_cast<Importers::REXCreateProc>(entries[1]);
        table.setOutputSampleRate = reinterpret_cast<Importers::REXSetOutputSampleRateProc>(entries[2]);
        table.getInfo = reinterpret_cast<Importers::REXGetInfoProc>(entries[3]);
        table.getSliceInfo = reinterpret_cast<Importers::REXGetSliceInfoProc>(entries[4]);
        table.renderSlice = reinterpret_cast<Importers::REXRenderSliceProc>(entries[5]);
        table.deleteHandle = reinterpret_cast<Importers::REXDeleteProc>(entries[6]);
        table.uninitializeDLL = reinterpret_cast<Importers::REXUninitializeDLLProc>(entries[7]);
        return true;
    }
    ~LoadedLibrary()
    {
        if (library_.isLoaded())
            library_.unload();
    }

private:
    QLibrary library_;
};

struct Content {
    int pattern = 2;  // 0 drum kits, 1 normal voices, 2 neither
    int kind = 3;     // 0 voice, 1 style, 2 multi pad, 3 none
    QString base, extension;

    bool matches(const QString &marker, const QString &ext, int k, const QString &name)
    {
        const QRegularExpressionMatch m =
            QRegularExpression(QStringLiteral("^(.+)\\.(%1)$").arg(ext)).match(name);
        if (!m.hasMatch())
            return false;
        kind = k;
        extension = ext;
        base = m.captured(1);
        pattern = QRegularExpression(QStringLiteral("^(.+%1)$").arg(marker)).match(base).hasMatch() ? 1 : 0;
        return true;
    }
};

bool lessThan(const Content &a, const Content &b)
{
    if (a.pattern != b.pattern)
        return a.pattern < b.pattern;
    if (a.kind != b.kind)
        return a.kind < b.kind;
    return a.base.toLower() < b.base.toLower();
}

} // namespace

QString librarySettingKey() { return QStringLiteral("Importer/REX/Library"); }

QString withIcon(const QString &base, const QString &extension, bool drum)
{
    return QStringLiteral("%1.%2.%3").arg(base, drum ? QStringLiteral("T009") : QStringLiteral("T010"), extension);
}

QStringList orderList(const QStringList &contents, const QStringList &drumVoices)
{
    std::vector<Content> records;
    for (const QString &name : contents) {
        Content c;
        if (c.matches(QStringLiteral("-Normal-\\d+"), QStringLiteral("uvf"), 0, name))
            // Voices are grouped by the kind they were renamed with, so that
            // a loop named "...-Normal" lists its kits as written.
            c.pattern = drumVoices.contains(c.base) ? 0 : 1;
        else if (!c.matches(QStringLiteral("-Normal"), QStringLiteral("sty"), 1, name))
            c.matches(QStringLiteral("-Normal"), QStringLiteral("pad"), 2, name);
        records.push_back(c);
    }
    std::stable_sort(records.begin(), records.end(), lessThan);
    QStringList order;
    for (const Content &c : records) {
        const QString name = QStringLiteral("%1.%2").arg(c.base, c.extension);
        order << (c.kind == 0 ? withIcon(c.base, c.extension, c.pattern == 0) : name);
    }
    return order;
}

int convert(const QString &input, const QString &folder, const QString &logPath, std::uint8_t lsb,
            QStringList &order, IProgressSender &progress)
{
    lastRefusal().clear();
    if (busy)
        return kImportError;
    const BusyGuard guard;
    allocator.reset(lsb, &progress);
    Importers::rex_Init();

    LoadedLibrary loaded;
    Importers::rex_Library table;
    QString why;
    if (!loaded.load(table, why)) {
        lastRefusal() = QStringLiteral("REX files cannot be read here: %1").arg(why);
        qWarning().noquote() << lastRefusal();
    }

    Importers::rex_Callbacks callbacks;
    callbacks.voice = onMakingVoiceFile;
    callbacks.voiceResult = [](const std::string &name, const std::string &same, long long, std::uint16_t) {
        report("onCnvVoiceRslt", text(name), text(same));
        return 0LL;
    };
    callbacks.wave = [](const std::string &name, const std::string &same) {
        report("onMakingWaveFile", text(name), text(same));
        return 0LL;
    };
    callbacks.style = [](const std::string &name, const std::string &same) {
        report("onMakingStyleFile", text(name), text(same));
        allocator.contents << QStringLiteral("%1.sty").arg(text(name));
        return 0LL;
    };
    callbacks.multiPad = [](const std::string &name, const std::string &same) {
        report("onMakingMultiPadFile", text(name), text(same));
        allocator.contents << QStringLiteral("%1.pad").arg(text(name));
        return 0LL;
    };
    callbacks.progress = [](const std::string &name, const std::string &same) {
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        if (allocator.progress)
            allocator.progress->setMessage(
                QCoreApplication::translate("QObject", "Processing [%1 / %2]").arg(text(name), text(same)));
        return 0LL;
    };

    // A cancel ends the conversion before its next slice, voice, style or
    // pad.
    callbacks.stop = [] { return allocator.progress && allocator.progress->isCancel(); };

    const long long result = Importers::rex_Convert(
        table.complete() ? &table : nullptr, QFile::encodeName(input).toStdString(),
        QFile::encodeName(folder).toStdString(), QFile::encodeName(logPath).toStdString(), "APCp", "uvf", callbacks);
    allocator.renameVoices(folder);
    QStringList drumVoices;
    for (const Renamed &r : allocator.renames)
        if (r.drum)
            drumVoices << r.voiceFile;
    order = orderList(allocator.contents, drumVoices);
    allocator.progress = nullptr;

    const int imported = resultOf(result, allocator.overflow);
    if (imported == kImportError && lastRefusal().isEmpty() && !progress.isCancel())
        lastRefusal() = refusalInLog(logPath);
    return imported;
}

QString refusal() { return lastRefusal(); }

void resetAllocation(std::uint8_t lsb) { allocator.reset(lsb, nullptr); }

long long onMakingVoiceFile(const std::string &name, const std::string &newName, std::uint16_t wanted, char drum,
                            std::uint8_t &program, std::uint8_t &lsb)
{
    report("onMakingVoiceFile", text(name), text(newName));
    return allocator.allocate(text(name), text(newName), wanted, drum != 0, program, lsb) ? 0 : -1;
}

bool overflowed() { return allocator.overflow; }

int resultOf(long long coreResult, bool overflow)
{
    if (coreResult == -5)
        return kImportTooManySlices;
    if (coreResult >= -4 && coreResult <= -1)
        return kImportError;
    return overflow ? kImportPartly : kImportOk;
}

} // namespace REXImporter
} // namespace Application
