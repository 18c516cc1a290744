#pragma once
// Name makers: a name that is taken gets a serial of one blank and three
// digits ("My Pack 001"). One catalogue of the names present is built per
// operation, asked for free names, and grows with each name given out.

#include "foundation/core/Progress.h"
#include "foundation/store/Tag.h"
#include "model-specs/ContentFileName.h"

#include <bitset>
#include <cstddef>
#include <map>
#include <string>
#include <unordered_map>

namespace Application {
namespace Namer {

// The texts by which a command names a row rather than a name, which no name
// the program makes or takes may be: "#" and ASCII digits only (a row), "@"
// and ASCII digits only (a pack's bank-select LSB), and a key of the
// library's shape (read as the key matcher reads it, braces, blanks, "-" and
// "_" skipped: 32 hexadecimal digits, as a pack's or an item's own, or 40,
// a content digest, each part of a "<pack>/<item>" key so).
bool isRowForm(const std::string &text);
bool isLsbForm(const std::string &text);
bool isKeyForm(const std::string &text);
// Any of the three. The name makers count such a name as taken, so that it
// is stored under the numbered name a taken name gets ("#0 001").
bool isReservedForm(const std::string &text);
// Why such a name is not taken as it stands, as a reason or a warning says
// it: "a name of the form #N, @N or a key's would be read as a row, an LSB
// or a key".
const char *reservedWhy();

namespace Detail {

struct Token {
    std::string base;
    std::string serial; // empty, or " ddd"
    std::string iconId;
    std::string extension;

    // Splits the serial off `name`; empties the icon id and the extension.
    Token &assign(const std::string &name);
    Token &assign(const std::string &name, const std::string &iconId, const std::string &extension);
    std::string toString() const;
};

class Catalog {
public:
    Catalog &insert(const Token &token);
    // A token of the same base (serial aside) is in the token's group, or
    // the base is a reserved form (taken without a serial everywhere).
    bool isExist(const Token &token) const;
    // The token's text when free, else the same base with the lowest free
    // serial; empty when serials 1 to 999 are all taken. A reserved form
    // without a serial is never free.
    std::string toUnique(const Token &token) const;

private:
    static int toSerial(const std::string &serial);

    // Bases that differ only in the case of ASCII letters are one base:
    // hashed alike and equal.
    struct BaseHash {
        std::size_t operator()(const std::string &base) const;
    };
    struct BaseEqual {
        bool operator()(const std::string &a, const std::string &b) const;
    };
    // Per extension, per base: the serials taken (0 for none).
    using Serials = std::bitset<1000>;
    std::map<std::string, std::unordered_map<std::string, Serials, BaseHash, BaseEqual>> m_groups;
};

template <typename T>
struct Tokenizer;

template <>
struct Tokenizer<Instrument::ModelSpec::ContentFileName> {
    static Token *split(const std::string &fileName, Token *token);
};

} // namespace Detail

template <typename T>
class Uniq;

// Pack names.
template <>
class Uniq<void> {
public:
    Uniq() = default;
    // `toName` maps a pack key to its title (empty for none).
    template <typename Iterator, typename Mapper>
    Uniq(Iterator first, Iterator last, Mapper toName)
    {
        for (; first != last; ++first)
            m_catalog.insert(toToken(toName(*first)));
    }

    static Detail::Token toToken(const std::string &name);
    std::string operator()(const std::string &name) const { return m_catalog.toUnique(toToken(name)); }
    bool isExist(const std::string &name) const { return m_catalog.isExist(toToken(name)); }
    Detail::Catalog &catalog() { return m_catalog; }

private:
    Detail::Catalog m_catalog;
};

// Content file names of one pack ("name.icon.ext").
template <>
class Uniq<Instrument::ModelSpec::ContentFileName> {
public:
    Uniq() = default;
    // `toFilename` maps an item key to its file name (empty for none); the
    // progress advances one step per key.
    template <typename Iterator, typename Mapper>
    Uniq(Iterator first, Iterator last, Mapper toFilename, IProgressSender *progress = nullptr)
    {
        for (; first != last; ++first) {
            push_back(toFilename(*first));
            if (progress)
                progress->increment();
        }
    }

    static Detail::Token toToken(const std::string &fileName);
    std::string operator()(const std::string &fileName) const { return m_catalog.toUnique(toToken(fileName)); }
    bool isExist(const std::string &fileName) const { return m_catalog.isExist(toToken(fileName)); }
    Uniq &push_back(const std::string &fileName)
    {
        m_catalog.insert(toToken(fileName));
        return *this;
    }
    // The unique name as operator() gives it, the catalogue then taking it
    // (the file name itself when no serial is left), as push_back does.
    std::string take(const std::string &fileName);
    const Detail::Catalog &catalog() const { return m_catalog; }

private:
    Detail::Catalog m_catalog;
};

} // namespace Namer

// Makes the tag's title unique among the namer's content file names; logs
// "no name" and empties the title when no serial is left.
Database::Tag *normalizeName(const Namer::Uniq<Instrument::ModelSpec::ContentFileName> &namer, Database::Tag *tag);

} // namespace Application
