// A converted file held in memory whose first bytes were written out to the
// disk as it closed (a large voice's head, see the pack-file import): the
// memory files then hold those bytes as that file's pages. Tried here: the
// bytes found are the bytes written, whatever the head's length against a
// page and whatever follows it; the room before them is lent as before; the
// file growing after the head, or going, changes nothing held; a head file
// that does not hold the head is not taken.

#include "importers/sf2_files.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include <fcntl.h>
#include <unistd.h>

namespace {

// The file's first `head` bytes are at `path` on the disk.
struct HeadOnDisk final : Importers::sf2_Attachment {
    HeadOnDisk(std::string file, std::size_t head) : path(std::move(file)), size(head) {}
    std::size_t informationAt() const override { return size; }
    int openHead() const override
    {
        ++opened;
        return ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    }
    const std::string path;
    const std::size_t size;
    mutable int opened = 0;
};

bool writeFile(const std::string &path, const char *data, std::size_t size, int flags = O_TRUNC)
{
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC | flags, 0644);
    if (fd < 0)
        return false;
    const bool whole = size == 0 || ::write(fd, data, size) == ssize_t(size);
    return ::close(fd) == 0 && whole;
}

std::string patterned(std::size_t size)
{
    std::string bytes(size, '\0');
    for (std::size_t i = 0; i < size; ++i)
        bytes[i] = char(i * 131 + i / 4093);
    return bytes;
}

// The file closed at `path` with `bytes`, its head written to `headFile`
// (`written` of them) as it closes.
struct Closing {
    std::shared_ptr<HeadOnDisk> attachment;
    bool closed = false;
};

Closing closeWithHead(Importers::sf2_MemoryFiles &memory, const std::string &path, const std::string &bytes,
                      const std::string &headFile, std::size_t head, std::size_t written)
{
    Closing closing;
    memory.onClose([&](const std::string &, const char *data, std::size_t size)
                       -> std::shared_ptr<Importers::sf2_Attachment> {
        if (size != bytes.size() || !writeFile(headFile, data, written))
            return nullptr;
        closing.attachment = std::make_shared<HeadOnDisk>(headFile, head);
        return closing.attachment;
    });
    std::FILE *file = memory.create(path, true);
    if (!file || std::fwrite(bytes.data(), 1, bytes.size(), file) != bytes.size())
        return closing;
    closing.closed = memory.close(path, file);
    return closing;
}

std::string found(const Importers::sf2_MemoryFiles &memory, const std::string &path)
{
    const char *data = nullptr;
    std::size_t size = 0;
    return memory.find(path, &data, &size) && data ? std::string(data, size) : std::string("(none)");
}

} // namespace

TEST(Sf2HeldHead, TheBytesFoundAreTheBytesWrittenWhateverTheHead)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const std::size_t page = std::size_t(::sysconf(_SC_PAGESIZE));
    // Head and whole length: the head on a page's end, inside a page, the
    // whole file; a rest within the head's last page and across many.
    const struct {
        std::size_t head, size;
    } cases[] = {{page, page + 100},        {3 * page, 3 * page},        {5000, 5001},
                 {5000, 5000 + 10 * page},  {70000, 200000},             {1, 3 * page + 7},
                 {100000, 100000}};
    for (const auto &c : cases) {
        const std::string name = std::to_string(c.head) + "-" + std::to_string(c.size);
        SCOPED_TRACE(name);
        Importers::sf2_MemoryFiles memory;
        const std::string bytes = patterned(c.size);
        const std::string headFile = dir.filePath(QString::fromStdString(name)).toStdString();
        const Closing closing = closeWithHead(memory, "bank/" + name, bytes, headFile, c.head, c.head);
        ASSERT_TRUE(closing.closed);
        ASSERT_TRUE(closing.attachment);
        EXPECT_EQ(1, closing.attachment->opened);
        EXPECT_EQ(found(memory, "bank/" + name), bytes);
        EXPECT_EQ(memory.bytes(), c.size);

        // The room before the bytes is the caller's, no part of the file.
        char *room = memory.room("bank/" + name, Importers::sf2_MemoryFiles::kRoom);
        ASSERT_NE(nullptr, room);
        std::memset(room, 'R', Importers::sf2_MemoryFiles::kRoom);
        EXPECT_EQ(found(memory, "bank/" + name), bytes);

        // The store writes the rest of the voice after the head, other bytes
        // than the converted ones; then the file goes.
        const std::string other(c.size - c.head + 4096, 'x');
        ASSERT_TRUE(writeFile(headFile, other.data(), other.size(), O_APPEND));
        EXPECT_EQ(found(memory, "bank/" + name), bytes) << "what the file gets after the head is not held";
        ASSERT_EQ(0, ::unlink(headFile.c_str()));
        EXPECT_EQ(found(memory, "bank/" + name), bytes);

        // Moved and removed with its bytes.
        ASSERT_TRUE(memory.rename("bank/" + name, "bank/moved"));
        EXPECT_EQ(found(memory, "bank/moved"), bytes);
        memory.remove("bank/moved");
        EXPECT_FALSE(memory.exists("bank/moved"));
        EXPECT_EQ(memory.bytes(), 0u);
    }
}

TEST(Sf2HeldHead, AHeadFileThatDoesNotHoldTheHeadIsNotTaken)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const std::size_t head = 3 * std::size_t(::sysconf(_SC_PAGESIZE)) + 5;
    const std::string bytes = patterned(head + 1000);
    // Shorter and longer than the head, and a head past the file's end.
    const struct {
        std::size_t head, written;
    } cases[] = {{head, head - 1}, {head, head + 1}, {bytes.size() + 1, bytes.size()}};
    for (const auto &c : cases) {
        const std::string name = std::to_string(c.head) + "-" + std::to_string(c.written);
        SCOPED_TRACE(name);
        Importers::sf2_MemoryFiles memory;
        const std::string headFile = dir.filePath(QString::fromStdString(name)).toStdString();
        const Closing closing = closeWithHead(memory, "bank/voice", bytes, headFile, c.head, c.written);
        ASSERT_TRUE(closing.closed);
        ::unlink(headFile.c_str());
        EXPECT_EQ(found(memory, "bank/voice"), bytes);
        EXPECT_NE(nullptr, memory.room("bank/voice", Importers::sf2_MemoryFiles::kRoom));
    }
}
