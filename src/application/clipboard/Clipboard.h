#pragma once
// The system clipboard as a store: every format is an item whose key is the
// format text and whose bytes are the format's data. Items of the program's
// own form carry their tag in the key, as MIME parameters after the type
// from "Clipboard/Mime/Blob". Insertions and erasures wait in a pending list
// until commit. Without a system clipboard (console mode) the store keeps a
// clipboard of its own in memory, so copy and paste work there too.

#include "foundation/store/Interfaces.h"

#include <QByteArray>
#include <QString>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

class QClipboard;
class QMimeData;

namespace Application {

namespace Detail {
namespace Clipboard {

class Blob : public Database::IBlob, public Database::Relation::Childless {
public:
    Blob(const Database::KeyType &key, const Database::Tag &tag);
    Blob(const Database::KeyType &key, const Database::Tag &tag, const char *first, const char *last);

    Database::KeyType key() const override { return m_key; }
    Database::IRelation &ownership() const override { return const_cast<Blob &>(*this); }
    Database::Tag *tag(Database::Tag *out) const override;
    Blob &setTag(const Database::Tag &tag) override;
    std::shared_ptr<std::istream> reader() const override;
    std::shared_ptr<std::ostream> writer() override;

    // Empties the tag and the bytes: the item reads as erased.
    void clear();
    QByteArray bytes() const;

private:
    Database::KeyType m_key;
    Database::Tag m_tag;
    std::shared_ptr<std::stringstream> m_bytes;
};

// The MIME type of the program's own items.
std::string mineType();
// name="value"; empty when the name or the value is empty.
std::string mimeParameter(const std::string &name, const std::string &value);
// The key of a tag; empty without title or type text.
std::string toKey(const Database::Tag &tag);
Database::Tag *fromKey(const std::string &key, Database::Tag *tag);
Database::Tag *clear(Database::Tag *tag);
Database::Tag *inject(Database::Tag *tag, const std::string &name, const std::string &value);

namespace Form {
// Removes blanks, tabs and double quotes from both ends; a text of only
// those comes back unchanged.
std::string unquote(const std::string &text);
// Values that would not come back as written (";", "=", '"', "%", outer
// blanks) are percent-encoded; any other value is kept as it is.
std::string protect(const std::string &value);
// Decodes the codes below 0x80; any other "%" stays as it stands.
std::string unprotect(const std::string &value);
} // namespace Form

// Where the formats live: the system clipboard, or a board in memory.
class Board;

} // namespace Clipboard
} // namespace Detail

class Clipboard : public Database::IStorage {
public:
    class Root : public Database::IBlob, public Database::Relation::ReadOnly {
    public:
        explicit Root(std::shared_ptr<Detail::Clipboard::Board> board);

        std::shared_ptr<Database::IBlob> query(const Database::KeyType &key) const;
        std::shared_ptr<Database::IBlob> insert(const Database::Tag &tag);
        void erase(const Database::KeyType &key);
        std::shared_ptr<Detail::Clipboard::Blob> cache(const Database::KeyType &key) const;
        void dropPending() { m_pending.clear(); }

        Database::KeyType key() const override { return Database::KeyType(); }
        Database::IRelation &ownership() const override { return const_cast<Root &>(*this); }
        std::vector<Database::KeyType> *childs(std::vector<Database::KeyType> *out) const override;

    private:
        bool isTaken(const Database::KeyType &key) const;

        std::shared_ptr<Detail::Clipboard::Board> m_board;
        std::vector<std::shared_ptr<Detail::Clipboard::Blob>> m_pending;
    };

    // Without a clipboard the store keeps its formats in memory.
    explicit Clipboard(QClipboard *clipboard);
    ~Clipboard() override;

    std::shared_ptr<Database::IBlob> table(const Database::KeyType &name,
                                           const Database::StringType &fileName) const override;
    std::shared_ptr<Database::IBlob> query(const Database::KeyType &key) const override;
    std::shared_ptr<Database::IBlob> insert(const Database::KeyType &pack, const Database::Tag &tag) const override;
    void erase(const Database::KeyType &key) const override;
    Clipboard &commit() override;
    Clipboard &vacuum() override;

    // The store holds at least one item with a title.
    static bool isOwn(const Database::IStorage &storage);

private:
    std::shared_ptr<Detail::Clipboard::Board> m_board;
    std::shared_ptr<Root> m_root;
};

} // namespace Application
