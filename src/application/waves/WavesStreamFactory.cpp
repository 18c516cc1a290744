#include "WavesStreamFactory.h"

#include "foundation/io/StreamFactory.h"
#include "WavesDataSource.h"
#include "vsf/waverom/vsf_wave_file.h"

#include <QMessageLogger>

#include <algorithm>
#include <iterator>

namespace Application {
namespace Waves {

namespace {

// A failed request: the name, ":" and the failure word, at debug level.
class Failure {
public:
    explicit Failure(const std::string &name) : m_name(name) {}
    void operator()(const char *word) const
    {
        QMessageLogger(__FILE__, __LINE__, Q_FUNC_INFO, "default").debug("%s:%s", m_name.c_str(), word);
    }

private:
    std::string m_name;
};

std::unique_ptr<VSF::AUDIO_FILE> asAudio(std::istream &in, std::uint16_t channel, const Failure &failure)
{
    std::unique_ptr<VSF::AUDIO_FILE> file = VSF::AUDIOFILE_FACTORY::CreateAudioFile(in);
    if (!file || !file->Load(in)) {
        failure("not support");
        return nullptr;
    }
    in.clear();
    in.seekg(0);
    if (!in) {
        failure("bad state");
        return nullptr;
    }
    if (channel >= file->GetChannels()) {
        failure("no channel");
        return nullptr;
    }
    return file;
}

// The keys of the waves stored now, sorted.
std::vector<Database::KeyType> storedWaves(const Database::IStorage &storage)
{
    std::vector<Database::KeyType> keys;
    if (const std::shared_ptr<Database::IBlob> pack = storage.query(std::string()))
        pack->ownership().childs(&keys);
    std::sort(keys.begin(), keys.end());
    return keys;
}

} // namespace

StreamFactory::StreamFactory(const Database::IStorage &storage)
    : m_storage(storage), m_known(storedWaves(storage)),
      m_matcher(PackFile::WavesKey(storage), storage, storage.query(std::string()))
{
}

std::string StreamFactory::resolve(const std::string &name)
{
    std::string answer = m_matcher.find(name);
    if (!answer.empty())
        return answer;
    // Waves imported or erased since the matcher was built: build it again
    // over what the store holds now.
    std::vector<Database::KeyType> now = storedWaves(m_storage);
    if (now == m_known)
        return answer;
    m_known = std::move(now);
    m_matcher = Matcher(PackFile::WavesKey(m_storage), m_storage, m_storage.query(std::string()));
    return m_matcher.find(name);
}

StreamFactory::~StreamFactory() = default;

VSF::IStream *StreamFactory::CreateIStream(const std::string &name)
{
    const std::string answer = resolve(name);
    if (answer.empty())
        return nullptr;
    const Failure failure(name);
    // The answer names the wave and channel found, also for a reference the
    // matcher resolved by title or alias.
    const auto split = DataSource::fromVsfKey(answer);
    if (split.first.empty()) {
        failure("no blob");
        return nullptr;
    }
    const std::shared_ptr<Database::IBlob> blob = m_storage.query(split.first);
    if (!blob) {
        failure("no blob");
        return nullptr;
    }
    const std::shared_ptr<std::istream> stored = blob->reader();
    if (!stored) {
        failure("no file");
        return nullptr;
    }
    const std::unique_ptr<VSF::AUDIO_FILE> file = asAudio(*stored, split.second, failure);
    if (!file) {
        failure("no streaming");
        return nullptr;
    }
    // The wave is read from its stored file as the voice library asks for
    // it, never copied whole: a file in the ready form is handed out as it
    // is stored, any other is converted a block at a time as it is read.
    std::shared_ptr<std::istream> stream;
    if (file->IsKCFormat()) {
        stored->clear();
        stored->seekg(0);
        stream = stored;
    } else if (!VSF::CONVERT_AUDIOFILE::IsSupport(*file)) {
        failure("not support");
    } else if (!(stream = VSF::CONVERT_AUDIOFILE::StreamKTWV(stored, static_cast<unsigned short>(split.second + 1)))) {
        failure("conversion");
    }
    if (!stream || !*stream) {
        failure("no streaming");
        return nullptr;
    }
    if (!m_owned.insert(stream).second) {
        failure("no memory");
        return nullptr;
    }
    return stream.get();
}

bool StreamFactory::destroyIf(VSF::IStream *stream)
{
    const std::shared_ptr<std::istream> probe(stream, [](std::istream *) {});
    return m_owned.erase(probe) > 0;
}

void StreamFactory::DestroyIStream(VSF::IStream *stream)
{
    destroyIf(stream);
}

bool StreamFactory::toAPCp(std::uint16_t channel, std::streambuf &in, std::streambuf &out)
{
    const Failure failure{std::string()};
    std::istream source(&in);
    const std::unique_ptr<VSF::AUDIO_FILE> file = asAudio(source, channel, failure);
    std::ostream target(&out);
    if (file && file->IsKCFormat()) {
        target << source.rdbuf();
        return static_cast<bool>(target);
    }
    // Converted a block at a time straight into the output.
    if (!file || !VSF::CONVERT_AUDIOFILE::IsSupport(*file) ||
        VSF::CONVERT_AUDIOFILE::ConvertToKTWV(*file, target, static_cast<unsigned short>(channel + 1)) == 0) {
        failure("conversion");
        return false;
    }
    return static_cast<bool>(target);
}

} // namespace Waves
} // namespace Application
