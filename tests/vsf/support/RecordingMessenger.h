#pragma once
// A voice-library messenger that records every message; attached for its
// lifetime (the previous sink is restored when it goes).

#include "vsf/utility/vsf_msg.h"

#include <cstdint>
#include <string>
#include <vector>

namespace VsfTest {

class RecordingMessenger : public VSF::VSF_MESSENGER {
public:
    RecordingMessenger();
    ~RecordingMessenger() override;
    RecordingMessenger(const RecordingMessenger &) = delete;
    RecordingMessenger &operator=(const RecordingMessenger &) = delete;

    void LogOutput(const VSF::VMSG &message) override;

    const std::vector<VSF::VMSG> &messages() const { return messages_; }
    std::vector<std::string> texts() const;
    // True when some message has exactly this level, code and text.
    bool has(std::int32_t level, std::uint32_t code, const std::string &text) const;
    void clear() { messages_.clear(); }

private:
    std::vector<VSF::VMSG> messages_;
    VSF::VSF_MESSENGER *previous_;
};

}  // namespace VsfTest
