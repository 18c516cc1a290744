#include "vsf/support/RecordingMessenger.h"

namespace VsfTest {

RecordingMessenger::RecordingMessenger() : previous_(VSF::LIB::GetMessenger())
{
    VSF::AttachMessenger(*this);
}

RecordingMessenger::~RecordingMessenger()
{
    VSF::DetachMessenger(*this);
    if (previous_ && previous_ != &VSF::empty)
        VSF::AttachMessenger(*previous_);
}

void RecordingMessenger::LogOutput(const VSF::VMSG &message)
{
    messages_.push_back(message);
}

std::vector<std::string> RecordingMessenger::texts() const
{
    std::vector<std::string> result;
    for (const VSF::VMSG &m : messages_)
        result.push_back(m.text);
    return result;
}

bool RecordingMessenger::has(std::int32_t level, std::uint32_t code, const std::string &text) const
{
    for (const VSF::VMSG &m : messages_) {
        if (m.level == level && m.code == code && m.text == text)
            return true;
    }
    return false;
}

}  // namespace VsfTest
