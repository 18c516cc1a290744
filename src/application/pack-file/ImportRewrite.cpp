#include "ImportRewrite.h"

#include "database/AsideWriter.h"
#include "vsf/voice-base/vsf_vcedata.h"

#include <mutex>
#include <new>

#include <fcntl.h>

namespace Application {
namespace PackFile {
namespace Detail {

Rendered render(const std::shared_ptr<VSF::VOICEDATA> &voice)
{
    // The text as the voice library gives it, without a stream's copies;
    // memory that runs out while it is taken fails the text, as a stream
    // would have.
    Rendered rendered;
    try {
        rendered.text = voice->Text();
        rendered.good = true;
    } catch (const std::bad_alloc &) {
        std::string().swap(rendered.text);
    }
    return rendered;
}

// A good text written aside into the pack's folder where it can be: the
// file then holds it and the text is dropped.
Rendered setAside(Rendered rendered, const std::string &folder)
{
    if (rendered.good && !folder.empty())
        rendered.file = Database::Detail::prepareAside(folder, rendered.text.data(), rendered.text.size(), false);
    if (rendered.file)
        std::string().swap(rendered.text);
    return rendered;
}

// The bytes of a voice with other names in place of the spans, in order.
Rendered renamedText(const char *bytes, std::size_t size,
                            const std::vector<std::pair<KnownVoice::Span, std::string>> &renamed)
{
    Rendered rendered;
    try {
        std::size_t length = size;
        for (const auto &name : renamed)
            length = length - name.first.size + name.second.size();
        rendered.text.reserve(length);
        std::size_t at = 0;
        for (const auto &name : renamed) {
            rendered.text.append(bytes + at, name.first.at - at);
            rendered.text += name.second;
            at = name.first.at + name.first.size;
        }
        rendered.text.append(bytes + at, size - at);
        rendered.good = true;
    } catch (const std::bad_alloc &) {
        std::string().swap(rendered.text);
    }
    return rendered;
}

// The first bytes of a large voice the conversion wrote, written out into
// the store's folder as the conversion closed the voice: the disk then
// writes them while the conversion goes on, rather than all of a bank's
// voices at the end of its storing. The bytes before the voice's
// information are the same in the voice as stored (the names the import puts
// in all lie in the information); the storing moves the file into the pack's
// folder and writes the rest after them. A head never taken goes with the
// converted file; one left by a process that ended first is a leftover of
// the store's folder, which its next opening removes.
struct EarlyHead final : Importers::sf2_Attachment {
    mutable std::mutex mutex;
    std::unique_ptr<Database::Detail::PreparedFile> file;
    // Where the voice's information begins (KnownVoice::informationAt).
    std::size_t size = 0;

    std::size_t informationAt() const override { return size; }
    // The head's file while no one took it (it is moved under the voice's
    // name when taken, and only written after the head from then on).
    int openHead() const override
    {
        const std::lock_guard<std::mutex> lock(mutex);
        return file ? ::open(file->temporary().c_str(), O_RDONLY | O_CLOEXEC) : -1;
    }

    // The head's file, for one taker.
    std::unique_ptr<Database::Detail::PreparedFile> take()
    {
        const std::lock_guard<std::mutex> lock(mutex);
        return std::move(file);
    }
};

// Where the information of a voice whose head is not written early begins.
struct ToldInformation final : Importers::sf2_Attachment {
    explicit ToldInformation(std::size_t where) : at(where) {}
    std::size_t informationAt() const override { return at; }
    const std::size_t at;
};

// The least head written early: below it the file's bytes cost the disk
// little beside the name they take (the store's writes of a voice gather
// their pieces by as much).
constexpr std::size_t kEarlyHeadLeast = std::size_t(64) << 10;

// What closes a converted file held in memory: a voice of many bytes gets
// its head written out early into `folder`.
Importers::sf2_MemoryFiles::Closed earlyHeads(const std::string &folder)
{
    // A voice is known by its bytes (the declaration and root the
    // conversion writes, then its information), never by its file's name.
    return [folder](const std::string &, const char *data,
                    std::size_t size) -> std::shared_ptr<Importers::sf2_Attachment> {
        if (size < kEarlyHeadLeast)
            return nullptr;
        try {
            const std::size_t head = KnownVoice::informationAt(data, size);
            // Where the information was found is kept for the packing's
            // scan of the voice, which then looks for it no more.
            const auto told = [head]() -> std::shared_ptr<Importers::sf2_Attachment> {
                return head != 0 ? std::make_shared<ToldInformation>(head) : nullptr;
            };
            if (head < kEarlyHeadLeast)
                return told();
            auto early = std::make_shared<EarlyHead>();
            early->file = Database::Detail::prepareEarly(folder, data, head);
            if (!early->file)
                return told();
            early->size = head;
            return early;
        } catch (...) {
            // Out of memory: the voice is written whole when it is stored.
            return nullptr;
        }
    };
}

// The same bytes with the new names, written aside straight from where
// they lie (no renamed copy is made) where the pack's folder takes them;
// else the renamed text, for a writer. With an early head that holds the
// bytes before every new name, only the rest is written, after it.
Rendered renamedAside(const char *bytes, std::size_t size,
                             const std::vector<std::pair<KnownVoice::Span, std::string>> &renamed,
                             const std::string &folder,
                             const std::shared_ptr<Importers::sf2_Attachment> &early)
{
    if (!folder.empty()) {
        Rendered rendered;
        try {
            auto *head = dynamic_cast<EarlyHead *>(early.get());
            const std::size_t from = head ? head->size : 0;
            const bool after = head && from <= size && (renamed.empty() || renamed.front().first.at >= from);
            std::vector<Database::Detail::Piece> pieces;
            pieces.reserve(2 * renamed.size() + 1);
            std::size_t at = after ? from : 0;
            if (after) {
                for (const auto &name : renamed) {
                    pieces.push_back({bytes + at, name.first.at - at});
                    pieces.push_back({name.second.data(), name.second.size()});
                    at = name.first.at + name.first.size;
                }
                pieces.push_back({bytes + at, size - at});
                rendered.file = Database::Detail::prepareAfter(head->take(), from, folder, pieces);
                if (rendered.file) {
                    rendered.good = true;
                    return rendered;
                }
                pieces.clear();
                at = 0;
            }
            for (const auto &name : renamed) {
                pieces.push_back({bytes + at, name.first.at - at});
                pieces.push_back({name.second.data(), name.second.size()});
                at = name.first.at + name.first.size;
            }
            pieces.push_back({bytes + at, size - at});
            rendered.file = Database::Detail::prepareAside(folder, pieces, false);
        } catch (const std::bad_alloc &) {
        }
        if (rendered.file) {
            rendered.good = true;
            return rendered;
        }
    }
    return renamedText(bytes, size, renamed);
}

} // namespace Detail
} // namespace PackFile
} // namespace Application
