#include "devices/MacAudio.h"

#include <atomic>
#include <cstring>

namespace SoftSynth {

class MacAudio::Impl {
public:
    virtual ~Impl()
    {
        close();
        MacAudio::releaseAudioOutDeviceNames();
    }

    bool open()
    {
        if (m_stream)
            return false;
        m_stream = audioPlatform().open(m_name, this, &Impl::render);
        return m_stream != nullptr;
    }

    bool close()
    {
        if (!m_stream)
            return false;
        const bool closed = m_stream->close();
        m_stream.reset();
        return closed;
    }

    // The platform's audio thread.
    static void render(void *client, AudioBufferList &list)
    {
        auto *self = static_cast<Impl *>(client);
        if (!self || !list.mBuffers)
            return;
        for (std::uint32_t i = 0; i < list.mNumberBuffers; ++i) {
            AudioBuffer &buffer = list.mBuffers[i];
            IProcessor *processor = self->m_processor.load(std::memory_order_acquire);
            if (!processor || self->m_muted.load(std::memory_order_acquire)) {
                if (buffer.mData)
                    std::memset(buffer.mData, 0, buffer.mDataByteSize);
            } else {
                processor->process(buffer);
            }
        }
    }

    std::unique_ptr<IAudioStream> m_stream;
    std::atomic<IProcessor *> m_processor{nullptr};
    std::string m_name;
    std::atomic<bool> m_muted{true};
};

MacAudio::MacAudio() : m_impl(std::make_unique<Impl>()) {}

MacAudio::~MacAudio() = default;

bool MacAudio::registerIProcessor(IProcessor &processor)
{
    IProcessor *none = nullptr;
    return m_impl && m_impl->m_processor.compare_exchange_strong(none, &processor);
}

bool MacAudio::unregisterIProcessor(IProcessor &processor)
{
    IProcessor *expected = &processor;
    return m_impl && m_impl->m_processor.compare_exchange_strong(expected, nullptr);
}

bool MacAudio::start()
{
    return m_impl && m_impl->open();
}

bool MacAudio::stop()
{
    return m_impl && m_impl->close();
}

bool MacAudio::isOpen() const
{
    return m_impl && m_impl->m_stream;
}

void MacAudio::mute()
{
    if (m_impl)
        m_impl->m_muted = true;
}

void MacAudio::unmute()
{
    if (m_impl)
        m_impl->m_muted = false;
}

bool MacAudio::setDeviceName(const std::string &name)
{
    if (!m_impl || name == m_impl->m_name)
        return false;
    if (m_impl->m_stream) {
        m_impl->close();
        m_impl->m_name = name;
        m_impl->open();
    } else {
        m_impl->m_name = name;
    }
    return true;
}

std::string MacAudio::getDeviceName() const
{
    return m_impl ? m_impl->m_name : std::string();
}

double MacAudio::sampleRate() const
{
    return m_impl && m_impl->m_stream ? m_impl->m_stream->sampleRate() : 0.0;
}

std::vector<std::string> MacAudio::getAudioOutDeviceNames()
{
    return audioPlatform().deviceNames();
}

void MacAudio::releaseAudioOutDeviceNames()
{
    audioPlatform().releaseDeviceNames();
}

} // namespace SoftSynth
