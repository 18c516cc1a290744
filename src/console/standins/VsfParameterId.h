#pragma once
// Stand-in (see README.md here): the identifier sets of the voice
// parameters that the voice data model will define. Only their sizes and type
// names are used here: the console numbers the parameters of each level and
// names the set in its "no such parameter" message.

namespace Application {
namespace VsfParameterId {

struct VoiceCommon {
    enum Type : int { First = 0, Last = 48 };
};
struct Element {
    enum Type : int { First = 0, Last = 76 };
};
struct Bank {
    enum Type : int { First = 0, Last = 10 };
};

} // namespace VsfParameterId
} // namespace Application
