// The command bodies of the pack model.

#include "DataModelPack.h"

#include "foundation/core/ContentTraits.h"
#include "foundation/io/StreamFactory.h"
#include "application/namer/Namer.h"
#include "CreateVoice.h"
#include "PackIndex.h"
#include "PackItems.h"
#include "application/facade/Facade.h"
#include "application/pack-file/PackFile.h"
#include "foundation/utility/detail/LexicalCast.h"
#include "application/voice/VsfCompatibility.h"
#include "database/LocalConfig.h"
#include "database/Manipulator.h"

#include <QtDebug>

namespace Application {

namespace {

std::string toLocal8Bit(const QString &text)
{
    return Utility::Detail::LexicalCast::lexical_cast<std::string>(text, Utility::Detail::LexicalCast::TagThrow());
}

// A title the user gave: a NUL in it becomes "_", as in every stored tag
// field, instead of cutting the title short in the conversion.
std::string toTitle(const QString &text)
{
    QString title = text;
    title.replace(QChar(0), QLatin1Char('_'));
    return toLocal8Bit(title);
}

// Writes one clipboard entry for a row: the item's tag as "local.key" with
// the operation in its fourth field, and the item's key as its bytes.
class ToClipboard {
public:
    ToClipboard(Database::IStorage &clipboard, const DataSource *source, const DataModelPack &model,
                const std::string &operation)
        : clipboard(clipboard), source(source), model(model), operation(operation)
    {
    }

    void operator()(DataModelPack::IndexType row) const
    {
        const Database::KeyType key = model.query(row).key;
        if (key.empty() || source == nullptr)
            return;
        const std::shared_ptr<Database::IBlob> item = source->query(key);
        if (!item)
            return;
        Database::Tag tag;
        item->tag(&tag);
        tag.type = "local.key";
        tag.text4 = operation;
        const std::shared_ptr<Database::IBlob> entry = clipboard.insert(Database::KeyType(), tag);
        if (!entry)
            return;
        if (const std::shared_ptr<std::ostream> out = entry->writer())
            out->write(key.data(), static_cast<std::streamsize>(key.size()));
    }

    Database::IStorage &clipboard;
    const DataSource *source;
    const DataModelPack &model;
    std::string operation;
};

bool toClipboard(const DataModelPack &model, const DataModelPack::SelectionType &selection,
                 const std::string &operation)
{
    if (!Facade::exists()) {
        qWarning("no clipboard");
        return true;
    }
    Database::IStorage *clipboard = &Facade::instance().clipboard;
    Database::Manipulator::clear(*clipboard);
    clipboard->commit();
    try {
        const ToClipboard write(*clipboard, model.source(), model, operation);
        for (const std::uint64_t row : selection.rows)
            write(static_cast<DataModelPack::IndexType>(row));
    } catch (...) {
        clipboard->vacuum();
        throw;
    }
    clipboard->commit();
    return true;
}

// Points the copy's preset waveforms at one instrument model's. A copy that
// would keep a preset waveform the model has no counterpart of is refused:
// half converted, it would play something else, or nothing, on the model.
class ModelPreparation {
public:
    explicit ModelPreparation(const std::string &model) : model(model) {}
    bool operator()(VSF::VOICEDATA *voice) const
    {
        if (voice == nullptr)
            return true;
        VsfFacade::careAboutPresetWaveform(*voice, model);
        bool mapped = true;
        VsfFacade::forEachPresetWaveformProduct(*voice, [&](VSF::UVF_TEXT_AND_NUMBER *reference) {
            if (reference && reference->present &&
                Instrument::ModelSpec::getPresetWaveformNumber(model, reference->text,
                                                               static_cast<int>(reference->number))
                        .second < 0)
                mapped = false;
            return mapped;
        });
        return mapped;
    }
    std::string model;
};

} // namespace

CommandFacade<DataModelPack::Command::Open>::Body DataModelPack::bodyOf(Command::Open) const
{
    return makeBody<Command::Open>([this](CommandContext<Command::Open> &context) {
        const auto &[source, key] = context.argument;
        DataModelPack &model = self();
        model.m_source = key.empty() ? nullptr : source;
        model.m_pack = model.m_source ? model.m_source->query(key) : nullptr;
        if (!model.m_pack)
            model.m_source = nullptr;
        model.build(context.progress());
    });
}

CommandFacade<DataModelPack::Command::ReOpen>::Body DataModelPack::bodyOf(Command::ReOpen) const
{
    return makeBody<Command::ReOpen>(
        [this](CommandContext<Command::ReOpen> &context) { self().build(context.progress()); });
}

CommandFacade<DataModelPack::Command::Close>::Body DataModelPack::bodyOf(Command::Close) const
{
    return makeBody<Command::Close>([this](CommandContext<Command::Close> &) {
        DataModelPack &model = self();
        model.m_pack.reset();
        model.m_source = nullptr;
        model.clear();
    });
}

CommandFacade<DataModelPack::Command::ExportPack>::Body DataModelPack::bodyOf(Command::ExportPack) const
{
    using Result = Command::ExportPack::ResultType;
    return makeBody<Command::ExportPack>([this](CommandContext<Command::ExportPack> &context) -> Result {
        Result result;
        if (!isOpen())
            return result;
        std::vector<std::string> keys;
        for (const std::uint64_t row : context.argument.selection.rows) {
            const Database::KeyType &key = query(static_cast<IndexType>(row)).key;
            if (!key.empty())
                keys.push_back(key);
        }
        result.code = Command::ExportPack::NO_SOURCE;
        if (keys.empty())
            return result;
        cacheOpenPack(context.progress());
        Database::Tag tag;
        m_pack->tag(&tag);
        if (tag.title.empty())
            return result;
        const PackFile::DataSource pair(m_source, &m_waves);
        const IO::WriteFailure::Watch watch;
        const bool saved = PackFile::save(pair, packKey(), keys,
                                                       IO::FileSystem::toPath(context.argument.path),
                                                       context.progress());
        result.code = saved ? Command::ExportPack::SUCCESS : Command::ExportPack::NO_FILE;
        if (!saved && watch.failed())
            result.reason = QString::fromStdString(watch.reason());
        return result;
    });
}

CommandFacade<DataModelPack::Command::ImportItem>::Body DataModelPack::bodyOf(Command::ImportItem) const
{
    using Result = Command::ImportItem::ResultType;
    return makeBody<Command::ImportItem>([this](CommandContext<Command::ImportItem> &context) -> Result {
        DataModelPack &model = self();
        model.cacheOpenPack();
        Result result;
        result.result = PackImportResult_OK;
        const auto &argument = context.argument;
        // An item file only adds its item after the index was synced; the
        // importer of a pack file may rename the items it adds, and so its
        // rows are read afresh.
        bool indexInStep = false;
        {
            // A write the disk refused fails the import with its reason.
            const IO::WriteFailure::Watch watch;
            if (PackFile::isPackFile(argument.path)) {
                model.importPack(argument.path, &result.errors, &result.kept, &result.result, context.progress(),
                                 &result.warnings, &result.reason);
            } else {
                const std::uint64_t syncs = model.index().syncs();
                model.importItem(argument.path, argument.convertLsb, &result.errors, &result.result,
                                 context.progress(), &result.warnings);
                indexInStep = model.index().syncs() != syncs;
            }
            if (watch.failed() && !Command::ImportItem::succeeded(result))
                result.reason = QString::fromStdString(watch.reason());
            else if (!Command::ImportItem::succeeded(result) && result.reason.isEmpty())
                result.reason = PackFile::importRefusal(result.result);
        }
        model.build(context.progress(), indexInStep);
        return result;
    });
}

CommandFacade<DataModelPack::Command::DeleteItem>::Body DataModelPack::bodyOf(Command::DeleteItem) const
{
    return makeBody<Command::DeleteItem>([this](CommandContext<Command::DeleteItem> &context) {
        DataModelPack &model = self();
        if (model.m_source == nullptr)
            return true;
        model.cacheOpenPack(context.progress());
        std::vector<Database::KeyType> keys;
        for (const std::uint64_t row : context.argument.rows)
            if (row < model.size() && !model.m_rows[static_cast<IndexType>(row)].key.empty())
                keys.push_back(model.m_rows[static_cast<IndexType>(row)].key);
        bool removed = true;
        for (const Database::KeyType &key : keys) {
            model.m_source->erase(key);
            // An item the store could not remove stays, and so does its row.
            if (model.m_source->query(key)) {
                QMessageLogger(__FILE__, __LINE__, Q_FUNC_INFO).critical("not deleted: %s", key.c_str());
                removed = false;
            }
        }
        model.m_source->commit();
        model.build(context.progress());
        return removed;
    });
}

CommandFacade<DataModelPack::Command::EditItem>::Body DataModelPack::bodyOf(Command::EditItem) const
{
    return makeBody<Command::EditItem>([this](CommandContext<Command::EditItem> &context) {
        DataModelPack &model = self();
        if (!model.isOpen())
            return true;
        model.cacheOpenPack(context.progress());
        const IndexType row = context.argument.row;
        if (row >= model.size())
            return true;
        const Database::KeyType key = model.m_rows[row].key;
        const std::shared_ptr<Database::IBlob> item = model.m_source->query(key);
        if (!item)
            return true;
        const Namer::Uniq<Instrument::ModelSpec::ContentFileName> names =
            model.index().sync(*model.m_source, model.packKey()).namesExcept(*model.m_source, key);
        Database::Tag tag;
        item->tag(&tag);
        tag.title = toTitle(context.argument.item.name);
        normalizeName(names, &tag);
        if (tag.title.empty()) {
            // A title that can name no file, or no free name: refused.
            QMessageLogger(__FILE__, __LINE__, Q_FUNC_INFO).critical("no name: %s", key.c_str());
            return false;
        }
        tag.icon = toLocal8Bit(context.argument.item.iconId);
        item->setTag(tag);
        model.m_source->commit();
        // The row shows what the store holds, as a fresh reading would: the
        // old name and icon when it could not write the new ones.
        const Database::Tag stored = model.refreshRow(row, context.progress());
        const Database::Tag asked = Config::LocalStorage::TagSerializer::stored(tag);
        const bool written = stored.title == asked.title && stored.icon == asked.icon;
        if (!written)
            QMessageLogger(__FILE__, __LINE__, Q_FUNC_INFO).critical("not written: %s", key.c_str());
        return written;
    });
}

CommandFacade<DataModelPack::Command::TouchItem>::Body DataModelPack::bodyOf(Command::TouchItem) const
{
    return makeBody<Command::TouchItem>([this](CommandContext<Command::TouchItem> &context) {
        // The items' selection is stored in one write, or not at all.
        auto &target = self().target();
        target.holdSelection();
        try {
            for (const std::uint64_t row : context.argument.rows)
                self().touch(static_cast<IndexType>(row));
        } catch (...) {
            target.releaseSelection();
            throw;
        }
        return target.releaseSelection();
    });
}

CommandFacade<DataModelPack::Command::Cut>::Body DataModelPack::bodyOf(Command::Cut) const
{
    return makeBody<Command::Cut>(
        [this](CommandContext<Command::Cut> &context) { return toClipboard(*this, context.argument, "Cut"); });
}

CommandFacade<DataModelPack::Command::Copy>::Body DataModelPack::bodyOf(Command::Copy) const
{
    return makeBody<Command::Copy>(
        [this](CommandContext<Command::Copy> &context) { return toClipboard(*this, context.argument, std::string()); });
}

CommandFacade<DataModelPack::Command::Paste>::Body DataModelPack::bodyOf(Command::Paste) const
{
    return makeBody<Command::Paste>([this](CommandContext<Command::Paste> &context) {
        DataModelPack &model = self();
        model.cacheOpenPack(context.progress());
        // A paste that synced the index adds items (and removes cut ones)
        // and retitles only those it added; a move syncs nothing.
        const std::uint64_t syncs = model.index().syncs();
        Command::Paste::ResultType report;
        if (Facade::exists())
            model.paste(Facade::instance().clipboard, model.size(), context.progress(), &report);
        else
            qWarning("no clipboard");
        model.build(context.progress(), model.index().syncs() != syncs);
        return report;
    });
}

CommandFacade<DataModelPack::Command::MoveItem>::Body DataModelPack::bodyOf(Command::MoveItem) const
{
    return makeBody<Command::MoveItem>([this](CommandContext<Command::MoveItem> &context) {
        DataModelPack &model = self();
        model.cacheOpenPack(context.progress());
        model.moveItem(context.argument.selection, context.argument.destination);
        model.build(context.progress());
    });
}

CommandFacade<DataModelPack::Command::GetItemPCN>::Body DataModelPack::bodyOf(Command::GetItemPCN) const
{
    using Result = Command::GetItemPCN::ResultType;
    return makeBody<Command::GetItemPCN>([this](CommandContext<Command::GetItemPCN> &context) -> Result {
        Result result;
        self().getPCN(static_cast<IndexType>(context.argument), result);
        return result;
    });
}

CommandFacade<DataModelPack::Command::SetItemPCN>::Body DataModelPack::bodyOf(Command::SetItemPCN) const
{
    return makeBody<Command::SetItemPCN>([this](CommandContext<Command::SetItemPCN> &context) {
        DataModelPack &model = self();
        bool ok = false;
        model.setPCN(context.argument.row, context.argument.pcn, ok);
        // The rewritten file came with a new modified date.
        if (ok)
            model.refreshRow(context.argument.row, context.progress());
        return ok;
    });
}

CommandFacade<DataModelPack::Command::ChangePCN>::Body DataModelPack::bodyOf(Command::ChangePCN) const
{
    return makeBody<Command::ChangePCN>([this](CommandContext<Command::ChangePCN> &context) {
        return self().changePCN(context.argument, context.progress());
    });
}

namespace {

// The opening and closing steps every voice command shares: false without
// an open pack; commit and rebuild after a stored voice.
template <typename Create>
bool runCreation(DataModelPack &model, IProgressSender &progress, Create create)
{
    if (!model.isOpen())
        return false;
    const Database::KeyType pack = model.pack()->key();
    if (!model.source()->isCached(pack))
        model.source()->cache(pack, progress);
    // A creation syncs the index, then adds its one voice.
    const std::uint64_t syncs = model.index().syncs();
    if (!create(*model.source(), pack))
        return false;
    model.source()->commit();
    model.build(progress, model.index().syncs() != syncs);
    return true;
}

template <ContentId::Type K>
bool createFromFile(DataModelPack &model, IProgressSender &progress, const QString &name, const QString &path,
                    int elementCount)
{
    return runCreation(model, progress, [&](DataSource &source, const Database::KeyType &pack) {
        const std::shared_ptr<std::istream> in = IO::StreamFactory::inputStream(IO::FileSystem::toPath(path));
        if (!in)
            return false;
        return createVoice<K>(source, pack, toTitle(name), progress, in.get(), nullptr, elementCount,
                              &model.index());
    });
}

template <ContentId::Type K>
bool convert(DataModelPack &model, IProgressSender &progress, const DataModelPack::Command::ConvertNormalVoice::ArgumentType &argument)
{
    return runCreation(model, progress, [&](DataSource &source, const Database::KeyType &pack) {
        if (argument.row >= model.size())
            return false;
        const Database::KeyType key = model.query(argument.row).key;
        if (key.empty())
            return false;
        const std::shared_ptr<Database::IBlob> item = source.query(key);
        if (!item || !ContentTraits::get(ContentTraits::lookup(*item)).isVsf())
            return false;
        const VoicePreparation preparation = ModelPreparation(toLocal8Bit(argument.model));
        const std::shared_ptr<std::istream> in = item->reader();
        if (!in)
            return false;
        return createVoice<K>(source, pack, toTitle(argument.name), progress, in.get(), &preparation, 79,
                              &model.index());
    });
}

} // namespace

CommandFacade<DataModelPack::Command::CreateVoice>::Body DataModelPack::bodyOf(Command::CreateVoice) const
{
    return makeBody<Command::CreateVoice>([this](CommandContext<Command::CreateVoice> &context) {
        return runCreation(self(), context.progress(), [&](DataSource &source, const Database::KeyType &pack) {
            return createVoice<ContentId::VOICE>(source, pack, toTitle(context.argument), context.progress(),
                                                 nullptr, nullptr, 79, &index());
        });
    });
}

CommandFacade<DataModelPack::Command::CreateDrum>::Body DataModelPack::bodyOf(Command::CreateDrum) const
{
    return makeBody<Command::CreateDrum>([this](CommandContext<Command::CreateDrum> &context) {
        return runCreation(self(), context.progress(), [&](DataSource &source, const Database::KeyType &pack) {
            return createVoice<ContentId::DRUM>(source, pack, toTitle(context.argument.first), context.progress(),
                                                nullptr, nullptr, context.argument.second, &index());
        });
    });
}

CommandFacade<DataModelPack::Command::CreateCustomVoice>::Body DataModelPack::bodyOf(Command::CreateCustomVoice) const
{
    return makeBody<Command::CreateCustomVoice>([this](CommandContext<Command::CreateCustomVoice> &context) {
        return createFromFile<ContentId::PRESETVOICE>(self(), context.progress(), context.argument.first,
                                                      context.argument.second, 79);
    });
}

CommandFacade<DataModelPack::Command::CreateCustomDrum>::Body DataModelPack::bodyOf(Command::CreateCustomDrum) const
{
    return makeBody<Command::CreateCustomDrum>([this](CommandContext<Command::CreateCustomDrum> &context) {
        return createFromFile<ContentId::PRESETDRUM>(self(), context.progress(), context.argument.name,
                                                     context.argument.path, context.argument.elementCount);
    });
}

CommandFacade<DataModelPack::Command::ConvertNormalVoice>::Body DataModelPack::bodyOf(Command::ConvertNormalVoice) const
{
    return makeBody<Command::ConvertNormalVoice>([this](CommandContext<Command::ConvertNormalVoice> &context) {
        return convert<ContentId::PRESETVOICE>(self(), context.progress(), context.argument);
    });
}

CommandFacade<DataModelPack::Command::ConvertDrumVoice>::Body DataModelPack::bodyOf(Command::ConvertDrumVoice) const
{
    return makeBody<Command::ConvertDrumVoice>([this](CommandContext<Command::ConvertDrumVoice> &context) {
        return convert<ContentId::PRESETDRUM>(self(), context.progress(), context.argument);
    });
}

} // namespace Application
