#include "SoundFontImporter.h"

#include "foundation/core/Log.h"
#include "importers/sf2_convert.h"
#include "importers/sf2_files.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QLoggingCategory>
#include <QtDebug>

#include <algorithm>
#include <array>
#include <charconv>
#include <functional>
#include <vector>

namespace Application {
namespace SoundFontImporter {

namespace {

constexpr int kImportOk = 0;
constexpr int kImportPartly = 2;
constexpr int kImportError = 10;

struct Renamed {
    QString voiceFile;
    QString presetName;
    bool drum;
    std::uint16_t bank, preset;
};

// A preset as the warnings name it.
QString presetLabel(const Renamed &r)
{
    return QStringLiteral("preset \"%1\" (bank %2, program %3)").arg(r.presetName).arg(r.bank).arg(r.preset);
}

// Program numbers of one conversion, one table per voice kind.
struct VoiceAllocator {
    std::uint8_t lsb = 0;
    std::array<bool, 128> normal{};
    std::array<bool, 128> drums{};
    std::vector<Renamed> renames;
    bool failed = false;

    void prepare(std::uint8_t bankLsb)
    {
        lsb = bankLsb;
        normal.fill(false);
        drums.fill(false);
        renames.clear();
        failed = false;
    }

    // The preset's own number when free, else the lowest free one; false
    // when the kind has none left (the preset is skipped).
    bool allocate(const QString &voiceFile, const QString &presetName, std::uint16_t preset, std::uint16_t bank,
                  bool drum, std::uint8_t &program, std::uint8_t &bankLsb)
    {
        std::array<bool, 128> &taken = drum ? drums : normal;
        if (preset > 127) {
            failed = true;
            return false;
        }
        int slot = preset;
        if (taken[slot]) {
            slot = -1;
            for (int i = 0; i < 128 && slot < 0; ++i)
                if (!taken[i])
                    slot = i;
            if (slot < 0) {
                failed = true;
                return false;
            }
        }
        taken[slot] = true;
        program = std::uint8_t(slot);
        bankLsb = lsb;
        renames.push_back({voiceFile, presetName, drum, bank, preset});
        return true;
    }

    // "voice<n>.uvf" becomes "<preset>.T010.uvf" (drums "T009"). Presets
    // whose cleaned names meet ("A/B" and "A:B" both read "A_B") take a
    // numbered name, "A_B 001", as the library numbers names that meet;
    // each is told to `warn`, with the preset that has the name.
    void renameVoices(const QString &folder, const QString &extension, Importers::sf2_Files &files,
                      const std::function<void(const QString &)> &warn) const
    {
        const auto path = [&folder](const QString &name) {
            return QFile::encodeName(folder + QLatin1Char('/') + name).toStdString();
        };
        const auto exists = [&](const QString &name) { return files.exists(path(name)); };
        QHash<QString, const Renamed *> named;  // by file name
        for (const Renamed &r : renames) {
            const QString from = QStringLiteral("%1.%2").arg(r.voiceFile, extension);
            const QString icon = r.drum ? QStringLiteral("T009") : QStringLiteral("T010");
            const QString wanted = QStringLiteral("%1.%2.%3").arg(r.presetName, icon, extension);
            QString to = wanted, numbered;
            for (int number = 1; exists(to) && number <= 999; ++number) {
                numbered = QStringLiteral("%1 %2").arg(r.presetName).arg(number, 3, 10, QLatin1Char('0'));
                to = QStringLiteral("%1.%2.%3").arg(numbered, icon, extension);
            }
            if (!exists(from) || exists(to) || !files.rename(path(from), path(to))) {
                qCritical().noquote() << QCoreApplication::translate("QObject", "could not rename :")
                                      << QStringLiteral("%1 -> %2").arg(from, to);
                continue;
            }
            named.insert(to, &r);
            if (numbered.isEmpty())
                continue;
            // The folder holds this conversion's files alone: the name is
            // one a preset of it took.
            const Renamed *first = named.value(wanted);
            warn(QStringLiteral("%1 is imported as \"%2\": %3 has its name")
                     .arg(presetLabel(r), numbered, first ? presetLabel(*first) : QStringLiteral("another preset")));
        }
    }
};

VoiceAllocator allocator;
bool busy = false;
IProgressSender *currentProgress = nullptr;
QElapsedTimer timer;

// The converter's steps as debug records, "SF2:log <step>\t<first>,<second>\t<ms>"
// (the milliseconds since the step before): one for each wave file of a
// bank. The record's tag is translated once per conversion, and the record
// is handed on as qDebug() hands on what it streams, without a stream of
// its own.
QString reportTag;

// A message of two arguments as QString::arg(first, second) makes it, its
// format read once: arg() puts both in place in one pass, whatever they
// hold, so the message is the pieces of the format around where they go.
// A format where they do not go once each, in order, is left to arg().
class TwoArguments {
public:
    explicit TwoArguments(const QString &format) : m_format(format)
    {
        // Private-use characters no message holds mark the places.
        const QChar first(0xE000), second(0xE001);
        if (format.contains(first) || format.contains(second))
            return;
        const QString laid = format.arg(QString(first), QString(second));
        const int a = laid.indexOf(first), b = laid.indexOf(second);
        if (a < 0 || b < a || laid.indexOf(first, a + 1) >= 0 || laid.indexOf(second, b + 1) >= 0)
            return;
        m_before = laid.left(a);
        m_between = laid.mid(a + 1, b - a - 1);
        m_after = laid.mid(b + 1);
        m_split = true;
    }
    QString arg(const QString &first, const QString &second) const
    {
        if (!m_split)
            return m_format.arg(first, second);
        QString made;
        made.reserve(m_before.size() + first.size() + m_between.size() + second.size() + m_after.size());
        made += m_before;
        made += first;
        made += m_between;
        made += second;
        made += m_after;
        return made;
    }

private:
    QString m_format, m_before, m_between, m_after;
    bool m_split = false;
};

// `bytes` (UTF-8) appended to `line`: ASCII as it stands, without a string
// of its own, as the converter's names are.
void appendText(QString &line, const std::string &bytes)
{
    if (std::all_of(bytes.begin(), bytes.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; }))
        line.append(QLatin1String(bytes.data(), int(bytes.size())));
    else
        line.append(QString::fromUtf8(bytes.data(), int(bytes.size())));
}

void report(const char *name, const std::string &first, const std::string &second)
{
    const qint64 ms = timer.isValid() ? timer.elapsed() : 0;
    timer.restart();
    if (!QLoggingCategory::defaultCategory() || !QLoggingCategory::defaultCategory()->isDebugEnabled())
        return;
    // A record the process log's handler would drop is not made.
    if (!Log::isQtMsgWritten(QtDebugMsg))
        return;
    const QLatin1String step(name);
    QString line;
    line.reserve(reportTag.size() + step.size() + first.size() + second.size() + 24);
    line += reportTag;
    line += QLatin1Char(' ');
    line += step;
    line += QLatin1Char('\t');
    appendText(line, first);
    line += QLatin1Char(',');
    appendText(line, second);
    line += QLatin1Char('\t');
    char digits[24];
    const char *const end = std::to_chars(digits, digits + sizeof digits, ms).ptr;
    line += QLatin1String(digits, int(end - digits));
    const QMessageLogContext context(QT_MESSAGELOG_FILE, QT_MESSAGELOG_LINE, QT_MESSAGELOG_FUNC, "default");
    qt_message_output(QtDebugMsg, context, line);
}

QString text(const std::string &bytes) { return QString::fromUtf8(bytes.data(), int(bytes.size())); }

struct BusyGuard {
    BusyGuard() { busy = true; }
    ~BusyGuard() { busy = false; }
};

// A loss of the conversion told: in the summary, and as a warning.
void tellLoss(Summary &summary, const QString &what)
{
    summary.losses << what;
    qWarning().noquote() << QStringLiteral("SoundFont %1").arg(what);
}

// The converter's steps recorded (see report()): the pack it makes, shown
// as the progress message too, and each wave file.
void reportSteps(Importers::sf2_Callbacks &callbacks)
{
    callbacks.bank = [](const std::string &bankName) {
        timer.start();
        report("onMakingPack", std::string(), bankName);
        currentProgress->setMessage(
            QCoreApplication::translate("QObject", "Processing pack (%1) ...").arg(text(bankName)));
    };
    callbacks.waveFile = [](const std::string &waveFile, const std::string &sampleName) {
        report("onMakingWaveFile", waveFile, sampleName);
        return 0;
    };
}

// What the converter tells of the voices, kept in the summary: a voice file
// given its program number (a preset skipped when its kind has none left),
// a preset skipped for another reason, a warning, the reason of a failure,
// and what each voice's conversion made of its zones.
void fillSummary(Importers::sf2_Callbacks &callbacks, Summary &summary)
{
    callbacks.voiceFile = [&summary](const std::string &voiceFile, const std::string &presetName, std::uint16_t preset,
                                     std::uint16_t bank, bool drum, std::uint8_t &program, std::uint8_t &bankLsb) {
        report("onMakingVoiceFile", voiceFile, presetName);
        if (allocator.allocate(text(voiceFile), text(presetName), preset, bank, drum, program, bankLsb))
            return 0;
        ++summary.skipped;
        tellLoss(summary, QStringLiteral("preset \"%1\" (bank %2, program %3) was skipped: no %4 "
                                         "program number is left")
                              .arg(text(presetName))
                              .arg(bank)
                              .arg(preset)
                              .arg(drum ? QStringLiteral("drum") : QStringLiteral("normal")));
        return -1;
    };
    callbacks.presetSkipped = [&summary](const std::string &why) {
        ++summary.skipped;
        tellLoss(summary, text(why));
    };
    callbacks.warning = [&summary](const std::string &what) { tellLoss(summary, text(what)); };
    callbacks.failure = [&summary](const std::string &reason) { summary.reason = text(reason); };
    callbacks.voiceResult = [&summary](const std::string &voiceFile, const std::string &presetName, int,
                                       std::uint32_t notConverted, std::uint32_t total, const std::string &why) {
        report("onCnvVoiceRslt", voiceFile, presetName);
        ++summary.voices;
        summary.totalZones += total;
        const std::uint32_t converted = total > notConverted ? total - notConverted : 0;
        summary.zones += converted;
        if (notConverted == 0)
            return;
        // Told here and not only in the converter's log, which goes with a
        // successful import.
        tellLoss(summary, QStringLiteral("preset \"%1\": %2/%3 zones converted (%4)")
                              .arg(text(presetName))
                              .arg(converted)
                              .arg(total)
                              .arg(text(why)));
    };
}

// The progress of a conversion, sample by sample: the message names the
// sample and its preset (the message translated once, the preset's name
// made text again only when the preset changes), and a cancel stops the
// conversion before the sample. The events waiting (a cancel among them)
// are seen every few milliseconds: a bank's thousands of samples each take
// a moment only.
class SampleProgress {
public:
    SampleProgress() : m_processing(QCoreApplication::translate("QObject", "Processing [%1 / %2]"))
    {
        m_sinceEvents.start();
    }

    // 1 when the conversion stops, else 0.
    int sample(const std::string &presetName, const std::string &sampleName)
    {
        constexpr qint64 kEventsEveryMs = 10;
        if (m_sinceEvents.elapsed() >= kEventsEveryMs) {
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
            m_sinceEvents.restart();
        }
        // Stopped: the sample is not announced, nor converted.
        if (currentProgress->isCancel())
            return 1;
        if (presetName != m_lastPreset || m_lastPresetText.isNull()) {
            m_lastPreset = presetName;
            m_lastPresetText = text(presetName);
        }
        currentProgress->setMessage(m_processing.arg(m_lastPresetText, text(sampleName)));
        return currentProgress->isCancel() ? 1 : 0;
    }

private:
    const TwoArguments m_processing;
    QElapsedTimer m_sinceEvents;
    std::string m_lastPreset;
    QString m_lastPresetText;
};

} // namespace

int convert(const QString &source, const QString &folder, const QString &logPath, std::uint8_t lsb,
            IProgressSender &progress, Summary *made, Importers::sf2_Files *files, bool libraryLayout)
{
    if (made)
        *made = Summary();
    if (busy)
        return kImportError;
    const BusyGuard guard;
    allocator.prepare(lsb);
    currentProgress = &progress;
    Summary summary;
    summary.source = source;
    // The caller's summary is filled however the conversion ends.
    struct Hand {
        const Summary &from;
        Summary *to;
        ~Hand()
        {
            if (to)
                *to = from;
        }
    } hand{summary, made};

    if (Importers::sf2_Init() == -1)
        return kImportError;
    reportTag = QCoreApplication::translate("QObject", "SF2:log");
    if (!QFileInfo(source).isFile() || !QFile(source).open(QIODevice::ReadOnly))
        return kImportError;

    Importers::sf2_Callbacks callbacks;
    reportSteps(callbacks);
    fillSummary(callbacks, summary);
    SampleProgress samples;
    callbacks.progress = [&samples](const std::string &presetName, const std::string &sampleName) {
        return samples.sample(presetName, sampleName);
    };
    const int result = Importers::sf2_Convert(QFile::encodeName(source).toStdString(),
                                              QFile::encodeName(folder).toStdString(),
                                              QFile::encodeName(logPath).toStdString(), "APCp", "uvf", callbacks,
                                              0, files, libraryLayout);
    allocator.renameVoices(folder, QStringLiteral("uvf"), files ? *files : Importers::sf2_DiskFiles(),
                           [&summary](const QString &what) { tellLoss(summary, what); });
    if (result == -1)
        return kImportError;
    return allocator.failed ? kImportPartly : kImportOk;
}

} // namespace SoundFontImporter
} // namespace Application
