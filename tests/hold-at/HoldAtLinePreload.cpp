// A program held just after it printed a chosen line, for a program started
// with this library preloaded (LD_PRELOAD): the first time the line that
// OMBREL_TEST_HOLD_LINE names (the whole line, without its line end) has
// been flushed to standard output, the program waits there until it reads a
// byte from the FIFO that OMBREL_TEST_HOLD_FIFO names. The test that started
// it sees the line, does what it waits for (sends a signal, say) and then
// writes the byte: what the program does next comes after that, whatever the
// machine's speed. The program's text reaches standard output through the
// C library's stream calls, which the C++ library makes through their public
// names: those are watched here (standard output's only). Without the two
// variables every call is passed on unchanged.

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>

#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>

namespace {

struct Hold {
    std::string line; // the line to hold after; empty: none
    std::string fifo;
    std::string current; // standard output's line so far (up to a little past the held line's length)
    bool overlong = false;
    bool due = false;  // the line was written, not yet flushed
    bool done = false; // held once already
    std::mutex mutex;

    Hold()
    {
        const char *line = std::getenv("OMBREL_TEST_HOLD_LINE");
        const char *fifo = std::getenv("OMBREL_TEST_HOLD_FIFO");
        if (line == nullptr || fifo == nullptr || *line == '\0' || *fifo == '\0')
            return;
        this->line = line;
        this->fifo = fifo;
    }

    void take(const char *data, std::size_t size)
    {
        for (std::size_t i = 0; i < size; ++i) {
            if (data[i] == '\n') {
                if (!overlong && !done && current == line)
                    due = true;
                current.clear();
                overlong = false;
            } else if (current.size() <= line.size()) {
                current.push_back(data[i]);
            } else {
                overlong = true;
            }
        }
    }

    // After a flush of standard output: the wait, when the line is out.
    void waitIfDue()
    {
        {
            const std::lock_guard<std::mutex> lock(mutex);
            if (!due || done)
                return;
            due = false;
            done = true;
        }
        int fd;
        do
            fd = ::open(fifo.c_str(), O_RDONLY | O_CLOEXEC);
        while (fd < 0 && errno == EINTR);
        if (fd < 0)
            return;
        char byte;
        while (::read(fd, &byte, 1) < 0 && errno == EINTR) {
        }
        ::close(fd);
    }
};

// Never destroyed: the program's own exit handlers still print.
Hold &hold()
{
    static Hold *const held = new Hold;
    return *held;
}

template <typename F>
F real(const char *name)
{
    return reinterpret_cast<F>(::dlsym(RTLD_NEXT, name));
}

bool watched(FILE *stream)
{
    return stream == stdout && !hold().line.empty();
}

void took(FILE *stream, const char *data, std::size_t size)
{
    if (!watched(stream))
        return;
    Hold &all = hold();
    const std::lock_guard<std::mutex> lock(all.mutex);
    all.take(data, size);
}

// What a call that wrote one character answered: the character when it
// was written, which is then taken.
int tookChar(int result, FILE *stream)
{
    if (result != EOF) {
        const char byte = static_cast<char>(result);
        took(stream, &byte, 1);
    }
    return result;
}

} // namespace

extern "C" {

size_t fwrite(const void *data, size_t size, size_t count, FILE *stream)
{
    static const auto next = real<size_t (*)(const void *, size_t, size_t, FILE *)>("fwrite");
    const size_t written = next(data, size, count, stream);
    took(stream, static_cast<const char *>(data), written * size);
    return written;
}

int fputs(const char *text, FILE *stream)
{
    static const auto next = real<int (*)(const char *, FILE *)>("fputs");
    const int result = next(text, stream);
    if (result >= 0)
        took(stream, text, std::strlen(text));
    return result;
}

int fputc(int c, FILE *stream)
{
    static const auto next = real<int (*)(int, FILE *)>("fputc");
    return tookChar(next(c, stream), stream);
}

int putc(int c, FILE *stream)
{
    static const auto next = real<int (*)(int, FILE *)>("putc");
    return tookChar(next(c, stream), stream);
}

int fflush(FILE *stream)
{
    static const auto next = real<int (*)(FILE *)>("fflush");
    const int result = next(stream);
    if (stream == stdout || (stream == nullptr && !hold().line.empty()))
        hold().waitIfDue();
    return result;
}

} // extern "C"
