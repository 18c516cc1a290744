#include "vorcast/Vorcast.h"

#include "foundation/io/AsStreamBuf.h"
#include "foundation/io/FileSystem.h"
#include "foundation/io/WriteFailure.h"
#include "application/converter/UVxConverter.h"
#include "application/pack-file/FolderPack.h"
#include "application/voice/VsfFacade.h"
#include "vorcast/MidiFile.h"
#include "vorcast/PackFolder.h"
#include "vorcast/PackNormalizer.h"
#include "vorcast/Scratch.h"
#include "vsf/voice-base/vsf_info.h"
#include "vsf/voice-base/vsf_vcedata.h"
#include "vsf/voice-base/vsf_voice_type_registry.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <memory>
#include <optional>
#include <sstream>

namespace Vorcast {

namespace {

using Application::IO::FileSystem;

constexpr int kHighestDataByte = 127;

// One to three decimal digits, no sign, no blank, at most `highest`.
std::optional<std::uint8_t> parseNumber(const QString &text, int highest = kHighestDataByte)
{
    static const QRegularExpression digits(QStringLiteral("\\A[0-9]{1,3}\\z"));
    if (!digits.match(text).hasMatch())
        return std::nullopt;
    const int value = text.toInt();
    if (value > highest)
        return std::nullopt;
    return std::uint8_t(value);
}

// What a file of an extension holds for the rewrites (the driver's table).
using Kind = Application::UVxConverter::EditedKind;
using Application::UVxConverter::editedKindOf;

bool readAll(const QString &path, QByteArray &bytes, QStringList &warnings)
{
    QFile file(path);
    if (!QFileInfo(path).isFile() || !file.open(QIODevice::ReadOnly)) {
        warnings << QStringLiteral("cannot read \"%1\"").arg(path);
        return false;
    }
    bytes = file.readAll();
    if (file.error() != QFile::NoError) {
        warnings << QStringLiteral("cannot read \"%1\"").arg(path);
        return false;
    }
    return true;
}

// The voice held in the bytes, read as the program reads voices; null when
// the bytes hold none. Called from several threads at once by the packing:
// the voice library keeps no state of its own across reads (its message
// sink and per-read syntax state are per thread or locked).
std::unique_ptr<VSF::VOICEDATA> readVoice(const QByteArray &bytes)
{
    return Application::PackFile::FolderPack::readVoice(bytes);
}

// A voice of a type this program does not know is read as the bare voice:
// written back, it would lose every element of its own type.
bool isWritable(const VSF::VOICEDATA &voice)
{
    return VSF::VOICE_TYPE_REGISTRY::Find(voice) != nullptr;
}

bool writeVoice(VSF::VOICEDATA &voice, QByteArray &bytes)
{
    std::string text;
    try {
        text = voice.Text();
    } catch (...) {
        return false;
    }
    bytes = QByteArray(text.data(), int(text.size()));
    return !bytes.isEmpty();
}

bool sameFile(const QString &a, const QString &b)
{
    const QFileInfo left(a);
    const QFileInfo right(b);
    if (left.exists() && right.exists())
        return left.canonicalFilePath() == right.canonicalFilePath();
    return left.absoluteFilePath() == right.absoluteFilePath();
}

// A change to one file: how the bytes are changed and where they go.
using Change = std::function<std::int32_t(QByteArray &bytes, QStringList &warnings)>;

std::int32_t rewrite(const QString &source, const QString &destination, const Change &change,
                     QStringList &warnings, const Application::IO::FileSystem::ReplaceObserver &observer)
{
    QByteArray bytes;
    if (!readAll(source, bytes, warnings))
        return Result_Failed;
    const std::int32_t result = change(bytes, warnings);
    if (result != Result_Done)
        return result;
    if (!Scratch::writeOver(destination, bytes, observer)) {
        warnings << QStringLiteral("cannot write \"%1\"").arg(destination);
        return Result_Failed;
    }
    return Result_Done;
}

std::int32_t midiOutcome(MidiFile::Outcome outcome, const QString &path, QStringList &warnings)
{
    switch (outcome) {
    case MidiFile::Outcome::Changed:
        return Result_Done;
    case MidiFile::Outcome::Unchanged:
        return Result_Unchanged;
    case MidiFile::Outcome::NotMidi:
        warnings << QStringLiteral("\"%1\" is not a Standard MIDI File; left as it is").arg(path);
        return Result_Unchanged;
    case MidiFile::Outcome::Damaged:
        break;
    }
    warnings << QStringLiteral("\"%1\" is damaged; left as it is").arg(path);
    return Result_Failed;
}

std::int32_t untouched(const QString &extension, Kind kind, QStringList &warnings)
{
    if (kind == Kind::Opaque)
        warnings << QStringLiteral("files of the kind \"%1\" hold nothing to change here; left as they are")
                        .arg(extension);
    return Result_Unchanged;
}

// What to do with a voice: change its information; answers whether it did.
using VoiceEdit = std::function<bool(VSF::UVF_INFORMATION &information)>;

std::int32_t editVoice(QByteArray &bytes, const QString &path, const VoiceEdit &edit, QStringList &warnings)
{
    std::unique_ptr<VSF::VOICEDATA> voice = readVoice(bytes);
    if (!voice) {
        warnings << QStringLiteral("\"%1\" holds no voice").arg(path);
        return Result_Failed;
    }
    if (!voice->HasInformation()) {
        warnings << QStringLiteral("the voice \"%1\" has no information").arg(path);
        return Result_Failed;
    }
    if (!edit(voice->Information()))
        return Result_Unchanged;
    if (!isWritable(*voice)) {
        warnings << QStringLiteral("the voice \"%1\" is of a type this program cannot write; left as it is")
                        .arg(path);
        return Result_Failed;
    }
    if (!writeVoice(*voice, bytes)) {
        warnings << QStringLiteral("the voice \"%1\" cannot be written").arg(path);
        return Result_Failed;
    }
    return Result_Done;
}

// The user-bank LSB rule: only voices of MSB 62 or 63 take a pack's LSB.
bool assignLsb(VSF::UVF_INFORMATION &information, std::uint8_t lsb)
{
    if (information.voiceMsb != 62 && information.voiceMsb != 63)
        return false;
    if (information.voiceLsb == lsb)
        return false;
    information.voiceLsb = lsb;
    return true;
}

std::int32_t changeLsb(const QString &lsbText, const QString &extension, const QString &source,
                       const QString &destination, bool copy, QStringList &warnings,
                       const Application::IO::FileSystem::ReplaceObserver &observer)
{
    const std::optional<std::uint8_t> lsb = parseNumber(lsbText);
    if (!lsb) {
        warnings << QStringLiteral("\"%1\" is no bank-select LSB (0 to 127)").arg(lsbText);
        return Result_Failed;
    }
    if (copy && sameFile(source, destination)) {
        warnings << QStringLiteral("a copy cannot be written onto its source \"%1\"").arg(source);
        return Result_Failed;
    }
    const Kind kind = editedKindOf(extension);
    if (kind != Kind::Voice && kind != Kind::Midi) {
        if (!QFileInfo(source).isFile()) {
            warnings << QStringLiteral("cannot read \"%1\"").arg(source);
            return Result_Failed;
        }
        return untouched(extension, kind, warnings);
    }
    return rewrite(source, destination,
                   [&](QByteArray &bytes, QStringList &out) {
                       if (kind == Kind::Voice)
                           return editVoice(bytes, source,
                                            [&](VSF::UVF_INFORMATION &info) { return assignLsb(info, *lsb); },
                                            out);
                       return midiOutcome(MidiFile::setUserBankLsb(bytes, *lsb), source, out);
                   },
                   warnings, observer);
}

std::int32_t changeProgram(const QString &pcText, const QString &path, QStringList &warnings,
                           const Application::IO::FileSystem::ReplaceObserver &observer)
{
    const std::optional<std::uint8_t> pc = parseNumber(pcText);
    if (!pc) {
        warnings << QStringLiteral("\"%1\" is no program-change number (0 to 127)").arg(pcText);
        return Result_Failed;
    }
    return rewrite(path, path,
                   [&](QByteArray &bytes, QStringList &out) {
                       return editVoice(bytes, path,
                                        [&](VSF::UVF_INFORMATION &info) {
                                            if (info.voicePcNum == *pc)
                                                return false;
                                            info.voicePcNum = *pc;
                                            return true;
                                        },
                                        out);
                   },
                   warnings, observer);
}

// The mapping file: one "a,b->c,d" a line (old MSB, old program, new MSB,
// new program), each number 0 to 127; an MSB never changes.
bool readMapping(const QString &path, std::vector<MidiFile::Move> &moves, QStringList &warnings)
{
    QByteArray bytes;
    if (!readAll(path, bytes, warnings))
        return false;
    static const QRegularExpression line(
        QStringLiteral("\\A([0-9]{1,3}),([0-9]{1,3})->([0-9]{1,3}),([0-9]{1,3})\\z"));
    const QList<QByteArray> lines = bytes.split('\n');
    for (int i = 0; i < lines.size(); ++i) {
        QString text = QString::fromUtf8(lines[i]);
        if (text.endsWith(QLatin1Char('\r')))
            text.chop(1);
        if (text.isEmpty() && i == lines.size() - 1)
            break;
        const QRegularExpressionMatch match = line.match(text);
        std::optional<std::uint8_t> values[4];
        bool good = match.hasMatch();
        for (int field = 0; good && field < 4; ++field) {
            values[field] = parseNumber(match.captured(field + 1));
            good = values[field].has_value();
        }
        if (!good) {
            warnings << QStringLiteral("line %1 of the mapping \"%2\" is malformed").arg(i + 1).arg(path);
            return false;
        }
        if (*values[0] != *values[2]) {
            warnings << QStringLiteral("line %1 of the mapping \"%2\" changes the bank-select MSB").arg(i + 1).arg(path);
            return false;
        }
        moves.push_back({{*values[0], *values[1]}, {*values[2], *values[3]}});
    }
    return true;
}

std::int32_t changeMapping(const QString &lsbText, const QString &table, const QString &extension,
                           const QString &path, QStringList &warnings,
                           const Application::IO::FileSystem::ReplaceObserver &observer)
{
    const std::optional<std::uint8_t> lsb = parseNumber(lsbText);
    if (!lsb) {
        warnings << QStringLiteral("\"%1\" is no bank-select LSB (0 to 127)").arg(lsbText);
        return Result_Failed;
    }
    std::vector<MidiFile::Move> moves;
    if (!readMapping(table, moves, warnings))
        return Result_Failed;
    const Kind kind = editedKindOf(extension);
    if (kind != Kind::Voice && kind != Kind::Midi) {
        if (!QFileInfo(path).isFile()) {
            warnings << QStringLiteral("cannot read \"%1\"").arg(path);
            return Result_Failed;
        }
        return untouched(extension, kind, warnings);
    }
    return rewrite(path, path,
                   [&](QByteArray &bytes, QStringList &out) {
                       if (kind == Kind::Midi)
                           return midiOutcome(MidiFile::moveProgramChanges(bytes, *lsb, moves), path, out);
                       return editVoice(bytes, path,
                                        [&](VSF::UVF_INFORMATION &info) {
                                            if (info.voiceLsb != *lsb)
                                                return false;
                                            for (const MidiFile::Move &move : moves) {
                                                if (info.voiceMsb != move.first.first ||
                                                    info.voicePcNum != move.first.second)
                                                    continue;
                                                if (info.voicePcNum == move.second.second)
                                                    return false;
                                                info.voicePcNum = move.second.second;
                                                return true;
                                            }
                                            return false;
                                        },
                                        out);
                   },
                   warnings, observer);
}

// Reads the voice for a question; null (with a warning) when there is no
// voice or no information.
std::unique_ptr<VSF::VOICEDATA> voiceFor(const QString &path, QStringList &warnings)
{
    QByteArray bytes;
    if (!readAll(path, bytes, warnings))
        return nullptr;
    std::unique_ptr<VSF::VOICEDATA> voice = readVoice(bytes);
    if (!voice) {
        warnings << QStringLiteral("\"%1\" holds no voice").arg(path);
        return nullptr;
    }
    if (!voice->HasInformation()) {
        warnings << QStringLiteral("the voice \"%1\" has no information").arg(path);
        return nullptr;
    }
    return voice;
}

std::int32_t voiceType(const QString &path, QStringList &warnings)
{
    const std::unique_ptr<VSF::VOICEDATA> voice = voiceFor(path, warnings);
    if (!voice)
        return Result_Failed;
    std::int32_t type = voice->GetData().voiceType;
    if (type < 0 || type >= VoiceType_Unknown)
        type = VoiceType_Unknown;
    return type | (voice->Information().createdOnKt ? kCreatedOnKtBit : 0);
}

std::int32_t voiceNumber(const QString &path, QStringList &warnings)
{
    const std::unique_ptr<VSF::VOICEDATA> voice = voiceFor(path, warnings);
    if (!voice)
        return Result_Failed;
    const VSF::UVF_INFORMATION &info = voice->Information();
    return (std::int32_t(info.voiceMsb & 0x7F) << 16) | (std::int32_t(info.voiceLsb & 0x7F) << 8) |
           std::int32_t(info.voicePcNum & 0x7F);
}

// "/n": the items of a pack file take the LSB by their kinds' rules. An
// item that cannot take it (damaged, or a voice of a type this program
// cannot write) keeps its bytes, with a warning.
std::int32_t normalizePack(const QString &input, const QString &output, const QString &lsbText,
                           QStringList &warnings)
{
    const std::optional<std::uint8_t> lsb = parseNumber(lsbText);
    if (!lsb) {
        warnings << QStringLiteral("\"%1\" is no bank-select LSB (0 to 127)").arg(lsbText);
        return Result_Failed;
    }
    PackNormalizer::ItemRule rule;
    rule.reads = [](const QByteArray &extension) {
        return Application::UVxConverter::rewritesNumbersIn(QString::fromUtf8(extension));
    };
    rule.change = [&](const QByteArray &extension, QByteArray &bytes, QStringList &out) {
        const QString type = QString::fromUtf8(extension);
        switch (editedKindOf(type)) {
        case Kind::Voice:
            return editVoice(bytes, QStringLiteral("item of type \"%1\"").arg(type),
                             [&](VSF::UVF_INFORMATION &info) { return assignLsb(info, *lsb); }, out) == Result_Done;
        case Kind::Midi:
            return midiOutcome(MidiFile::setUserBankLsb(bytes, *lsb), QStringLiteral("item of type \"%1\"").arg(type),
                               out) == Result_Done;
        default:
            return false;
        }
    };
    return PackNormalizer::normalize(input, output, rule, warnings);
}

std::int32_t refuse(const QString &what, QStringList &warnings)
{
    warnings << QStringLiteral("%1 files cannot be read here").arg(what);
    return Result_Failed;
}

// "/qvx in out lsb /log path": the log gets the reason too.
std::int32_t refuseWithLog(const QString &what, const QString &logPath, QStringList &warnings,
                           const Application::IO::FileSystem::ReplaceObserver &observer)
{
    const std::int32_t result = refuse(what, warnings);
    if (!Scratch::writeOver(logPath, (warnings.last() + QLatin1Char('\n')).toUtf8(), observer))
        warnings << QStringLiteral("cannot write \"%1\"").arg(logPath);
    return result;
}

std::int32_t usage(const QStringList &arguments, QStringList &warnings)
{
    warnings << QStringLiteral("not a command line of this program: %1").arg(arguments.join(QLatin1Char(' ')));
    return Result_Failed;
}

std::int32_t runCommand(const QStringList &a, QStringList &warnings,
                        const Application::IO::FileSystem::ReplaceObserver &observer)
{
    const int n = a.size();
    const QString first = n ? a[0] : QString();
    auto is = [&](int at, const char *word) { return at < n && a[at] == QLatin1String(word); };

    if ((first == QLatin1String("/vt") || first == QLatin1String("/mlp")) && n == 2)
        return first == QLatin1String("/vt") ? voiceType(a[1], warnings) : voiceNumber(a[1], warnings);
    if (first == QLatin1String("/modify-pc") && n == 3)
        return changeProgram(a[1], a[2], warnings, observer);
    if (first == QLatin1String("/modify") && is(1, "CVLSB")) {
        if (n == 6 && is(3, "/e"))
            return changeLsb(a[2], a[4], a[5], a[5], false, warnings, observer);
        if (n == 5)
            return changeLsb(a[2], QFileInfo(a[3]).suffix(), a[3], a[4], true, warnings, observer);
    }
    if (first == QLatin1String("/modify") && is(1, "Mapping") && n == 9 && is(2, "/lsb") &&
        is(4, "/msbPcnTable") && is(6, "/e"))
        return changeMapping(a[3], a[5], a[7], a[8], warnings, observer);
    if (first == QLatin1String("/n") && n == 4)
        return normalizePack(a[1], a[2], a[3], warnings);
    if (first == QLatin1String("/p") && (n == 3 || (n == 4 && is(3, "/nosync"))))
        return PackFolder::pack(a[1], a[2], nullptr, readVoice, warnings,
                                n == 4 ? Scratch::Durability::Unsynced : Scratch::Durability::Synced);
    if (first == QLatin1String("/p") && (n == 5 || (n == 6 && is(5, "/nosync"))) && is(3, "/order"))
        return PackFolder::pack(a[1], a[2], &a[4], readVoice, warnings,
                                n == 6 ? Scratch::Durability::Unsynced : Scratch::Durability::Synced);
    if (first == QLatin1String("/qvx") && n == 6 && is(4, "/log"))
        return refuseWithLog(QStringLiteral("Expansion-pack"), a[5], warnings, observer);
    if (first == QLatin1String("/iwpe") && n == 6)
        return refuse(QStringLiteral("Foreign voice"), warnings);
    if (first == QLatin1String("/cpe") && n == 5)
        return refuse(QStringLiteral("Foreign voice"), warnings);
    return usage(a, warnings);
}

} // namespace

std::int32_t run(const QStringList &arguments, QStringList &warnings, int *error,
                 const Application::IO::FileSystem::ReplaceObserver &observer)
{
    // The disk errors of this run's writes are its own.
    const Application::IO::WriteFailure::Watch watch;
    const std::int32_t result = runCommand(arguments, warnings, observer);
    if (error)
        *error = result == Result_Failed ? watch.error() : 0;
    return result;
}

QString resultLine(std::int32_t result, int error)
{
    if (error != 0)
        return QStringLiteral("result=%1 error=%2").arg(result).arg(error);
    return QStringLiteral("result=%1").arg(result);
}

void installTerminationCleanup()
{
    Scratch::installTerminationCleanup();
}

} // namespace Vorcast
