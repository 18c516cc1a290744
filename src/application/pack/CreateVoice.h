#pragma once
// Adding one voice item to a pack: a blank voice, a voice read from a preset
// file, or a copy of a stored voice prepared for an instrument model. The
// new voice gets the kind's bank-select MSB, the pack's LSB and the lowest
// program number its bank leaves free, a unique title, and its file.

#include "foundation/core/ContentId.h"
#include "foundation/core/Progress.h"
#include "database/DataSource.h"

#include <functional>
#include <istream>
#include <string>

namespace VSF {
class VOICEDATA;
}

namespace Application {

class PackIndex;

// Work done on a read voice before it is checked and stored; false refuses
// the voice (nothing is stored).
using VoicePreparation = std::function<bool(VSF::VOICEDATA *)>;

// Kinds 0 (normal voice), 1 (drum kit), 17 (editable keyboard legacy) and
// 18 (editable drum kit). True when the item was stored and its voice file
// written; nothing is committed. With an index of the pack, the numbers and
// names of the items come from it; without, from every item's file.
template <ContentId::Type K>
bool createVoice(DataSource &source, const Database::KeyType &packKey, const std::string &name,
                 IProgressSender &progress, std::istream *stream, const VoicePreparation *preparation,
                 int elementCount, PackIndex *index = nullptr);

extern template bool createVoice<ContentId::VOICE>(DataSource &, const Database::KeyType &, const std::string &,
                                                   IProgressSender &, std::istream *, const VoicePreparation *, int,
                                                   PackIndex *);
extern template bool createVoice<ContentId::DRUM>(DataSource &, const Database::KeyType &, const std::string &,
                                                  IProgressSender &, std::istream *, const VoicePreparation *, int,
                                                  PackIndex *);
extern template bool createVoice<ContentId::PRESETVOICE>(DataSource &, const Database::KeyType &,
                                                         const std::string &, IProgressSender &, std::istream *,
                                                         const VoicePreparation *, int, PackIndex *);
extern template bool createVoice<ContentId::PRESETDRUM>(DataSource &, const Database::KeyType &,
                                                        const std::string &, IProgressSender &, std::istream *,
                                                        const VoicePreparation *, int, PackIndex *);

} // namespace Application
