#include "PackFile.h"
#include "ImportParts.h"
#include "ImportPlan.h"
#include "ImportRewrite.h"
#include "ImportWorkers.h"

#include "foundation/core/Log.h"
#include "foundation/io/WriteFailure.h"
#include "database/Manipulator.h"

#include <QMessageLogger>

#include <algorithm>
#include <deque>

namespace Application {
namespace PackFile {
namespace Detail {

namespace {

QMessageLogger logger(const char *function)
{
    return QMessageLogger(__FILE__, __LINE__, function);
}

// How far the relinking plans ahead of the writes: far enough that a long
// rendering at the head leaves no worker without a voice to render.
constexpr std::size_t kVoicesAhead = 64;

} // namespace

// An item as its plan found it, for the last pass: an item other than a
// voice stays as it is stored until then (a voice may be rewritten or
// erased by its relinking, and is looked up again).
struct Importer::Checked {
    std::shared_ptr<Database::IBlob> item;
    Database::Tag tag;
};

bool Importer::check(IProgressSender &progress)
{
    std::vector<Database::KeyType> keys = m_imported;
    std::sort(keys.begin(), keys.end());
    progress.reset(0, static_cast<int>(2 * keys.size()));
    Database::KeyType checking; // the voice being relinked, for the log of a failure
    try {
        std::vector<Checked> checked(keys.size());
        if (!relinkAll(keys, progress, checking, checked) || !countStored(keys, progress, checking, checked))
            return false;
    } catch (...) {
        logger(Q_FUNC_INFO).debug("the import stopped on a failure while relinking item %s", checking.c_str());
        throw;
    }
    progress.finish();
    if (!m_errors.empty() && keys.empty()) {
        logger(Q_FUNC_INFO).debug("no data");
        return false;
    }
    return true;
}

bool Importer::relinkAll(const std::vector<Database::KeyType> &keys, IProgressSender &progress,
                         Database::KeyType &checking, std::vector<Checked> &checked)
{
    // The relinking is planned in key order a little ahead of its writes,
    // on a bank map that counts every planned voice as written; the changed
    // voices are written out on the workers meanwhile. The writes, slots
    // and errors then come in key order on this thread, as one voice after
    // the other would have them. A write that fails leaves its slot free
    // after all: what was planned behind it is planned again from what is
    // stored.
    const std::string folder = Database::Manipulator::preparedFolder(m_pack);
    Workers workers(m_callingThreadOnly);
    BankMap bankAhead = m_bankMap;
    std::deque<Relink> planned;
    std::size_t next = 0;
    for (std::size_t i = 0; i < keys.size(); ++i) {
        for (; next < keys.size() && next < i + kVoicesAhead; ++next) {
            planned.emplace_back();
            checking = keys[next];
            planAhead(keys[next], bankAhead, workers, folder, planned.back());
        }
        if (progress.isCancel() || IO::WriteFailure::noted() != 0)
            return false;
        Relink relink = std::move(planned.front());
        planned.pop_front();
        checking = keys[i];
        if (!commit(relink)) {
            planned.clear();
            next = i + 1;
            bankAhead = m_bankMap;
        }
        if (relink.titled && !relink.isVoice)
            checked[i] = Checked{std::move(relink.item), std::move(relink.tag)};
        progress.increment();
    }
    return true;
}

void Importer::planAhead(const Database::KeyType &key, BankMap &bankAhead, Workers &workers,
                         const std::string &folder, Relink &relink)
{
    plan(key, bankAhead, relink);
    if (!relink.kept)
        return;
    std::vector<std::string> &taken = bankAhead[relink.msb];
    taken.resize(128);
    taken[relink.program % 128] = relink.key;
    if (relink.changed && relink.bytes) {
        // A voice in the library's layout: its bytes with the new names,
        // written out on a worker.
        relink.workers = &workers;
        relink.text = workers.run([owner = std::move(relink.owner), bytes = relink.bytes, size = relink.size,
                                   renamed = std::move(relink.renamed), early = std::move(relink.early), &folder] {
            return renamedAside(bytes, size, renamed, folder, early);
        });
    } else if (relink.changed) {
        // The worker holds the last reference: the voice goes there, and
        // its new file is written there too.
        std::shared_ptr<VSF::VOICEDATA> voice = std::move(relink.voice);
        relink.workers = &workers;
        relink.text = workers.run([voice, &folder]() mutable {
            Rendered rendered = render(voice);
            voice.reset();
            return setAside(std::move(rendered), folder);
        });
    }
}

bool Importer::countStored(const std::vector<Database::KeyType> &keys, IProgressSender &progress,
                           Database::KeyType &checking, std::vector<Checked> &checked)
{
    Counts counts;
    for (std::size_t i = 0; i < keys.size(); ++i) {
        if (progress.isCancel() || IO::WriteFailure::noted() != 0)
            return false;
        checking = keys[i];
        Checked &item = checked[i];
        if (!item.item) {
            item.item = m_source.first->query(keys[i]);
            if (item.item && (!item.item->tag(&item.tag) || item.tag.title.empty()))
                item.item.reset();
        }
        if (item.item) {
            ++counts.items;
            if (isVoice(item.tag))
                ++counts.voices;
            relinkPcExceptVoice(*item.item, item.tag);
        }
        item = Checked();
        progress.increment();
    }
    m_counts = counts;
    return true;
}

bool Importer::commit(Relink &planned)
{
    if (!planned.titled)
        return true;
    m_progress.setMessage(QString::fromLocal8Bit(planned.tag.title.c_str()));
    if (!planned.isVoice)
        return true;
    bool relinked = false;
    try {
        if (planned.failure)
            std::rethrow_exception(planned.failure);
        relinked = writeVoice(planned);
    } catch (...) {
        m_source.first->erase(planned.key);
        error(planned.tag);
        throw;
    }
    if (!relinked) {
        m_source.first->erase(planned.key);
        error(planned.tag, planned.kept ? std::string("the relinked voice could not be written") : planned.reason);
    }
    return relinked || !planned.kept;
}

bool Importer::writeVoice(Relink &planned)
{
    Database::IBlob &item = *planned.item;
    if (!planned.kept) {
        if (planned.unwritable)
            logger(Q_FUNC_INFO).warning("%s: a voice of a type this program does not know is not rewritten",
                                        item.key().c_str());
        return false;
    }
    const auto unwritten = m_unwritten.find(item.key());
    if (unwritten != m_unwritten.end()) {
        const Unwritten bytes = unwritten->second;
        m_unwritten.erase(unwritten);
        if (!planned.changed && !Database::Manipulator::write(item, [&bytes](std::ostream &out) -> std::ostream & {
                return out.write(bytes.data, static_cast<std::streamsize>(bytes.size));
            }))
            return false;
    }
    if (planned.changed) {
        Rendered rendered = planned.workers->take(planned.text);
        if (rendered.file) {
            if (!Database::Manipulator::rewrite(item, *rendered.file))
                return false;
        } else {
            // The voice is relinked only when its new content committed.
            const bool written = Database::Manipulator::write(item, [&rendered](std::ostream &out) -> std::ostream & {
                out.write(rendered.text.data(), static_cast<std::streamsize>(rendered.text.size()));
                if (!rendered.good)
                    out.setstate(std::ios_base::badbit);
                return out;
            });
            if (!written)
                return false;
        }
    }
    m_playedWaves.insert(planned.played.begin(), planned.played.end());
    // The slot is taken only by a voice that is stored as it plays now.
    std::vector<std::string> &taken = m_bankMap[planned.msb];
    taken.resize(128);
    taken[planned.program % 128] = item.key();
    // The record is made only where someone may write it.
    if (planned.rebuilt && Log::isQtMsgWritten(QtDebugMsg)) {
        Database::Tag tag;
        item.tag(&tag);
        logger(Q_FUNC_INFO).debug("voice rewritten (program number or wave names): %u %u %u %s %s",
                                  unsigned(planned.msb), unsigned(planned.lsb), unsigned(planned.program),
                                  tag.title.c_str(), item.key().c_str());
    }
    if (planned.program != planned.oldProgram)
        m_moves.push_back({{planned.msb, planned.oldProgram}, {planned.msb, planned.program}});
    return true;
}

void Importer::relinkPcExceptVoice(Database::IBlob &item, const Database::Tag &tag)
{
    m_progress.setMessage(QString::fromLocal8Bit(tag.title.c_str()));
    if (isVoice(tag))
        return;
    bool rewritten = false;
    try {
        rewritten = Pack::Bank::Detail::editContentPc(item, tag, m_lsb, m_moves);
    } catch (...) {
        error(tag);
        throw;
    }
    // The item stays as it came: told apart from the items left out.
    if (!rewritten)
        keptWith(tag, "its program changes unmoved");
}

void Importer::keptWith(const Database::Tag &tag, const char *flaw)
{
    const QString name = PackFile::Importer::toPretty(tag);
    logger(Q_FUNC_INFO).warning("kept with %s: %s", flaw, qUtf8Printable(name));
    m_kept.push_back({name, QString::fromLatin1(flaw)});
}

} // namespace Detail
} // namespace PackFile
} // namespace Application
