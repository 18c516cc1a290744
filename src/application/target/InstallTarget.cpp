#include "InstallTarget.h"

#include "foundation/core/ContentTraits.h"
#include "foundation/core/ParameterFacade.h"
#include "application/facade/Facade.h"
#include "foundation/io/PackForms.h"
#include "foundation/io/WriteFailure.h"
#include "foundation/io/XPIDProvider.h"
#include "application/pack-compiler/InstallationSink.h"
#include "application/network/NetworkFacade.h"
#include "InstalledWaves.h"
#include "application/voice/VsfCompatibility.h"
#include "application/voice/VsfFacade.h"
#include "database/KeyRules.h"
#include "database/Manipulator.h"
#include "model-specs/ModelSpec.h"

#include <QCoreApplication>
#include <QDebug>
#include <QMessageLogger>

#include <new>
#include <sstream>

namespace Application {

namespace ModelSpec = Instrument::ModelSpec;

namespace {

QMessageLogger logger(const char *function)
{
    return QMessageLogger(__FILE__, __LINE__, function, "default");
}

constexpr std::uint64_t KiB = 1024;
constexpr std::uint64_t MiB = 1024 * KiB;
// Wave sizes are fitted to their areas in whole KiB.
constexpr std::uint64_t Alignment = 1024;

std::uint64_t ceilKiB(std::uint64_t bytes)
{
    return (bytes + KiB - 1) / KiB;
}

QString fromLocal(const std::string &text)
{
    return QString::fromLocal8Bit(text.data(), static_cast<int>(text.size()));
}

// A figure: a number (unsigned 32-bit on the display) and, for the target
// name, a text.
class FigureHolder : public ParameterFacade::IHolder {
public:
    explicit FigureHolder(bool isText) : m_isText(isText) {}
    int value() const override { return m_value; }
    void setValue(const int &value) override { m_value = value; }
    QString text() const override { return m_isText ? m_text : QString::number(static_cast<quint32>(m_value)); }
    void setText(const QString &text) override { m_text = text; }
    int min() const override { return 0; }
    int max() const override { return -1; }
    int init() const override { return 0; }
    QString toString(const int &value) const override { return QString::number(static_cast<quint32>(value)); }
    QString prefix() const override { return QString(); }
    QString suffix() const override { return QString(); }

private:
    bool m_isText;
    int m_value = 0;
    QString m_text;
};

const char *const FigureNames[InstallTarget::DisplayItem::Count] = {
    "Target Name",          "Wave Size",           "Unusable Wave Capacity",    "Download Wave Size",
    "Wave Capacity",        "Installed Wave Size", "Audio Style Wave Size",     "Audio Style Wave Capacity",
    "Voice Parameter Size", "Content Size",        "Pack Install File Size",
};

// How many keys a stored drum kit has (79 or 128); 0 for an item that reads
// as no voice, which is logged.
int drumKitKeys(const Database::IBlob &item)
{
    std::unique_ptr<VSF::VOICEDATA> voice;
    if (const std::shared_ptr<std::istream> in = item.reader())
        voice = VsfFacade::Uneditable::open(*in);
    if (!voice) {
        qWarning().noquote() << "drum kit unreadable:" << QString::fromStdString(item.key());
        return 0;
    }
    return VsfFacade::getDrumKitElementCount(*voice);
}

std::vector<char> encode(int charCode, const std::string &text)
{
    return charCode == 0 ? IO::PPI_L::encode(text) : IO::PPF::encode(text);
}

// A cancel asked through the progress ends the export at its next step: no
// file, and what it made aside goes with it. True, with the result saying
// so, when one was asked.
bool cancelledExport(IProgressSender &progress, InstallTarget::Command::ExportPack::ResultType &result)
{
    if (!progress.isCancel())
        return false;
    result.code = InstallTarget::Command::ExportPack::NG;
    result.cause = InstallTarget::Command::ExportPack::ResultType::Cause::Cancelled;
    return true;
}

// Runs a step when the scope ends, however it ends.
template <typename F>
class Finally {
public:
    explicit Finally(F f) : m_f(std::move(f)) {}
    ~Finally()
    {
        try {
            m_f();
        } catch (const std::exception &e) {
            logger(Q_FUNC_INFO).critical("the step at the end of a scope failed: %s", e.what());
        } catch (...) {
            logger(Q_FUNC_INFO).critical("the step at the end of a scope failed on an error that names nothing");
        }
    }
    Finally(const Finally &) = delete;
    Finally &operator=(const Finally &) = delete;

private:
    F m_f;
};

} // namespace

InstallTarget::InstallTarget(Database::IStorage &targets, const DataSource &packs, const Database::IStorage &waves)
    : m_targets(targets), m_packs(packs), m_waves(waves)
{
    for (int item = 0; item < DisplayItem::Count; ++item)
        m_figures[item] = std::make_shared<ParameterFacade>(std::make_shared<FigureHolder>(item == DisplayItem::TargetName),
                                                            QString::fromLatin1(FigureNames[item]), nullptr);
}

void InstallTarget::haltCompiles()
{
    for (auto &opened : m_opened)
        if (opened.second.compiler)
            opened.second.compiler->halt();
}

InstallTarget::~InstallTarget()
{
    m_current = nullptr;
    // Compilers read their proxies until they are gone.
    for (auto &opened : m_opened)
        opened.second.compiler.reset();
}

IParameterFacade &InstallTarget::parameter(DisplayItem::Type item) const
{
    const int index = static_cast<int>(item);
    if (index < 0 || index >= DisplayItem::Count)
        return ParameterFacade::empty();
    return *m_figures[index];
}

void InstallTarget::setFigure(int item, std::uint64_t value)
{
    m_figures[item]->setValue(static_cast<int>(static_cast<quint32>(value > 0xFFFFFFFFu ? 0xFFFFFFFFu : value)));
}

std::array<std::uint64_t, InstallTarget::DisplayItem::Count>
InstallTarget::figures(const Sizes &sizes, std::uint64_t partialKiB, std::uint64_t waveKiB, std::uint64_t unusableKiB)
{
    std::array<std::uint64_t, DisplayItem::Count> out{};
    const std::uint64_t streamKiB = waveKiB > unusableKiB ? waveKiB - unusableKiB : 0;
    const PackCompiler::VoiceWaveSizes d = sizes.download.wrap(partialKiB, Alignment);
    const PackCompiler::VoiceWaveSizes s = sizes.stream.wrap(streamKiB, Alignment);
    out[DisplayItem::WaveSize] = d.toAdd + s.toAdd;
    out[DisplayItem::UnusableWaveCapacity] = unusableKiB;
    out[DisplayItem::DownloadWaveSize] = d.toAdd + d.installedUsed + d.installedUnused;
    out[DisplayItem::WaveCapacity] = waveKiB;
    out[DisplayItem::InstalledWaveSize] = d.installedUsed + d.installedUnused + s.installedUsed + s.installedUnused;
    out[DisplayItem::AudioStyleWaveSize] = sizes.audioStyleKiB;
    out[DisplayItem::VoiceParameterSize] = sizes.voiceParameterBytes;
    out[DisplayItem::ContentSize] = ceilKiB(sizes.contentBytes);
    out[DisplayItem::PackInstallFileSize] =
        out[DisplayItem::WaveSize] +
        ceilKiB(sizes.voiceParameterBytes + sizes.contentBytes + sizes.audioStyleKiB * KiB) + 1;
    return out;
}

void InstallTarget::onSizesChanged()
{
    if (m_current == nullptr)
        return;
    const PackCompiler &compiler = *m_current->compiler;
    Sizes sizes;
    sizes.download = compiler.download();
    sizes.stream = compiler.stream();
    sizes.audioStyleKiB = compiler.audioStyleWaveToBeInstalled();
    sizes.voiceParameterBytes = compiler.voiceParameterToBeInstalled();
    sizes.contentBytes = compiler.contentToBeInstalled();
    const std::string &model = m_current->proxy->modelName();
    const auto values = figures(sizes, ceilKiB(ModelSpec::size(model, ModelSpec::Capacity::PartialVoiceWave)),
                                static_cast<std::uint64_t>(m_figures[DisplayItem::WaveCapacity]->value()),
                                static_cast<std::uint64_t>(m_figures[DisplayItem::UnusableWaveCapacity]->value()));
    for (int item : {DisplayItem::WaveSize, DisplayItem::DownloadWaveSize, DisplayItem::InstalledWaveSize,
                     DisplayItem::AudioStyleWaveSize, DisplayItem::VoiceParameterSize, DisplayItem::ContentSize,
                     DisplayItem::PackInstallFileSize})
        setFigure(item, values[item]);
}

bool InstallTarget::isVoiceWaveInstallableOnSize() const
{
    if (m_current == nullptr)
        return false;
    const auto value = [this](int item) { return static_cast<std::uint64_t>(static_cast<quint32>(m_figures[item]->value())); };
    const std::uint64_t wave = value(DisplayItem::WaveCapacity);
    const std::uint64_t unusable = value(DisplayItem::UnusableWaveCapacity);
    const std::uint64_t stream = wave > unusable ? wave - unusable : 0;
    return unusable + value(DisplayItem::WaveSize) + value(DisplayItem::InstalledWaveSize) <= wave &&
           !m_current->compiler->stream().over(stream, Alignment);
}

void InstallTarget::setPending(bool pending)
{
    if (pending == m_pending)
        return;
    m_pending = pending;
    emit command<Command::ExportPack>().stateChanged(!pending);
    emit command<Command::SendPack>().stateChanged(!pending);
}

void InstallTarget::onCompiled(unsigned int remaining)
{
    setPending(remaining > 0);
}

void InstallTarget::onSettled()
{
    onSizesChanged();
    // The finishing job reports the sizes before the worker takes the last
    // job of a burst off the queue and announces it, and after every earlier
    // job of the burst was announced. A wait for the queue can end between
    // the two: with the queue empty here the compile has ended, and the
    // export is available at once, not only when that last announcement
    // arrives.
    if (m_current != nullptr && m_current->compiler->queue().isEmpty())
        setPending(false);
}

void InstallTarget::close()
{
    m_key.clear();
    m_current = nullptr;
    m_selectionList.reset();
    m_selection.clear();
    m_selected.clear();
    m_waveSelection.clear();
    m_kept.reset();
    setPending(false);
    for (int item = 0; item < DisplayItem::Count; ++item) {
        m_figures[item]->setValue(0);
        m_figures[item]->setText(QString());
    }
}

bool InstallTarget::open(const std::string &key, IProgressSender &progress)
{
    close();
    const std::string model = modelToOpen(key);
    if (model.empty())
        return false;
    Opened &opened = openCompiled(key);
    m_key = key;
    m_current = &opened;
    showFigures(key, model);
    applyWaveROMCache(loadWaveROMCache(queryOptimumInstallationEnabled(
        ModelSpec::available(model, ModelSpec::Function::OptimumInstallation))));
    const std::vector<std::shared_ptr<Database::IBlob>> items = readSelectedItems(key);
    const std::vector<std::shared_ptr<Database::IBlob>> waves = readSelectedWaves(opened);
    queueSelection(items, waves, progress);
    onSizesChanged();
    return true;
}

std::string InstallTarget::modelToOpen(const std::string &key)
{
    if (key.empty())
        return std::string();
    if (!Database::KeyRules::isValidComponent(key)) {
        logger(Q_FUNC_INFO).warning("no install target can be kept under %s", key.c_str());
        return std::string();
    }
    const INetworkFacade *network = NetworkInstanceReferencer::getInstance(nullptr)->getFacade();
    const std::string model = network->getModelNameBy(fromLocal(key)).toLocal8Bit().toStdString();
    if (!ModelSpec::available(model)) {
        logger(Q_FUNC_INFO).warning("no model is known for the install target %s", key.c_str());
        return std::string();
    }
    if (!Target::activate(m_targets, key)) {
        logger(Q_FUNC_INFO).warning("the install target %s cannot be activated", key.c_str());
        return std::string();
    }
    return model;
}

InstallTarget::Opened &InstallTarget::openCompiled(const std::string &key)
{
    // The compiled state of one target is kept at a time: compiled voices
    // take memory in proportion to the selection, so a target set aside
    // gives them back and compiles its selection again when it is opened
    // again. Opening the same target again keeps what it compiled, and so
    // does My Packs.
    for (auto &other : m_opened)
        if (other.first != key && other.second.compiler)
            other.second.compiler->release();

    Opened &opened = m_opened[key];
    if (!opened.proxy)
        opened.proxy = std::make_unique<Target::Proxy>(m_targets, key);
    else
        opened.proxy->sync();
    if (!opened.compiler) {
        opened.compiler = std::make_unique<PackCompiler>(m_packs.source(), m_waves, *opened.proxy);
        const PackCompiler *compiler = opened.compiler.get();
        connect(compiler, &PackCompiler::compiled, this, [this, compiler](unsigned int remaining) {
            if (m_current && m_current->compiler.get() == compiler)
                onCompiled(remaining);
        });
        connect(compiler, &PackCompiler::sizesChanged, this, [this, compiler] {
            if (m_current && m_current->compiler.get() == compiler)
                onSettled();
        });
    }
    return opened;
}

void InstallTarget::showFigures(const std::string &key, const std::string &model)
{
    const INetworkFacade *network = NetworkInstanceReferencer::getInstance(nullptr)->getFacade();
    m_figures[DisplayItem::TargetName]->setText(QString::fromStdString(model));
    setFigure(DisplayItem::UnusableWaveCapacity, ceilKiB(ModelSpec::size(model, ModelSpec::Capacity::WaveCapacity)));
    setFigure(DisplayItem::WaveCapacity, m_current->proxy->spec().waveCapacity / KiB);
    setFigure(DisplayItem::AudioStyleWaveCapacity, network->getAudioStyleWaveRomSizeBy(fromLocal(key)));
}

std::vector<std::shared_ptr<Database::IBlob>> InstallTarget::readSelectedItems(const std::string &key)
{
    // Items erased since are skipped here and dropped from the list at its
    // next write.
    std::vector<std::string> stored;
    m_selectionList = std::make_shared<Database::PropertyTreeList>(m_targets.table(key, Target::selectionTableName()));
    m_selectionList->childs(&stored);
    std::vector<std::shared_ptr<Database::IBlob>> items;
    for (const std::string &content : stored) {
        if (m_selected.count(content) != 0)
            continue;
        if (std::shared_ptr<Database::IBlob> item = m_packs.query(content)) {
            m_selection.push_back(content);
            m_selected.insert(content);
            items.push_back(std::move(item));
        }
    }
    return items;
}

std::vector<std::shared_ptr<Database::IBlob>> InstallTarget::readSelectedWaves(const Opened &opened)
{
    std::vector<std::string> waveKeys;
    if (const auto list = opened.proxy->selectedWaves())
        list->childs(&waveKeys);
    std::vector<std::shared_ptr<Database::IBlob>> waves;
    for (const std::string &wave : waveKeys) {
        if (std::shared_ptr<Database::IBlob> blob = m_waves.query(wave)) {
            if (m_waveSelection.insert(wave).second)
                waves.push_back(std::move(blob));
        }
    }
    return waves;
}

void InstallTarget::queueSelection(const std::vector<std::shared_ptr<Database::IBlob>> &items,
                                   const std::vector<std::shared_ptr<Database::IBlob>> &waves,
                                   IProgressSender &progress)
{
    PackCompiler &compiler = *m_current->compiler;
    progress.reset(0, static_cast<int>(items.size() + waves.size()));
    {
        auto batch = compiler.queue().lock();
        for (const auto &item : items) {
            compiler.pushContent(item, &batch);
            progress.increment();
        }
    }
    {
        auto batch = compiler.queue().lock();
        for (const auto &wave : waves) {
            compiler.pushWave(wave, &batch);
            progress.increment();
        }
    }
    progress.finish();
}

bool InstallTarget::isWave(const Database::KeyType &key) const
{
    if (m_packs.query(key))
        return false;
    const std::shared_ptr<Database::IBlob> wave = m_waves.query(key);
    if (!wave)
        return false;
    Database::Tag tag;
    wave->tag(&tag);
    return !tag.title.empty();
}

bool InstallTarget::takes(const Database::Tag &tag) const
{
    if (tag.title.empty() || m_current == nullptr)
        return false;
    const std::string &model = m_current->proxy->modelName();
    const ContentId::Type kind = ContentTraits::lookup(tag);
    switch (kind) {
    case ContentId::VOICE:
    case ContentId::DRUM:
        return true;
    case ContentId::PRESETVOICE:
    case ContentId::PRESETDRUM:
        return ModelSpec::available(model, ModelSpec::Function::CustomVoice);
    case ContentId::CONTENT:
    case ContentId::SLAVE:
    case ContentId::EMPTY:
        return false;
    default:
        return ModelSpec::available(model, ContentTraits::toPrimaryType(tag));
    }
}

bool InstallTarget::query(const Database::KeyType &key) const
{
    return isOpen() && (m_selected.count(key) != 0 || m_waveSelection.count(key) != 0);
}

bool InstallTarget::selectable(const Database::KeyType &key) const
{
    if (!isOpen())
        return false;
    if (const std::shared_ptr<Database::IBlob> item = m_packs.query(key)) {
        Database::Tag tag;
        item->tag(&tag);
        return takes(tag);
    }
    return isWave(key);
}

bool InstallTarget::writeSelection()
{
    if (!m_selectionList)
        return true;
    if (m_holds > 0) {
        m_heldChanged = true;
        return true;
    }
    m_selectionList->replace(m_selection);
    const bool stored = !m_selectionList->failed();
    if (!stored)
        logger(Q_FUNC_INFO).warning("the selection of %s was not stored", m_key.c_str());
    m_targets.commit();
    return stored;
}

void InstallTarget::holdSelection()
{
    if (m_holds++ == 0) {
        m_heldFrom = m_selection;
        m_heldChanged = false;
    }
}

bool InstallTarget::releaseSelection()
{
    if (m_holds == 0 || --m_holds > 0 || !m_heldChanged)
        return true;
    m_heldChanged = false;
    if (writeSelection())
        return true;
    // Back to the selection as stored: what the hold added goes, what it
    // took away comes back.
    const std::vector<std::string> changed = m_selection;
    const std::set<std::string> before(m_heldFrom.begin(), m_heldFrom.end());
    m_selection = m_heldFrom;
    m_selected = before;
    if (m_current == nullptr)
        return false;
    PackCompiler &compiler = *m_current->compiler;
    for (const std::string &key : changed) {
        if (before.count(key) != 0)
            continue;
        if (const std::shared_ptr<Database::IBlob> item = m_packs.query(key))
            compiler.eraseContent(item, &compiler.queue());
        emit remove(key);
    }
    const std::set<std::string> after(changed.begin(), changed.end());
    for (const std::string &key : m_heldFrom) {
        if (after.count(key) != 0)
            continue;
        compiler.pushContent(m_packs.query(key), &compiler.queue());
        emit add(key);
    }
    return false;
}

void InstallTarget::select(const Database::KeyType &key)
{
    if (!isOpen() || query(key) || !selectable(key))
        return;
    PackCompiler &compiler = *m_current->compiler;
    if (isWave(key)) {
        compiler.pushWave(m_waves.query(key), &compiler.queue());
        m_waveSelection.insert(key);
    } else {
        m_selection.push_back(key);
        m_selected.insert(key);
        if (!writeSelection()) {
            m_selection.pop_back();
            m_selected.erase(key);
            return;
        }
        compiler.pushContent(m_packs.query(key), &compiler.queue());
    }
    emit add(key);
}

void InstallTarget::unselect(const Database::KeyType &key)
{
    if (!isOpen())
        return;
    PackCompiler &compiler = *m_current->compiler;
    if (m_waveSelection.erase(key) != 0) {
        compiler.eraseWave(m_waves.query(key), &compiler.queue());
    } else if (m_selected.erase(key) != 0) {
        const auto at = m_selection.erase(std::find(m_selection.begin(), m_selection.end(), key));
        if (!writeSelection()) {
            m_selection.insert(at, key);
            m_selected.insert(key);
            return;
        }
        // An item erased from the library since leaves no cache behind.
        const std::shared_ptr<Database::IBlob> item = m_packs.query(key);
        if (item)
            compiler.eraseContent(item, &compiler.queue());
    } else {
        return;
    }
    emit remove(key);
}

bool InstallTarget::queryOptimumInstallationEnabled(bool flag) const
{
    if (m_current == nullptr)
        return false;
    const Target::Proxy &proxy = *m_current->proxy;
    if (!flag && !ModelSpec::available(proxy.modelName(), ModelSpec::Function::OptimumInstallation))
        return false;
    if (proxy.installDataIdentification() == 0)
        return false;
    const std::shared_ptr<Database::IBlob> record = proxy.installedWaves();
    return record && Target::InstalledWaves(record).isLoaded();
}

std::shared_ptr<std::istream> InstallTarget::loadWaveROMCache(bool enabled) const
{
    if (!enabled || m_current == nullptr)
        return nullptr;
    const std::shared_ptr<Database::IBlob> record = m_current->proxy->installedWaves();
    return record ? record->reader() : nullptr;
}

void InstallTarget::applyWaveROMCache(const std::shared_ptr<std::istream> &record)
{
    if (m_current == nullptr)
        return;
    PackCompiler &compiler = *m_current->compiler;
    if (!record || !compiler.loadInstalledWaveInfo(*record))
        compiler.clearInstalledWaveInfo();
}

InstallTarget::Command::InspectSelection::ResultType InstallTarget::inspect() const
{
    Command::InspectSelection::ResultType result;
    if (m_current == nullptr)
        return result;
    const std::string &model = m_current->proxy->modelName();
    const int charCode = ModelSpec::getFileSystemCharCode(model);
    const bool shrinks = ModelSpec::getSupportedDrumKitElementCount(model) == ModelSpec::DrumKitElementCount::Keys79;
    for (const std::string &key : m_selection) {
        const std::shared_ptr<Database::IBlob> item = m_packs.query(key);
        if (!item)
            continue;
        Database::Tag tag;
        item->tag(&tag);
        const Database::Tag packTag = Database::Manipulator::ToTag(m_packs)(item->ownership().parent());
        const QString packName = QString::fromStdString(packTag.title);
        if (ModelSpec::isValidPackName(model, encode(charCode, packTag.title)) != 0)
            result.packs[packName] = QString::fromStdString(item->ownership().parent());
        std::string name = tag.title;
        if (!tag.icon.empty())
            name += "." + tag.icon;
        if (ModelSpec::isValidFileName(model, encode(charCode, name), encode(charCode, ContentTraits::toPrimaryType(tag))) != 0)
            result.contents.emplace_back(packName, QString::fromStdString(ContentTraits::toFilename(tag)));
        const ContentId::Type kind = ContentTraits::lookup(tag);
        if (shrinks && (kind == ContentId::DRUM || kind == ContentId::PRESETDRUM)) {
            if (drumKitKeys(*item) == 128)
                result.drumKits.push_back(key);
        }
    }
    return result;
}

QString InstallTarget::Command::ExportPack::shrinkNotice()
{
    return QCoreApplication::translate(
        "QObject", "The selected keyboard does not support 128-note Drum Kits. All unsupported Drum Keys were deleted.");
}

QStringList InstallTarget::Command::ExportPack::overCapacity(const QStringList &findings)
{
    // The compiler's capacity findings name the size and the capacity
    // ("WAVE over 4000/2048"); its estimate check ("WAVE over actual:5 to
    // estimation:4") says nothing about the instrument.
    QStringList over;
    for (const QString &finding : findings)
        if ((finding.startsWith(QLatin1String("WAVE over ")) || finding.startsWith(QLatin1String("VPRM over ")) ||
             finding.startsWith(QLatin1String("AUDIO STYLE WAVE over "))) &&
            finding.contains(QLatin1Char('/')))
            over << finding;
    return over;
}

InstallTarget::Command::ExportPack::ResultType
InstallTarget::exportPack(const Command::ExportPack::ArgumentType &argument, IProgressSender &progress)
{
    using Export = Command::ExportPack;
    Export::ResultType result;
    if (m_current == nullptr)
        return result;
    // Whatever happens, the compiler again holds the installed waves stored
    // for the target.
    const Finally restore(
        [this, argument] { applyWaveROMCache(loadWaveROMCache(queryOptimumInstallationEnabled(argument.optimum))); });

    const Target::Proxy &proxy = *m_current->proxy;
    PackCompiler &compiler = *m_current->compiler;
    std::vector<std::string> pendingWaves;
    proxy.pendingWaves(m_waves, &pendingWaves);
    if (m_selection.empty() && pendingWaves.empty()) {
        result.code = Export::NO_SOURCE;
        return result;
    }
    recompileChanged(progress);
    if (cancelledExport(progress, result))
        return result;
    PackCompiler::Headers headers;
    headers.XPID = IO::XPIDProvider::generate();
    const bool quick = argument.quick && startAfterInstalledWaves(argument.optimum, headers);
    if (!quick)
        compiler.clearInstalledWaveInfo();
    if (!writeInstallation(headers, argument.path, progress, result))
        return result;
    keepInstalledWaves(argument.keep, headers.XPID);
    result.code = argument.quick && !quick ? Export::SUCCESS_AS_FULL_WAVE_INSTALLATION : Export::SUCCESS;
    return result;
}

bool InstallTarget::writeInstallation(PackCompiler::Headers &headers, const QString &path, IProgressSender &progress,
                                      Command::ExportPack::ResultType &result)
{
    using Export = Command::ExportPack;
    const Target::Proxy &proxy = *m_current->proxy;
    PackCompiler &compiler = *m_current->compiler;
    // Written as it is made, aside in the path's folder, and put in its
    // place only once whole: the file already at the path stays as it was
    // until then, and whatever stops the export before leaves it so.
    const IO::WriteFailure::Watch watch;
    PPI::StreamedFile file(IO::FileSystem::toPath(path), progress);
    const auto unwritten = [&file, &watch, &result] {
        IO::WriteFailure::noteFailedWrite(file.folder(), file.error() != 0 ? file.error() : EIO);
        result.code = Export::NO_FILE;
        if (watch.failed())
            result.reason = QString::fromStdString(watch.reason());
        return false;
    };
    if (!file.isOpen())
        return unwritten();
    // Data the instrument cannot hold make no file: the instrument would
    // refuse it. Known once the sections are made, before any pack goes in.
    bool over = false;
    const auto fits = [this, &compiler, &result, &over] {
        result.findings = compiler.findings();
        addCapacityFindings(result.findings);
        over = !Export::overCapacity(result.findings).isEmpty();
        return !over;
    };
    const bool compiled = compileInto(headers, progress, file, fits, result);
    if (cancelledExport(progress, result))
        return false;
    // The disk refused the sections as they were made: the file's failure,
    // with the system's reason.
    if (!compiled && !over)
        return file.error() != 0 ? unwritten() : false;
    result.leftOut = compiler.leftOut();
    result.findings = compiler.findings();
    addCapacityFindings(result.findings);
    for (const QString &line : result.leftOut + result.findings)
        logger(Q_FUNC_INFO).critical("%s", qUtf8Printable(line));
    result.shrunkKits = shrunkKits();
    if (file.tooLong()) {
        result.code = Export::TOO_LARGE;
        return false;
    }
    if (over) {
        logger(Q_FUNC_INFO).critical("%s: over the instrument's capacity, nothing written", proxy.modelName().c_str());
        result.code = Export::NG;
        result.cause = Export::ResultType::Cause::OverCapacity;
        return false;
    }
    if (!file.place())
        return cancelledExport(progress, result) ? false : unwritten();
    headers.add(proxy, file.written());
    return true;
}

QStringList InstallTarget::shrunkKits() const
{
    QStringList titles;
    const std::map<std::string, std::string> shrunk = m_current->compiler->shrunk();
    for (const std::string &key : m_selection) {
        const auto kit = shrunk.find(key);
        if (kit == shrunk.end())
            continue;
        titles << QString::fromStdString(kit->second);
        logger(Q_FUNC_INFO).warning("%s: %s", kit->second.c_str(),
                                    qUtf8Printable(Command::ExportPack::shrinkNotice()));
    }
    return titles;
}

void InstallTarget::recompileChanged(IProgressSender &progress)
{
    PackCompiler &compiler = *m_current->compiler;
    compiler.sync(progress);
    // Selected items changed in the library since they were compiled (a
    // voice saved in the editor) are compiled again first.
    bool recompiled = false;
    for (const std::string &key : compiler.changedSinceCompiled()) {
        const std::shared_ptr<Database::IBlob> item = m_selected.count(key) != 0 ? m_packs.query(key) : nullptr;
        if (item && compiler.eraseContent(item, &compiler.queue()))
            recompiled = compiler.pushContent(item, &compiler.queue()) || recompiled;
    }
    if (recompiled)
        compiler.sync(progress);
}

bool InstallTarget::startAfterInstalledWaves(bool optimum, PackCompiler::Headers &headers) const
{
    if (!queryOptimumInstallationEnabled(optimum))
        return false;
    const Target::Proxy &proxy = *m_current->proxy;
    const PackCompiler &compiler = *m_current->compiler;
    const std::uint64_t wave = static_cast<quint32>(m_figures[DisplayItem::WaveCapacity]->value());
    const std::uint64_t unusable = static_cast<quint32>(m_figures[DisplayItem::UnusableWaveCapacity]->value());
    const std::uint64_t partial = ceilKiB(ModelSpec::size(proxy.modelName(), ModelSpec::Capacity::PartialVoiceWave));
    const Target::InstalledWaves installed(proxy.installedWaves());
    if (!installed.isLoaded() || compiler.download().needsPurge(partial, Alignment) ||
        compiler.stream().needsPurge(wave > unusable ? wave - unusable : 0, Alignment))
        return false;
    headers.XPIP = proxy.installDataIdentification();
    headers.download = proxy.spec().calcWaveOffsetAddress(installed.downloadEnd());
    headers.stream = proxy.spec().calcWaveOffsetAddress(installed.streamEnd());
    return true;
}

bool InstallTarget::compileInto(const PackCompiler::Headers &headers, IProgressSender &progress, PPI::StreamedFile &file,
                                const std::function<bool()> &proceed, Command::ExportPack::ResultType &result)
{
    using Export = Command::ExportPack;
    const Target::Proxy &proxy = *m_current->proxy;
    PackCompiler &compiler = *m_current->compiler;
    try {
        bool built = false;
        try {
            built = PPI::toSink(headers, m_packs, proxy, compiler, progress, file, proceed);
        } catch (const std::bad_alloc &) {
            // The voice compiler's copies held in memory go to temporary
            // files, and the file is written again from its start.
            logger(Q_FUNC_INFO).warning("%s: the waves to install (%llu KiB) do not fit in memory; compiling again "
                                        "through temporary files",
                                        proxy.modelName().c_str(),
                                        static_cast<unsigned long long>(compiler.wholeWaveToBeInstalled()));
            compiler.swapOut();
            file.restart();
            built = PPI::toSink(headers, m_packs, proxy, compiler, progress, file, proceed);
        }
        if (!built) {
            // What stopped the file, as far as the compiler says.
            result.code = Export::NG;
            result.leftOut = compiler.leftOut();
            result.findings = compiler.findings();
        }
        return built;
    } catch (const std::bad_alloc &) {
        result.code = Export::NO_MEMORY;
    } catch (const PackCompiler::TooManyWaveformException &) {
        result.code = Export::TOO_MANY_WAVEFORMS;
    } catch (const PackCompiler::UnknownLinearFormException &) {
        // The chip's frame form of linear waves is not known: nothing is
        // guessed, and the result says which gap stopped the file.
        logger(Q_FUNC_INFO).critical("%s: a wave in linear form, whose form for this chip is not known",
                                     proxy.modelName().c_str());
        result.code = Export::NG;
        result.cause = Export::ResultType::Cause::UnknownLinearForm;
    } catch (const std::exception &e) {
        logger(Q_FUNC_INFO).critical("%s: the installation data could not be compiled: %s", proxy.modelName().c_str(),
                                     e.what());
        result.code = Export::NG;
    } catch (...) {
        logger(Q_FUNC_INFO).critical("%s: the installation data could not be compiled: an unknown failure",
                                     proxy.modelName().c_str());
        result.code = Export::NG;
    }
    return false;
}

void InstallTarget::addCapacityFindings(QStringList &findings) const
{
    using Export = Command::ExportPack;
    const auto value = [this](int item) { return static_cast<std::uint64_t>(static_cast<quint32>(m_figures[item]->value())); };
    // The waves to add, beside what the instrument cannot use and what it
    // already holds, must fit its wave memory, as the screen's check before
    // a save or a send has it; said in bytes as the compiler says its own.
    if (Export::overCapacity(findings).isEmpty() && value(DisplayItem::WaveSize) > 0 &&
        !isVoiceWaveInstallableOnSize()) {
        const std::uint64_t needKiB = value(DisplayItem::UnusableWaveCapacity) + value(DisplayItem::WaveSize) +
                                      value(DisplayItem::InstalledWaveSize);
        findings << QStringLiteral("WAVE over %1/%2")
                        .arg(needKiB * KiB)
                        .arg(static_cast<std::uint64_t>(value(DisplayItem::WaveCapacity)) * KiB);
    }
    // The audio styles' waves, on a model with memory for them, in whole
    // MiB as the screen's check reckons them.
    if (ModelSpec::visible(m_current->proxy->modelName(), ModelSpec::Capacity::AudioStyleWave)) {
        const std::uint64_t styleMiB = (value(DisplayItem::AudioStyleWaveSize) + 1023) >> 10;
        const std::uint64_t capacityMiB = value(DisplayItem::AudioStyleWaveCapacity);
        if (styleMiB > capacityMiB)
            findings << QStringLiteral("AUDIO STYLE WAVE over %1/%2")
                            .arg(value(DisplayItem::AudioStyleWaveSize) * KiB)
                            .arg(capacityMiB * MiB);
    }
}

void InstallTarget::keepInstalledWaves(bool keep, std::uint32_t xpid)
{
    m_kept.reset();
    if (!keep)
        return;
    std::ostringstream record;
    if (m_current->compiler->saveInstalledWaveInfo(record)) {
        m_kept = std::make_unique<Kept>();
        m_kept->xpid = xpid;
        m_kept->record = record.str();
    }
}

bool InstallTarget::updateWaveROMCache(int argument)
{
    if (argument == 0 || !m_kept || m_current == nullptr)
        return false;
    const std::string title = std::to_string(m_kept->xpid);
    const std::string itemKey = m_key + "/" + title;
    if (m_targets.query(itemKey))
        m_targets.erase(itemKey);
    const std::string record = m_kept->record;
    const std::shared_ptr<Database::IBlob> stored = Database::Manipulator::import(
        m_targets, [&record](std::ostream &out) -> std::ostream & { return out.write(record.data(), static_cast<std::streamsize>(record.size())); },
        Database::Tag(title, "WaveROMCache", "", ""), m_key);
    if (!stored) {
        logger(Q_FUNC_INFO).warning("the installed waves of %s were not stored", itemKey.c_str());
        return false;
    }
    m_targets.commit();
    applyWaveROMCache(std::make_shared<std::istringstream>(record));
    m_kept.reset();
    m_current->proxy->sync();
    return true;
}

template <>
ICommandFacade<InstallTarget::Command::Open> &InstallTarget::command(InstallTarget::Command::Open) const
{
    using Tag = Command::Open;
    return m_commands.get<Tag>([this] {
        return makeBody<Tag>([this](CommandContext<Tag> &context) {
            auto *self = const_cast<InstallTarget *>(this);
            const bool opened = self->open(context.argument, context.progress());
            emit self->reset(*self);
            return opened;
        });
    });
}

template <>
ICommandFacade<InstallTarget::Command::InspectSelection> &InstallTarget::command(InstallTarget::Command::InspectSelection) const
{
    using Tag = Command::InspectSelection;
    return m_commands.get<Tag>([this] { return makeBody<Tag>([this](CommandContext<Tag> &) { return inspect(); }); });
}

template <>
ICommandFacade<InstallTarget::Command::QueryOptimumInstallationEnabled> &
InstallTarget::command(InstallTarget::Command::QueryOptimumInstallationEnabled) const
{
    using Tag = Command::QueryOptimumInstallationEnabled;
    return m_commands.get<Tag>([this] {
        return makeBody<Tag>([this](CommandContext<Tag> &context) { return queryOptimumInstallationEnabled(context.argument); });
    });
}

template <>
ICommandFacade<InstallTarget::Command::ExportPack> &InstallTarget::command(InstallTarget::Command::ExportPack) const
{
    using Tag = Command::ExportPack;
    return m_commands.get<Tag>(
        [this] {
            return makeBody<Tag>([this](CommandContext<Tag> &context) {
                return const_cast<InstallTarget *>(this)->exportPack(context.argument, context.progress());
            });
        },
        [this] { return !m_pending; });
}

template <>
ICommandFacade<InstallTarget::Command::UpdateWaveROMCache> &InstallTarget::command(InstallTarget::Command::UpdateWaveROMCache) const
{
    using Tag = Command::UpdateWaveROMCache;
    return m_commands.get<Tag>([this] {
        return makeBody<Tag>([this](CommandContext<Tag> &context) {
            return const_cast<InstallTarget *>(this)->updateWaveROMCache(context.argument);
        });
    });
}

template <>
ICommandFacade<InstallTarget::Command::Save> &InstallTarget::command(InstallTarget::Command::Save) const
{
    return m_commands.get<Command::Save>([] { return CommandFacade<Command::Save>::Body(); });
}

template <>
ICommandFacade<InstallTarget::Command::SendPack> &InstallTarget::command(InstallTarget::Command::SendPack) const
{
    using Tag = Command::SendPack;
    return m_commands.get<Tag>([] { return makeBody<Tag>([](CommandContext<Tag> &) { return Tag::ResultType(); }); },
                               [this] { return !m_pending; });
}

} // namespace Application
