#pragma once
// What the stages of a pack file's import (see PackFile.h) share: the
// rules every stage applies to an item, and the texts they say. Each stage
// lives in a unit of its own: the sources (ImportSources.cpp), the reading
// ahead (ImportReadAhead.h), an item's body (ImportBody.cpp), the storing
// (ImportStore.cpp), the planning of the relinking (ImportPlan.h), the
// voices written anew (ImportRewrite.h) and the relinking that checks and
// writes them (ImportRelink.cpp); PackFileImport.cpp runs them in turn.

#include "foundation/core/ContentTraits.h"
#include "foundation/io/ChunkReader.h"
#include "foundation/store/Tag.h"

#include <QCoreApplication>
#include <QString>

#include <istream>
#include <memory>

namespace VSF {
class VOICEDATA;
}

namespace Application {
namespace PackFile {
namespace Detail {

inline QString tr(const char *text)
{
    return QCoreApplication::translate("QObject", text);
}

inline bool isVoice(const Database::Tag &tag)
{
    return ContentTraits::get(ContentTraits::lookup(tag)).isVsf();
}

// The tag of an item read from a pack file, made fit to be stored: false when
// it cannot be (a title of dots only, a type with other characters).
bool toSafeTag(Database::Tag &tag);

// Rewinds to the start of a pack file and passes its header; the iterator
// then stands on the first chunk behind it. The header test's code, 0 when
// it passed.
IO::ReadResult toContents(std::istream &in, std::streampos start, IO::ChunkReader::iterator &it);

// A tag that names damaged data in the error list.
inline Database::Tag damaged(const Database::Tag &tag)
{
    Database::Tag out = tag;
    if (out.title.empty())
        out.title = "?";
    return out;
}

// A voice file read with the voice library alone; null when it holds none
// (an exception of the reader counts as none).
std::shared_ptr<VSF::VOICEDATA> readVoice(std::istream &in);

// The type of a user wave, stored in the wave store rather than the pack.
const char kUserWaveType[] = "s";

} // namespace Detail
} // namespace PackFile
} // namespace Application
