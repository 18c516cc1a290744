#include "foundation/core/ContentTraits.h"
#include "PackFile.h"
#include "VoiceFiles.h"
#include "application/converter/UVxConverter.h"
#include "database/AsideWriter.h"
#include "database/Unofficial.h"

#include <QCoreApplication>
#include <QMessageLogger>

#include <atomic>

namespace Application {
namespace Pack {
namespace Bank {

namespace {

std::atomic<LsbEditor> installedEditor{nullptr};

QString pathOf(const Database::IBlob &item)
{
    return Database::Unofficial::basedir_() + QLatin1Char('/') +
           QString::fromLocal8Bit(Database::Unofficial::filename_(item).c_str());
}

QString typeOf(const Database::Tag &tag)
{
    return QString::fromLocal8Bit(ContentTraits::toPrimaryType(tag).c_str());
}

} // namespace

LsbEditor setLsbEditor(LsbEditor editor)
{
    return installedEditor.exchange(editor);
}

namespace Detail {

bool editVoiceLsb(Database::IBlob &item, const Database::Tag &, std::uint8_t lsb)
{
    const std::shared_ptr<std::istream> in = item.reader();
    if (!in)
        return false;
    const std::unique_ptr<VSF::VOICEDATA> voice = PackFile::Voices::open(*in);
    if (!voice)
        return false;
    if (!PackFile::Voices::assignLsb(*voice, lsb))
        return true;
    if (!PackFile::Voices::isWritable(*voice)) {
        QMessageLogger(__FILE__, __LINE__, Q_FUNC_INFO)
            .warning("%s: a voice of a type this program does not know is left as it is", item.key().c_str());
        return false;
    }
    std::shared_ptr<std::ostream> out = item.writer();
    if (!out)
        return false;
    voice->Output(*out);
    out->flush();
    const bool written = out->good();
    // The store moves the content into place and writes the item's index
    // when the writer is released: the voice carries the LSB only when that
    // commit did.
    const std::shared_ptr<const Database::Detail::CommitOutcome> outcome = Database::Detail::outcomeOf(out);
    out.reset();
    return written && (!outcome || outcome->committed());
}

bool editContentLsb(Database::IBlob &item, const Database::Tag &tag, std::uint8_t lsb)
{
    const QString type = typeOf(tag);
    return !UVxConverter::rewritesNumbersIn(type) || UVxConverter::changeBankSelectLSB(pathOf(item), type, lsb);
}

bool editContentPc(Database::IBlob &item, const Database::Tag &tag, std::uint8_t lsb,
                   const UVxConverter::MsbPcnPairVec &moves)
{
    // A kind whose files hold no program change (waves, audio, text) is left
    // as the converter would leave it, without a run for each item; so is it
    // for a bank select above.
    const QString type = typeOf(tag);
    if (moves.empty() || !UVxConverter::rewritesNumbersIn(type))
        return true;
    return UVxConverter::changeProgramChangeMapping(pathOf(item), type, lsb, moves);
}

} // namespace Detail

bool editLsb(Database::IBlob &item, std::uint8_t lsb)
{
    if (const LsbEditor editor = installedEditor.load())
        if (editor(item, lsb))
            return true;
    Database::Tag tag;
    item.tag(&tag);
    if (tag.title.empty())
        return false;
    const bool edited = !installedEditor.load() && (ContentTraits::get(ContentTraits::lookup(tag)).isVsf()
                                                        ? Detail::editVoiceLsb(item, tag, lsb)
                                                        : Detail::editContentLsb(item, tag, lsb));
    if (!edited) {
        QMessageLogger(__FILE__, __LINE__, Q_FUNC_INFO)
            .critical("%s %s %s", qUtf8Printable(QCoreApplication::translate("QObject", "failed editLsb :")),
                      ContentTraits::toFilename(tag).c_str(), item.key().c_str());
        return false;
    }
    return true;
}

} // namespace Bank
} // namespace Pack
} // namespace Application
