#pragma once
// Stand-in (see README.md here): the voice data model's marking of elements
// that play preset waveforms of a product with the preset element they come
// from and its name. Until the voice data model and its preset search are
// wired here, nothing is marked and no name is set.

#include <map>
#include <string>

namespace VSF {
class VOICEDATA;
}

namespace Application {

inline int setPresetElementOriginalInfo(VSF::VOICEDATA *, std::string, bool)
{
    return 0;
}

inline std::map<int, std::string> setPresetElementName(VSF::VOICEDATA *, std::string, bool)
{
    return {};
}

} // namespace Application
