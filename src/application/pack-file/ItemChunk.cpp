#include "ItemChunk.h"

#include "foundation/io/PackForms.h"
#include "database/Manipulator.h"
#include "model-specs/ModelSpec.h"

#include <QMessageLogger>

#include <algorithm>
#include <vector>

namespace Application {
namespace PackFile {
namespace Detail {

IO::Chunk toFbin(const std::shared_ptr<Database::IBlob> &item)
{
    const std::int64_t measured = item ? Database::Manipulator::bytes(*item) : 0;
    const std::uint64_t length = measured > 0 ? static_cast<std::uint64_t>(measured) : 0;
    return IO::Chunk(IO::Id::FBIN, length, [item, length](std::ostream &out) -> std::ostream & {
        const std::shared_ptr<std::istream> in = item ? item->reader() : nullptr;
        if (!in) {
            if (length > 0)
                out.setstate(std::ios::badbit);
            return out;
        }
        std::vector<char> block(64 * 1024);
        std::uint64_t left = length;
        while (left > 0 && out.good()) {
            const std::streamsize want = static_cast<std::streamsize>(std::min<std::uint64_t>(left, block.size()));
            in->read(block.data(), want);
            const std::streamsize got = in->gcount();
            if (got <= 0)
                break;
            out.write(block.data(), got);
            left -= static_cast<std::uint64_t>(got);
        }
        if (left > 0 || in->peek() != std::char_traits<char>::eof()) {
            QMessageLogger(__FILE__, __LINE__, Q_FUNC_INFO)
                .warning("item %s no longer has its %llu bytes", item->key().c_str(),
                         static_cast<unsigned long long>(length));
            out.setstate(std::ios::badbit);
        }
        return out;
    });
}

} // namespace Detail

IO::ChunkContainer &toEntry(int fileSystemCharCode, const std::string &title, const std::string &icon,
                            const std::string &type, IO::ChunkContainer &container)
{
    if (fileSystemCharCode != 0)
        return IO::toEntry(IO::PPF::encode(title), IO::PPF::encode(IO::PPF::isIconId(icon) ? icon : std::string()),
                           IO::PPF::encode(type), container);
    return IO::toEntry(IO::PPI_L::encode(title),
                       IO::PPI_L::encode(IO::PPI_L::isIconId(icon) ? icon : std::string()), IO::PPI_L::encode(type),
                       container);
}

IO::Chunk &toBlob(int fileSystemCharCode, const std::shared_ptr<Database::IBlob> &item, IO::Chunk &chunk)
{
    return fileSystemCharCode != 0 ? IO::toBlob<IO::PPF>(item, chunk) : IO::toBlob<IO::PPI_L>(item, chunk);
}

IO::ChunkContainer &toEntry(const Target::Spec &target, const std::string &title, const std::string &icon,
                            const std::string &type, IO::ChunkContainer &container)
{
    return toEntry(Instrument::ModelSpec::getFileSystemCharCode(target.model), title, icon, type, container);
}

IO::ChunkContainer &toEntry(const Target::Proxy &target, const std::string &title, const std::string &icon,
                            const std::string &type, IO::ChunkContainer &container)
{
    return toEntry(target.spec(), title, icon, type, container);
}

IO::Chunk &toBlob(const Target::Proxy &target, const std::shared_ptr<Database::IBlob> &item, IO::Chunk &chunk)
{
    return toBlob(Instrument::ModelSpec::getFileSystemCharCode(target.spec().model), item, chunk);
}

} // namespace PackFile
} // namespace Application
