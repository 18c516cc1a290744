#pragma once
// The makers of the application's shared byte streams, and two stream
// helpers. Streams are handed out as shared pointers; a null pointer means
// the stream cannot be made. Nothing here throws for a missing or unreadable
// file.

#include "AsStreamBuf.h"
#include "FileSystem.h"

#include <cstdint>
#include <iostream>
#include <memory>
#include <streambuf>
#include <string>

namespace Application {
namespace IO {

class StreamFactory
{
public:
    using Path = FileSystem::Path;
    static constexpr std::streamsize kBufferSize = 65536;

    // Accepts every byte and keeps none.
    static std::shared_ptr<std::ostream> outputStream();
    // A binary file, created or truncated, written through a 64 KiB buffer.
    static std::shared_ptr<std::ostream> outputStream(const Path &path);
    // A file read as content: null when contentRefusal() names a reason.
    static std::shared_ptr<std::istream> inputStream(const Path &path);
    // Why a file is not read as content, empty when it may be: every content
    // read passes here. Only a regular file of at most kMaxContentBytes is
    // read (a device such as /dev/zero never ends, a named pipe blocks the
    // open); a file whose extension names a kind with a signature (WAV, AIFF,
    // SoundFont 2, standard MIDI file) must begin with it or with another
    // kind's (the bytes, not the name, pick the reader), and a SoundFont
    // must be whole. Kinds that are only stored are taken as they are. A WAV
    // or AIFF file, whatever its name, is refused when its chunk sizes claim
    // more bytes than it holds ("truncated WAV file"); so is a pack file
    // whose chunks claim more than the file, or than the item holding them,
    // holds ("truncated pack file").
    static std::string contentRefusal(const Path &path);
    // Why a file cannot be opened for reading, in the system's words:
    // "cannot be read (Permission denied)"; empty when it opens. Every
    // reader asks this before it looks at the bytes (contentRefusal does).
    static std::string openRefusal(const Path &path);
    // The kind a file's first bytes show, whatever its name: "wav", "aif",
    // "sf2" (a SoundFont bank), "mid", "ppf" (a pack file); empty when they
    // show none of them.
    static std::string signatureKind(const Path &path);
    // The kind with a signature a file's name claims by its suffix, in the
    // words of signatureKind() ("x.WAVE" claims "wav", "x.midi" "mid");
    // empty for a name without suffix or with one of a kind that has none.
    static std::string namedKind(const Path &path);
    // A kind of signatureKind() in a reason's words ("a WAV file", "a pack
    // file"); empty for another text.
    static std::string kindDescription(const std::string &kind);
    // What a file's bytes are, for a reason that names them: "a WAV file",
    // "an AIFF file", "a SoundFont 2 bank", "a SoundFont 3 bank", "a
    // standard MIDI file", "a pack file", "an empty file", "a text file";
    // empty when the bytes are none of these, or cannot be read.
    static std::string contentDescription(const Path &path);
    // The same test of the bytes from a seekable stream's position to its
    // end (the position is kept): for content read from another file.
    static std::string contentRefusal(std::istream &in);
    static constexpr std::uint64_t kMaxContentBytes = 0x7FFFFFFF;
    // An empty in-memory binary stream for reading and writing.
    static std::shared_ptr<std::iostream> temporary();
    // Opens an existing file for binary reading and writing; the file is
    // removed when the last holder lets the stream go (also when it could
    // not be opened).
    static std::shared_ptr<std::iostream> tmpfile(const Path &path);

    // An in-memory copy of the next n bytes of source (fewer when the source
    // ends first: the stream is then shorter, never padded with zero bytes,
    // which would hide a damaged source); the source is advanced by the bytes
    // copied. Memory is taken only for bytes the source actually delivers.
    static std::shared_ptr<std::iostream> chunkStream(std::istream &source, std::uint64_t n);
    // The same as a seekable input stream that keeps the source alive.
    static std::shared_ptr<std::istream> chunkStream(const std::shared_ptr<std::istream> &source,
                                                     std::uint64_t n);

    // Takes ownership of the buffer, asks it for a 64 KiB buffer area and
    // wraps it in a stream of the asked type that also keeps the holder.
    template <typename Stream, typename Buffer, typename Holder>
    static std::shared_ptr<Stream> customStream(Buffer *buffer, Holder holder)
    {
        std::shared_ptr<Buffer> owned(buffer);
        if (!owned)
            return nullptr;
        owned->pubsetbuf(nullptr, kBufferSize);
        return std::make_shared<Detail::CustomStream<Stream, Buffer, Holder>>(std::move(owned),
                                                                             std::move(holder));
    }
};

class Stream
{
public:
    static constexpr std::size_t kBlockSize = 65536;

    // The end position in bytes from the start, whatever the current
    // position (which is restored); 0 for a stream in any error or
    // end-of-file state, or one that cannot tell or change its position.
    static std::int64_t length(std::istream &stream);
    static std::int64_t length(std::ostream &stream);

    // Moves every byte of from into to, in blocks, until from ends; when to
    // refuses bytes, writing stops but from is still read to its end.
    // Nothing happens when either is null. Answers to.
    static std::streambuf *copy(std::streambuf *from, std::streambuf *to);
    // Copies at most n bytes, in blocks, stopping when from ends or to
    // refuses; answers the bytes written.
    static std::uint64_t copy_n(std::streambuf *from, std::streambuf *to, std::uint64_t n);

    // At most n elements of the range into out, stopping early at last.
    template <typename InIt, typename OutIt>
    static OutIt copy_n(InIt first, InIt last, std::uint64_t n, OutIt out)
    {
        for (; n > 0 && !(first == last); --n, ++first)
            *out++ = *first;
        return out;
    }

    // The bytes left between the read position and the end of a seekable
    // stream (the position is restored); -1 when the stream cannot tell.
    static std::int64_t remaining(std::istream &stream);
};

} // namespace IO
} // namespace Application
