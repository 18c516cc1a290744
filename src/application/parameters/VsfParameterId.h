#pragma once
// The identifiers of the editable values of an open voice, one set per level
// of the parameter tree. They are plain numbers: the builders and the editor
// agree on what each one means.
//   voice common  0..48  (the voice-common builder)
//   element       0..76  (0-16 level, pan, tuning, key-on delay, pitch
//                         scaling, filter and touch; 35-42 LFO; 43-52
//                         amplitude envelope; 53-62 pitch envelope; 63-72
//                         filter envelope; 73-76 drum-kit values; 11 and
//                         17-34 are filled by no builder)
//   bank          0..10  (the key-bank builder)

namespace Application {
namespace VsfParameterId {

struct VoiceCommon {
    enum Type : int { First = 0, Last = 48 };
    static constexpr int Count = Last + 1;
};

struct Element {
    enum Type : int { First = 0, Last = 76 };
    static constexpr int Count = Last + 1;
};

struct Bank {
    enum Type : int { First = 0, Last = 10 };
    static constexpr int Count = Last + 1;
};

} // namespace VsfParameterId
} // namespace Application
