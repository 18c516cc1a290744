#include "Agent.h"

#include "application/facade/Facade.h"
#include "application/root/DataModelRoot.h"
#include "database/DataSource.h"
#include "application/target/InstallTarget.h"
#include "application/target/Proxy.h"
#include "PreferencesRegistry.h"
#include "model-specs/ContentFileName.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDebug>
#include <QDir>

#include <utility>
#include <vector>

namespace {

using Application::Facade;

// Remembered editing state, one copy for the process.
int currentContentsIndex = -1;
Agent::ContentsType contentsType = Agent::Other;
Instrument::ModelSpec::DrumKitElementCount drumKitElementCount = Instrument::ModelSpec::DrumKitElementCount::Keys79;
// Stored inverted: the contents count as modified while this is false.
bool temporary_isModifiedContents = false;

QString tr(const char *text) { return QCoreApplication::translate("QObject", text); }

unsigned int customNumber(const char *key, unsigned int defaultValue)
{
    if (!Facade::exists())
        return defaultValue;
    return Facade::instance().custom<unsigned int>(QString::fromLatin1(key), defaultValue);
}

QString customText(const char *key, const QString &defaultValue)
{
    if (!Facade::exists())
        return defaultValue;
    return Facade::instance().custom<QString>(QString::fromLatin1(key), defaultValue);
}

QRegExp expression(const char *key, const QString &defaultValue)
{
    return QRegExp(customText(key, defaultValue), Qt::CaseSensitive, QRegExp::RegExp);
}

QString programData()
{
    return Facade::exists() ? Facade::instance().environment.preInstalledDataPath : QString();
}

// The first of "template with %1 = 001, 002, ... limit" that no name equals
// (letter case ignored); empty when all are taken.
QString createNumberedName(const QStringList &names, const std::function<QString()> &templateText,
                           unsigned int limit)
{
    for (unsigned int i = 1; i <= limit && limit > 0; ++i) {
        QString candidate = templateText();
        candidate.replace(QStringLiteral("%1"), QStringLiteral("%1").arg(i, 3, 10, QLatin1Char('0')));
        if (!names.contains(candidate, Qt::CaseInsensitive))
            return candidate;
    }
    return QString();
}

Agent::ContentsSelectedStatus statusOf(std::size_t n, std::size_t s)
{
    if (n == 0 || s == 0)
        return Agent::NotSelected;
    return s < n ? Agent::PartlySelected : Agent::AllSelected;
}

Application::DataModelRoot *root()
{
    return Facade::exists() ? Facade::instance().data.model.root.get() : nullptr;
}

Application::DataModelPack *packModel()
{
    return Facade::exists() ? Facade::instance().data.model.pack.get() : nullptr;
}

Application::InstallTarget *target()
{
    return Facade::exists() ? Facade::instance().data.target.get() : nullptr;
}

// The row of the library that the pack model has open, or -1.
long currentPackRow()
{
    const Application::DataModelPack *pack = packModel();
    const Application::DataModelRoot *library = root();
    if (!pack || !library || !pack->pack())
        return -1;
    const Database::KeyType key = pack->pack()->key();
    for (std::size_t row = 0; row < library->size(); ++row)
        if (library->query(row).key == key)
            return static_cast<long>(row);
    return -1;
}

quint32 figure(Application::InstallTarget::DisplayItem::Type item)
{
    const Application::InstallTarget *current = target();
    return current ? static_cast<quint32>(current->parameter(item).value()) : 0;
}

unsigned long figureCeilK(Application::InstallTarget::DisplayItem::Type item)
{
    return static_cast<unsigned long>((static_cast<std::uint64_t>(figure(item)) + 1023) >> 10);
}

QString currentModelName()
{
    const Application::InstallTarget *current = target();
    return current ? current->parameter(Application::InstallTarget::DisplayItem::TargetName).text() : QString();
}

bool validPackRow(int row)
{
    const Application::DataModelPack *pack = packModel();
    return pack && row >= 0 && static_cast<std::size_t>(row) < pack->size();
}

const Application::DataModelPack::Item &packItem(int row)
{
    static const Application::DataModelPack::Item empty;
    return validPackRow(row) ? packModel()->query(static_cast<std::size_t>(row)) : empty;
}

QString filterText(const char *key, const char *label, const char *patterns)
{
    return customText(key, tr(label) + QStringLiteral(" (") + QString::fromLatin1(patterns) + QLatin1Char(')'));
}

struct FilterEntry {
    const char *key;
    QString label;
};

const std::vector<FilterEntry> &contentFilters()
{
    static const std::vector<FilterEntry> table = [] {
        const auto make = [](const char *key, const char *label, const char *patterns) {
            return FilterEntry{key, tr(label) + QStringLiteral(" (") + QString::fromLatin1(patterns) +
                                        QLatin1Char(')')};
        };
        return std::vector<FilterEntry>{
            make("Specification/RegularExpression/ImportContentsExtensionFilterAll", "All Contents",
                 "*.ppf *.uvi *.sf2 *.rcy *.rex *.rx2 *.uvn *.uvd *.sty *.st2 *.sst *.pcs *.pst *.prs *.bcs *.fps "
                 "*.aus *.mid *.wav *.mp3 *.pad *.env *.rgt *.kzd *.tsv *.txt *.hmb *.hmd"),
            make("Specification/RegularExpression/ImportContentsExtensionFilterPack", "Pack",
                 "*.ppf *.uvi *.sf2 *.rcy *.rex *.rx2"),
            make("Specification/RegularExpression/ImportContentsExtensionFilterVoice", "Voice", "*.uvn *.uvd"),
            make("Specification/RegularExpression/ImportContentsExtensionFilterStyle", "Style",
                 "*.sty *.st2 *.sst *.pcs *.pst *.prs *.bcs *.fps"),
            make("Specification/RegularExpression/ImportContentsExtensionFilterAudioStyle", "Audio Style", "*.aus"),
            make("Specification/RegularExpression/ImportContentsExtensionFilterSong", "Song", "*.mid"),
            make("Specification/RegularExpression/ImportContentsExtensionFilterAudio", "Audio", "*.wav *.mp3"),
            make("Specification/RegularExpression/ImportContentsExtensionFilterMultiPad", "Multi Pad", "*.pad"),
            make("Specification/RegularExpression/ImportContentsExtensionFilterEnsembleVoice", "Ensemble Voice",
                 "*.env"),
            make("Specification/RegularExpression/ImportContentsExtensionFilterRegistration", "Registration",
                 "*.rgt"),
            make("Specification/RegularExpression/ImportContentsExtensionFilterTunequest", "Tune Quest", "*.kzd"),
            make("Specification/RegularExpression/ImportContentsExtensionFilterPlaylist", "Playlist", "*.tsv"),
            make("Specification/RegularExpression/ImportContentsExtensionFilterText", "Text", "*.txt"),
            make("Specification/RegularExpression/ImportContentsExtensionFilterHarmoloop", "Harmo Loop",
                 "*.hmb *.hmd"),
        };
    }();
    return table;
}

// The first character anything but U+0001..U+001F, every further one anything
// but ?*:"<>|/ (at least two characters in all).
const QString &namePattern()
{
    static const QString pattern = QStringLiteral("[^") + QChar(0x01) + QLatin1Char('-') + QChar(0x1F) +
                                   QStringLiteral("][^\\?*:\"<>|/]+");
    return pattern;
}

} // namespace

Agent::Scope::Scope(const QString &name) : m_name(name)
{
    QMessageLogger("Form/Library/Agent", __LINE__, Q_FUNC_INFO).debug().noquote() << ">- in:" + m_name;
}

Agent::Scope::~Scope()
{
    QMessageLogger("Form/Library/Agent", __LINE__, Q_FUNC_INFO).debug().noquote() << "-< out:" + m_name;
}

const QString &Agent::modelName_CORVIK5()
{
    static const QString name = QStringLiteral("CORVIK5");
    return name;
}

const QString &Agent::modelName_Arvena()
{
    static const QString name = QStringLiteral("Arvena");
    return name;
}

QString Agent::noteString(int note)
{
    static const char *const names[] = {"C", "C#", "D", "Eb", "E", "F", "F#", "G", "Ab", "A", "Bb", "B"};
    if (note < 0 || note > 127)
        return QString();
    return QString::fromLatin1(names[note % 12]) + QString::number(note / 12 - 2);
}

int Agent::doubleClickInterval() { return QApplication::doubleClickInterval(); }
int Agent::startDragDistance() { return QApplication::startDragDistance(); }

const QString &Agent::packInstallDataName()
{
    static const QString text = QStringLiteral("PackInstallData");
    return text;
}
const QString &Agent::mimeTypeUrls()
{
    static const QString text = QStringLiteral("text/uri-list");
    return text;
}
const QString &Agent::mimeTypeInnerContents()
{
    static const QString text = QStringLiteral("application/x-woq-dndcontentsdata");
    return text;
}
const QString &Agent::mimeTypeInnerProgramChange()
{
    static const QString text = QStringLiteral("application/x-woq-dndprogramchangedata");
    return text;
}
const QString &Agent::mimeTypeInnerBankSelectLSB()
{
    static const QString text = QStringLiteral("application/x-woq-dndbankselectdata");
    return text;
}

void Agent::exit(ExitReason reason)
{
    if (reason == SwitchProfile)
        QCoreApplication::exit(static_cast<int>(SwitchProfile));
}

unsigned int Agent::getInstallablePackCount() { return customNumber("Specification/MaximumRegistered/Pack", 128); }
unsigned int Agent::getInstallableContentsCount()
{
    return customNumber("Specification/MaximumRegistered/Contents", 500);
}
unsigned int Agent::getInstallableNormalVoiceContentsCount()
{
    return customNumber("Specification/MaximumRegistered/NormalVoiceContents", 128);
}
unsigned int Agent::getInstallableDrumVoiceContentsCount()
{
    return customNumber("Specification/MaximumRegistered/DrumVoiceContents", 128);
}
unsigned int Agent::getPackNameMaximumLength() { return customNumber("Specification/MaximumLength/PackName", 50); }
unsigned int Agent::getContentsNameMaximumLength()
{
    return customNumber("Specification/MaximumLength/ContentsName", 50);
}
unsigned int Agent::getMidiOutputSignalTimeout()
{
    return customNumber("Specification/DeviceSetting/MIDIOutputSignalTimeout", 200);
}
unsigned int Agent::getMidiInputSignalTimeout()
{
    return customNumber("Specification/DeviceSetting/MIDIInputSignalTimeout", 200);
}

QString Agent::createPackName(const QStringList &names)
{
    return createNumberedName(
        names, [] { return customText("Specification/DefaultName/Pack", tr("Pack %1")); }, getInstallablePackCount());
}

QString Agent::createNormalVoiceName(const QStringList &names)
{
    return createNumberedName(
        names, [] { return customText("Specification/DefaultName/NormalVoice", tr("Normal Voice %1")); },
        getInstallableNormalVoiceContentsCount());
}

QString Agent::createDrumVoiceName(const QStringList &names)
{
    return createNumberedName(
        names, [] { return customText("Specification/DefaultName/DrumVoice", tr("Drum Voice %1")); },
        getInstallableDrumVoiceContentsCount());
}

QString Agent::createCustomVoiceName(const QStringList &names, const QString &base)
{
    return createNumberedName(
        names, [&] { return base + QStringLiteral(" %1"); }, getInstallableDrumVoiceContentsCount());
}

QRegExp Agent::getPackNameRegularExpression()
{
    return expression("Specification/RegularExpression/PackName", namePattern());
}
QRegExp Agent::getContentsNameRegularExpression()
{
    return expression("Specification/RegularExpression/ContentsName", namePattern());
}

#define OMBREL_EXTENSIONS(function, name, defaultText)                                                                \
    QRegExp Agent::function()                                                                                          \
    {                                                                                                                  \
        return expression("Specification/RegularExpression/ContentsFileExtensions/" name,                              \
                          QStringLiteral(defaultText));                                                                \
    }

OMBREL_EXTENSIONS(getContentsFileExtensionsRegularExpressionUniversalVoice, "UniversalVoice", "(uvf)")
OMBREL_EXTENSIONS(getContentsFileExtensionsRegularExpressionLibVocaforgeNormalVoice, "LibVocaforgeNormalVoice",
                  "(cvn)|(cwn)")
OMBREL_EXTENSIONS(getContentsFileExtensionsRegularExpressionLibVocaforgeDrumVoice, "LibVocaforgeDrumVoice",
                  "(cvd)|(cwd)")
OMBREL_EXTENSIONS(getContentsFileExtensionsRegularExpressionExpVocaforgeNormalVoice, "ExpVocaforgeNormalVoice",
                  "(uvn)")
OMBREL_EXTENSIONS(getContentsFileExtensionsRegularExpressionExpVocaforgeDrumVoice, "ExpVocaforgeDrumVoice", "(uvd)")
OMBREL_EXTENSIONS(getContentsFileExtensionsRegularExpressionExpVoiceOtherVoice, "ExpVocaforgeOtherVoice",
                  "(vv1)|(cv1)|(vv0)|(cv0)")
OMBREL_EXTENSIONS(getContentsFileExtensionsRegularExpressionOtherVoice, "OtherVoice",
                  "(vce)|(org)|(drm)|(sfx)|(dkw)|(pjx)|(tqv)|(gsn)|(gsd)|(pof)|(bzq)|(hbq)|(tqd)|(tqf)|(xar)|(xa2)")
OMBREL_EXTENSIONS(getContentsFileExtensionsRegularExpressionStyle, "Style",
                  "(sty)|(st2)|(sst)|(pcs)|(pst)|(prs)|(bcs)|(fps)")
OMBREL_EXTENSIONS(getContentsFileExtensionsRegularExpressionAudioStyle, "AudioStyle", "(aus)")
OMBREL_EXTENSIONS(getContentsFileExtensionsRegularExpressionSong, "Song", "(mid)")
OMBREL_EXTENSIONS(getContentsFileExtensionsRegularExpressionAudioSong, "AudioSong", "(wav)|(mp3)")
OMBREL_EXTENSIONS(getContentsFileExtensionsRegularExpressionMultiPad, "MultiPad", "(pad)")
OMBREL_EXTENSIONS(getContentsFileExtensionsRegularExpressionEnsembleVoice, "EnsembleVoice", "(env)")
OMBREL_EXTENSIONS(getContentsFileExtensionsRegularExpressionRegistration, "Registration", "(rgt)")
OMBREL_EXTENSIONS(getContentsFileExtensionsRegularExpressionTunequest, "Tunequest", "(kzd)")
OMBREL_EXTENSIONS(getContentsFileExtensionsRegularExpressionPlaylist, "Playlist", "(tsv)")
OMBREL_EXTENSIONS(getContentsFileExtensionsRegularExpressionText, "Text", "(txt)")
OMBREL_EXTENSIONS(getContentsFileExtensionsRegularExpressionHarmoloop, "Harmoloop", "(hmb)|(hmd)")
OMBREL_EXTENSIONS(getContentsFileExtensionsRegularExpressionSystem, "System", "(ssu)|(msu)|(eff)|(bmp)|(pll)")
OMBREL_EXTENSIONS(getContentsFileExtensionsRegularExpressionPack, "Pack", "(ppf)|(uvi)|(sf2)|(rcy)|(rex)|(rx2)")
OMBREL_EXTENSIONS(getContentsFileExtensionsRegularExpressionInstallationPack, "InstallationPack",
                  "(ppi)|(pqi)|(qvx)|(cqx)|(qv2)")

#undef OMBREL_EXTENSIONS

QRegExp Agent::getContentsFileExtensionsRegularExpression()
{
    const QRegExp parts[] = {
        getContentsFileExtensionsRegularExpressionStyle(),
        getContentsFileExtensionsRegularExpressionAudioStyle(),
        getContentsFileExtensionsRegularExpressionSong(),
        getContentsFileExtensionsRegularExpressionAudioSong(),
        getContentsFileExtensionsRegularExpressionMultiPad(),
        getContentsFileExtensionsRegularExpressionEnsembleVoice(),
        getContentsFileExtensionsRegularExpressionRegistration(),
        getContentsFileExtensionsRegularExpressionTunequest(),
        getContentsFileExtensionsRegularExpressionPlaylist(),
        getContentsFileExtensionsRegularExpressionText(),
        getContentsFileExtensionsRegularExpressionHarmoloop(),
        getContentsFileExtensionsRegularExpressionExpVocaforgeNormalVoice(),
        getContentsFileExtensionsRegularExpressionExpVocaforgeDrumVoice(),
        getContentsFileExtensionsRegularExpressionPack(),
    };
    QStringList patterns;
    for (const QRegExp &part : parts)
        patterns << part.pattern();
    return QRegExp(patterns.join(QLatin1Char('|')), Qt::CaseSensitive, QRegExp::RegExp);
}

QRegExp Agent::getUserWavesFileExtensionsRegularExpression()
{
    return expression("Specification/RegularExpression/UserWavesFileExtensions",
                      QStringLiteral("(wav)|(aif)|(aiff)"));
}

QString Agent::getInstrumentInfoExtensionFilter()
{
    return filterText("Specification/RegularExpression/InstrumentInfoExtensionFilter", "Instrument Info", "*.n27");
}

QString Agent::getImportPackExtensionFilter()
{
    return filterText("Specification/RegularExpression/ImportPackExtensionFilter", "Pack/Library/SoundFont/REX",
                      "*.ppf *.uvi *.sf2 *.rcy *.rex *.rx2 *.qvx");
}

QString Agent::getImportWaveExtensionFilter()
{
    return filterText("Specification/RegularExpression/ImportWaveExtensionFilter", "Wave", "*.wav *.aif *.aiff");
}

QString Agent::getImportImageExtensionFilter() { return tr("Image") + QStringLiteral(" (*.jpeg *.jpg *.png)"); }

QString Agent::getImportContentsExtensionFilter()
{
    const QString remembered = PreferencesRegistry::getImportContentFilterSelected();
    QString result;
    QStringList texts;
    for (const FilterEntry &entry : contentFilters())
        texts << customText(entry.key, entry.label);
    for (const QString &text : texts)
        if (text == remembered) {
            result += text + QStringLiteral(";;");
            break;
        }
    for (const QString &text : texts)
        if (text != remembered)
            result += text + QStringLiteral(";;");
    result.chop(2);
    return result;
}

bool Agent::matchesAppendableFileExtension(const QString &fileName)
{
    return fileName.endsWith(QStringLiteral(".pqi"), Qt::CaseInsensitive);
}

QString Agent::getDefaultPresetUVFPathFor(const std::string &modelName)
{
    const QString model = toQ(modelName);
    if (model == modelName_CORVIK5())
        return customText("Specification/DefaultPath/PresetUVF/Corvik5", programData() + "/voices/corvik5");
    if (model == modelName_Arvena())
        return customText("Specification/DefaultPath/PresetUVF/TArvena", programData() + "/voices/arvena");
    return QString();
}

QString Agent::getIconImagePathFrom(const QString &modelName, const QString &contentFileName)
{
    const Instrument::ModelSpec::ContentFileName name(contentFileName.toLocal8Bit().toStdString());
    const std::string relative = Instrument::ModelSpec::getIconImagePathFrom(fromQ(modelName), name.toNameIconIdExt());
    return customText("Specification/DefaultPath/IconImage", programData()) + QLatin1Char('/') +
           QString::fromLatin1(relative.c_str());
}

bool Agent::isMyPacksNow()
{
    const Application::InstallTarget *current = target();
    return !current || current->isMyPacks();
}

std::string Agent::currentInstallTargetName() { return fromQ(currentModelName()); }

QString Agent::getCurrentInstrumentID()
{
    const Application::InstallTarget *current = target();
    return current ? toQ(current->instrument()) : QString();
}

bool Agent::availableCurrentInstallTarget(Instrument::ModelSpec::Function f)
{
    return Instrument::ModelSpec::available(currentInstallTargetName(), f);
}

bool Agent::isCustomVoiceFunctionValidity(const QString &modelName)
{
    return Instrument::ModelSpec::available(fromQ(modelName), Instrument::ModelSpec::Function::CustomVoice);
}

bool Agent::installTargetIncludUserWaves(const QString &targetName)
{
    if (!Facade::exists())
        return false;
    std::vector<std::string> pending;
    Facade::instance().target(targetName).pendingWaves(&pending);
    return !pending.empty();
}

bool Agent::isOptimumInstallationEnabled(bool flag)
{
    const Application::InstallTarget *current = target();
    if (!current)
        return false;
    auto &command = current->command<Application::InstallTarget::Command::QueryOptimumInstallationEnabled>();
    command(flag);
    return command.result();
}

bool Agent::isWaveDataInstallableOnSizeInCurrentTarget()
{
    const Application::InstallTarget *current = target();
    return current && current->isVoiceWaveInstallableOnSize();
}

bool Agent::isAudioStyleWaveDataInstallableOnSizeInCurrentTarget()
{
    using Item = Application::InstallTarget::DisplayItem;
    return audioStyleWaveFits(figure(Item::AudioStyleWaveSize), figure(Item::AudioStyleWaveCapacity));
}

unsigned long Agent::getCurrentUsedWaveMemoryMiBInCurrentTarget()
{
    return figureCeilK(Application::InstallTarget::DisplayItem::WaveSize);
}
unsigned long Agent::getUnusableWaveMemoryMiBInCurrentTarget()
{
    return figureCeilK(Application::InstallTarget::DisplayItem::UnusableWaveCapacity);
}
unsigned long Agent::getDownloadWaveSizeKiBInCurrentTarget()
{
    return figure(Application::InstallTarget::DisplayItem::DownloadWaveSize);
}
unsigned long Agent::getUsedOnBoardWaveMemoryMiBInCurrentTarget()
{
    return figureCeilK(Application::InstallTarget::DisplayItem::InstalledWaveSize);
}
unsigned long Agent::getCurrentUsedAudioStyleWaveMemoryMiBInCurrentTarget()
{
    return figureCeilK(Application::InstallTarget::DisplayItem::AudioStyleWaveSize);
}
unsigned long Agent::getCurrentUsedVoiceParameterSizeKiBInCurrentTarget()
{
    return figureCeilK(Application::InstallTarget::DisplayItem::VoiceParameterSize);
}
unsigned long Agent::getCurrentUsedContentSizeKiBInCurrentTarget()
{
    return figure(Application::InstallTarget::DisplayItem::ContentSize);
}
unsigned long Agent::getCurrentUsedPackInstallFileSizeMiBInCurrentTarget()
{
    return figureCeilK(Application::InstallTarget::DisplayItem::PackInstallFileSize);
}

unsigned long Agent::getInstalledPackCount()
{
    const Application::DataModelRoot *library = root();
    return library ? static_cast<unsigned long>(library->size()) : 0;
}

QString Agent::getPackName(int row)
{
    const Application::DataModelRoot *library = root();
    if (!library || row < 0 || static_cast<std::size_t>(row) >= library->size())
        return QString();
    return library->query(static_cast<std::size_t>(row)).name;
}

QString Agent::getCurrentSelectedPackName()
{
    const long row = currentPackRow();
    return row < 0 ? QString() : root()->query(static_cast<std::size_t>(row)).name;
}

bool Agent::isCurrentSelectedPackEditable()
{
    // A pack file kept whole (a pack archive) is read-only.
    const long row = currentPackRow();
    return row >= 0 && !root()->query(static_cast<std::size_t>(row)).isArchive();
}

void Agent::touchCurrentPackSelection()
{
    const long row = currentPackRow();
    if (row < 0)
        return;
    root()->command<Application::DataModelRoot::Command::TouchPack>()(static_cast<std::size_t>(row));
}

Agent::ContentsSelectedStatus Agent::getContentsSelectedStatusInPack(int row)
{
    const Application::DataModelRoot *library = root();
    if (!library || row < 0 || static_cast<std::size_t>(row) >= library->size())
        return NotSelected;
    const Application::DataModelRoot::Item &item = library->query(static_cast<std::size_t>(row));
    if (!item.source || !item.target || item.key.empty())
        return NotSelected;
    // The face counts what the target can take, as the pack's touch toggles
    // it: a pack whose every item the target can take is ticked is "all",
    // whatever else it holds; one of which it can take nothing is "none".
    std::size_t installable = 0;
    std::size_t selected = 0;
    for (const std::string &key : item.source->itemsOf(item.key)) {
        if (!item.target->selectable(key))
            continue;
        ++installable;
        if (item.target->query(key))
            ++selected;
    }
    return statusOf(installable, selected);
}

Agent::ContentsSelectedStatus Agent::getContentsSelectedStatusInCurrentPack()
{
    const long row = currentPackRow();
    return row < 0 ? NotSelected : getContentsSelectedStatusInPack(static_cast<int>(row));
}

Agent::PackStat Agent::getPackStatWithInstrument(const QString &, const QString &, int row, bool)
{
    return {getContentsSelectedStatusInPack(row), true};
}

Agent::PackStat Agent::getPackStatCurrentInstrument(int row, bool flag)
{
    return getPackStatWithInstrument(getCurrentInstrumentID(), currentModelName(), row, flag);
}

Agent::PackStat Agent::getCurrentPackStatWithInstrument(const QString &instrumentId, const QString &modelName,
                                                        bool flag)
{
    const long row = currentPackRow();
    if (row < 0)
        return {NotSelected, false};
    return getPackStatWithInstrument(instrumentId, modelName, static_cast<int>(row), flag);
}

unsigned long Agent::debugReportContentSelection()
{
    const Application::DataModelPack *pack = packModel();
    if (!pack)
        return 0;
    for (std::size_t row = 0; row < pack->size(); ++row)
        if (pack->query(row).isSelected())
            QMessageLogger(__FILE__, __LINE__, Q_FUNC_INFO).debug().noquote()
                << QStringLiteral("content %1 is selected.").arg(row);
    return static_cast<unsigned long>(pack->size());
}

bool Agent::isContentSelectedInCurrentPack(int row) { return packItem(row).isSelected(); }
bool Agent::isContentSelectableInCurrentPack(int row) { return packItem(row).isSelectable(); }

bool Agent::touchContentSelectionInCurrentPack(int row)
{
    Application::DataModelPack *pack = packModel();
    if (!pack)
        return false;
    const bool before = packItem(row).isSelected();
    Application::DataModelPack::SelectionType selection;
    selection.model = pack;
    selection.rows.push_back(static_cast<std::uint64_t>(row));
    pack->command<Application::DataModelPack::Command::TouchItem>()(selection);
    return packItem(row).isSelected() != before;
}

Agent::PCNInfo Agent::getPCNFromContentInCurrentPack(int row)
{
    Application::DataModelPack *pack = packModel();
    if (!pack)
        return {false, 0, 0};
    auto &command = pack->command<Application::DataModelPack::Command::GetItemPCN>();
    command(static_cast<std::uint64_t>(row));
    const auto &result = command.result();
    return {result.found && result.lsb == pack->lsb(), result.msb, result.pcn};
}

bool Agent::setPCNToContentInCurrentPack(int row, unsigned char program)
{
    Application::DataModelPack *pack = packModel();
    if (!pack)
        return false;
    auto &command = pack->command<Application::DataModelPack::Command::SetItemPCN>();
    Application::DataModelPack::Command::SetItemPCN::ArgumentType argument;
    argument.row = static_cast<std::size_t>(row);
    argument.pcn = static_cast<std::int8_t>(program);
    command(argument);
    return command.result();
}

Application::ContentId::Type Agent::contentInPackFrom(int row)
{
    return validPackRow(row) ? packItem(row).id() : Application::ContentId::CONTENT;
}

bool Agent::isAudioStyleContentInPackFrom(int row)
{
    return validPackRow(row) && isAudioStyleContentInPackFrom(packItem(row));
}
bool Agent::isCustomNormalVoiceContentInPackFrom(int row)
{
    return validPackRow(row) && isCustomNormalVoiceContentInPackFrom(packItem(row));
}
bool Agent::isCustomDrumVoiceContentInPackFrom(int row)
{
    return validPackRow(row) && isCustomDrumVoiceContentInPackFrom(packItem(row));
}
bool Agent::isAudioStyleContentInPackFrom(const Application::DataModelPack::Item &item)
{
    return item.id() == Application::ContentId::AUDIOSTYLE;
}
bool Agent::isCustomNormalVoiceContentInPackFrom(const Application::DataModelPack::Item &item)
{
    return item.id() == Application::ContentId::PRESETVOICE;
}
bool Agent::isCustomDrumVoiceContentInPackFrom(const Application::DataModelPack::Item &item)
{
    return item.id() == Application::ContentId::PRESETDRUM;
}

QString Agent::getCurrentSelectedContentsName() { return packItem(currentContentsIndex).name; }

int Agent::getCurrentContentsIndex() { return currentContentsIndex; }
void Agent::setCurrentContentsIndex(int index) { currentContentsIndex = index; }
Agent::ContentsType Agent::getContentsType() { return contentsType; }
void Agent::setContentsType(const ContentsType &type) { contentsType = type; }
Instrument::ModelSpec::DrumKitElementCount Agent::getDrumKitElementCountForEdit() { return drumKitElementCount; }
void Agent::setDrumKitElementCountForEdit(Instrument::ModelSpec::DrumKitElementCount count)
{
    drumKitElementCount = count;
}
void Agent::temporaryMethod_modifiedContents() { temporary_isModifiedContents = false; }
void Agent::temporaryMethod_clearModifiedContents() { temporary_isModifiedContents = true; }
bool Agent::temporaryMethod_isModifiedContents() { return !temporary_isModifiedContents; }
void Agent::resetEditingState()
{
    currentContentsIndex = -1;
    contentsType = Other;
    drumKitElementCount = Instrument::ModelSpec::DrumKitElementCount::Keys79;
    temporary_isModifiedContents = false;
}
