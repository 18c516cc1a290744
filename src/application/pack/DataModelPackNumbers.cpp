// The voice numbers of one item of the open pack: read, and the program
// number rewritten by the external converter.

#include "DataModelPack.h"

#include "foundation/core/ContentTraits.h"
#include "foundation/core/Leftovers.h"
#include "application/converter/UVxConverter.h"
#include "PackIndex.h"
#include "VoiceNumbers.h"
#include "database/AsideWriter.h"
#include "database/RestorePoint.h"

#include <QFile>
#include <QMessageLogger>
#include <QTemporaryDir>

#include <iterator>
#include <sstream>

namespace Application {

DataModelPack::Command::GetItemPCN::ResultType DataModelPack::referPCN(const Database::KeyType &key) const
{
    Command::GetItemPCN::ResultType out;
    if (key.empty() || m_source == nullptr)
        return out;
    const auto read = ToVoiceMap::toVoiceNumber(m_source->query(key));
    if (!read.second)
        return out;
    out.found = true;
    out.msb = read.first.msb;
    out.lsb = read.first.lsb;
    out.pcn = read.first.program;
    return out;
}

DataModelPack &DataModelPack::getPCN(IndexType row, Command::GetItemPCN::ResultType &out)
{
    out = Command::GetItemPCN::ResultType();
    if (row < size())
        out = referPCN(m_rows[row].key);
    return *this;
}

// The item's bytes go through a private copy that the converter rewrites;
// they return to the store only when the converter succeeded (for a voice:
// the copy reads back with the new number), so any item the store can write
// is served and `ok` means the item was rewritten and committed.
DataModelPack &DataModelPack::setPCN(IndexType row, std::int8_t pcn, bool &ok)
{
    ok = false;
    if (pcn < 0 || row >= size() || m_rows[row].key.empty() || m_source == nullptr)
        return *this;
    const std::shared_ptr<Database::IBlob> item = m_source->query(m_rows[row].key);
    if (!item)
        return *this;
    const std::shared_ptr<std::istream> in = item->reader();
    if (!in)
        return *this;

    // Named as the program's temporaries are, for the next start to remove
    // should this process end while it is there.
    QTemporaryDir folder(Leftovers::temporaryTemplate(QStringLiteral("program")));
    if (!folder.isValid())
        return *this;
    Database::Tag tag;
    item->tag(&tag);
    const QString path = folder.filePath(QStringLiteral("item.%1").arg(QString::fromStdString(
                                             ContentTraits::toPrimaryType(tag).empty() ? std::string("bin")
                                                                                       : ContentTraits::toPrimaryType(tag))));
    {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly))
            return *this;
        const std::string bytes((std::istreambuf_iterator<char>(*in)), std::istreambuf_iterator<char>());
        if (file.write(bytes.data(), static_cast<qint64>(bytes.size())) != static_cast<qint64>(bytes.size()))
            return *this;
        if (!file.flush())
            return *this;
    }
    if (!UVxConverter::changeProgramChange(path, static_cast<std::uint8_t>(pcn)))
        return *this;

    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return *this;
    const QByteArray rewritten = file.readAll();
    if (file.error() != QFile::NoError)
        return *this;
    const ContentId::Type kind = ContentTraits::lookup(tag);
    if (kind == ContentId::VOICE || kind == ContentId::DRUM || kind == ContentId::PRESETVOICE ||
        kind == ContentId::PRESETDRUM) {
        std::istringstream check(rewritten.toStdString());
        const std::unique_ptr<VSF::VOICEDATA> voice = VsfFacade::Uneditable::open(check);
        if (!voice || !voice->HasInformation() ||
            static_cast<const VSF::VOICEDATA &>(*voice).Information().voicePcNum != static_cast<std::uint8_t>(pcn))
            return *this;
    }
    std::shared_ptr<std::ostream> out = item->writer();
    if (!out)
        return *this;
    // The file carries another number from here on, under the same title.
    m_index->forget(item->key());
    out->write(rewritten.constData(), rewritten.size());
    out->flush();
    const bool written = static_cast<bool>(*out);
    // The store moves the content into place and writes the item's index
    // when the writer is released: the number is stored only when that
    // commit did.
    const std::shared_ptr<const Database::Detail::CommitOutcome> outcome = Database::Detail::outcomeOf(out);
    out.reset();
    if (!written || (outcome && !outcome->committed()))
        return *this;
    m_source->commit();
    ok = true;
    return *this;
}

bool DataModelPack::changePCN(const Command::ChangePCN::ArgumentType &numbers, IProgressSender &progress)
{
    if (!isOpen())
        return false;
    cacheOpenPack(progress);
    const Database::KeyType pack = m_pack->key();
    // Each item by its key, found among the rows before anything is written.
    std::vector<std::pair<Database::KeyType, std::uint8_t>> wanted;
    for (const auto &number : numbers) {
        if (number.first.key.empty() || toIndex(number.first.key) >= size() || number.second > 127)
            return false;
        wanted.emplace_back(number.first.key, number.second);
    }
    if (wanted.empty())
        return true;
    // The pack's index and every item's content as they stand (second
    // links, nothing copied, so that going back needs no room on a full
    // disk): a rewrite that fails half-way puts every item back.
    std::unique_ptr<Database::IRestorePoint> before;
    if (const auto *restorable = dynamic_cast<const Database::IRestorable *>(&m_source->source())) {
        std::vector<Database::KeyType> kept{pack};
        for (const auto &number : wanted)
            kept.push_back(number.first);
        before = restorable->restorePoint(kept);
        if (!before) {
            QMessageLogger(__FILE__, __LINE__, Q_FUNC_INFO).critical("not kept: %s", pack.c_str());
            return false;
        }
    }
    progress.reset(0, static_cast<int>(wanted.size()));
    bool whole = true;
    for (const auto &number : wanted) {
        progress.setMessage(query(toIndex(number.first)).name);
        bool ok = false;
        setPCN(toIndex(number.first), static_cast<std::int8_t>(number.second), ok);
        if (!ok) {
            QMessageLogger(__FILE__, __LINE__, Q_FUNC_INFO).critical("not rewritten: %s", number.first.c_str());
            whole = false;
            break;
        }
        progress.increment();
    }
    if (!whole) {
        if (before && !before->restore())
            QMessageLogger(__FILE__, __LINE__, Q_FUNC_INFO).critical("not put back: %s", pack.c_str());
        for (const auto &number : wanted)
            m_index->forget(number.first);
        m_source->reread(pack);
        m_source->commit();
    }
    if (whole) {
        // The rewritten files came with new modified dates.
        for (const auto &number : wanted) {
            const IndexType row = toIndex(number.first);
            if (row < size())
                refreshRow(row, progress);
        }
    } else {
        // The files went back: every row as the store reads it again.
        build(progress);
    }
    progress.finish();
    return whole;
}

} // namespace Application
