#include "vsf/utility/vsf_msg.h"

#include <algorithm>
#include <limits>
#include <vector>

namespace VSF {

EMPTY_MESSENGER empty;
VSF_MESSENGER *Messenger = &empty;

void AttachMessenger(VSF_MESSENGER &messenger)
{
    Messenger = &messenger;
}

void DetachMessenger(VSF_MESSENGER &messenger)
{
    if (Messenger == &messenger)
        Messenger = &empty;
}

namespace LIB {

namespace {
// Messages below this level are dropped on this thread.
thread_local std::int32_t dropBelowLevel = std::numeric_limits<std::int32_t>::min();
// Each mute's predecessor, so that nested mutes unwind exactly.
thread_local std::vector<std::int32_t> previousLevels;
}  // namespace

MESSAGE_MUTE::MESSAGE_MUTE() : MESSAGE_MUTE(std::numeric_limits<std::int32_t>::max()) {}

MESSAGE_MUTE::MESSAGE_MUTE(std::int32_t dropBelow)
{
    previousLevels.push_back(dropBelowLevel);
    dropBelowLevel = std::max(dropBelowLevel, dropBelow);
}

MESSAGE_MUTE::~MESSAGE_MUTE()
{
    dropBelowLevel = previousLevels.back();
    previousLevels.pop_back();
}

VSF_MESSENGER *GetMessenger()
{
    return Messenger;
}

void Log(std::int32_t level, std::uint32_t code, const std::string &text, const char *file,
         std::int32_t line)
{
    VSF_MESSENGER *sink = GetMessenger();
    if (!sink || level < dropBelowLevel)
        return;
    VMSG message;
    message.level = level;
    message.code = code;
    message.text = text;
    message.file = file ? file : "";
    message.line = line;
    sink->LogOutput(message);
}

void Fail(ERRCODE error, std::uint32_t code, const std::string &text, const char *file,
          std::int32_t line)
{
    Log(VMSG::LEVEL_FAILURE, code, text, file, line);
    throw error;
}

const char *ErrorText(ERRCODE error)
{
    switch (error) {
    case MAX_INDEX_OVER:
        return "Max index over.";
    case NOT_EXIST:
        return "Not exist.";
    case MAX_COUNT_OVER:
        return "Max count over.";
    case BAD_CAST:
        return "Bad cast.";
    case BAD_ROM_TYPE:
    case NOT_UNIVERSAL_VOICE:
    case NO_ATTRIBUTE:
        break;
    }
    return "";
}

}  // namespace LIB
}  // namespace VSF
