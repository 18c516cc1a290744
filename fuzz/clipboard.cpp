// What other programs put on the clipboard, read as the program pastes it:
// every format becomes a key (the program's own carry their tag in it) and
// its bytes an item. Each input is a list of formats, each a byte giving
// the length of the format text, the text, two bytes (big-endian) giving
// the length of the data, and the data. Every tag read back is copied once
// more through a clipboard of the program's own and must come back the
// same, with the same bytes.

#include "FuzzTarget.h"

#include "application/clipboard/Clipboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

#include <cstdlib>
#include <iterator>
#include <memory>

namespace Fuzz {

namespace {

std::string format(const std::string &text, const std::string &data)
{
    std::string out(1, char(text.size()));
    out += text;
    out += char(data.size() >> 8);
    out += char(data.size() & 0xFF);
    return out + data;
}

} // namespace

std::vector<Seed> seeds()
{
    return {
        {"own-item", format("application/x-woq-blob; type=\"vce\"; name=\"Grand Piano\"", "VOICE-BYTES")},
        {"own-awkward", format("application/x-woq-blob; type=\"wav\"; name=\"a%3Bb%3Dc\"; tags=\"%20lead\"", "RIFF") +
                            format("application/x-woq-blob; name=\"x\"; type=\"vce\"; serial=\"1\"", "")},
        {"other-programs", format("text/plain", "Hello") + format("text/uri-list", "file:///tmp/a.wav\r\n") +
                               format("text/html;charset=utf-8", "<b>x</b>")},
        {"broken-parameters",
         format("application/x-woq-blob;;name=;=\"\";type=\"\"\"vce\";name=\"T\"=\"x\"", std::string(300, '\xAA'))},
        // A code of a byte outside ASCII in another program's key.
        {"high-code", format("application/x-woq-blob; type=\"wav\"; name=\"%a3Bb%3Dc\"", "RIFF")},
        {"non-ascii", format("application/x-woq-blob; type=\"drm\"; name=\"Stra\xc3\x9f" "e \xff\xfe\"", "\x00\x01")},
    };
}

} // namespace Fuzz

namespace {

using Application::Clipboard;

QGuiApplication *application = nullptr;

std::string readAll(const std::shared_ptr<Database::IBlob> &item)
{
    const std::shared_ptr<std::istream> in = item->reader();
    return in ? std::string(std::istreambuf_iterator<char>(*in), std::istreambuf_iterator<char>()) : std::string();
}

std::vector<Database::KeyType> keysOf(const Clipboard &store)
{
    std::vector<Database::KeyType> keys;
    store.query(Database::KeyType())->ownership().childs(&keys);
    return keys;
}

// Copies the tag and bytes into a clipboard of the program's own and reads
// them back: they must come back as they were.
void roundTrip(const Database::Tag &tag, const std::string &bytes)
{
    if (Application::Detail::Clipboard::toKey(tag).empty())
        return;
    Clipboard own(nullptr);
    const std::shared_ptr<Database::IBlob> item = own.insert(Database::KeyType(), tag);
    *item->writer() << bytes;
    own.commit();
    const std::vector<Database::KeyType> keys = keysOf(own);
    if (keys.size() != 1)
        std::abort();
    const std::shared_ptr<Database::IBlob> back = own.query(keys.front());
    Database::Tag read;
    if (!back || back->tag(&read)->title != tag.title || read.type != tag.type || read.text4 != tag.text4 ||
        readAll(back) != bytes)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    Fuzz::quiet();
    if (!std::getenv("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    application = new QGuiApplication(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    auto mime = std::make_unique<QMimeData>();
    std::size_t at = 0;
    for (int n = 0; n < 16 && at < size; ++n) {
        const std::size_t textLength = data[at++];
        if (size - at < textLength + 2)
            break;
        const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data + at), int(textLength));
        at += textLength;
        const std::size_t dataLength = std::min<std::size_t>((std::size_t(data[at]) << 8) | data[at + 1], size - at - 2);
        at += 2;
        mime->setData(text, QByteArray(reinterpret_cast<const char *>(data + at), int(dataLength)));
        at += dataLength;
    }
    QClipboard *system = QGuiApplication::clipboard();
    system->setMimeData(mime.release());
    const Clipboard store(system);
    for (const Database::KeyType &key : keysOf(store)) {
        const std::shared_ptr<Database::IBlob> item = store.query(key);
        if (!item)
            continue;
        Database::Tag tag;
        item->tag(&tag);
        roundTrip(tag, readAll(item));
    }
    Clipboard::isOwn(store);
    system->clear();
    return 0;
}
