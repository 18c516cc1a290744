#pragma once
// A stored item held in memory, for the tests of code that reads and writes
// items through the store interfaces: its writer commits on release, as the
// folder stores do, and can be told to fail or to be missing.

#include "foundation/store/Interfaces.h"

#include <memory>
#include <sstream>
#include <string>

namespace DatabaseTest {

class MemoryBlob : public Database::IBlob, public Database::Relation::Childless {
public:
    explicit MemoryBlob(const std::string &key = "pack/item", bool exists = true)
        : key_(key), exists_(exists)
    {
    }

    Database::KeyType key() const override { return key_; }
    Database::IRelation &ownership() const override { return const_cast<MemoryBlob &>(*this); }
    Database::Tag *tag(Database::Tag *out) const override
    {
        *out = tag_;
        return out;
    }
    MemoryBlob &setTag(const Database::Tag &tag) override
    {
        tag_ = tag;
        return *this;
    }
    std::shared_ptr<std::istream> reader() const override
    {
        if (!exists_)
            return {};
        return std::make_shared<std::istringstream>(content);
    }
    std::shared_ptr<std::ostream> writer() override
    {
        if (!writable)
            return {};
        ++writes;
        auto *stream = new std::ostringstream;
        if (failWrites)
            stream->setstate(std::ios::badbit);
        return std::shared_ptr<std::ostream>(stream, [this](std::ostream *out) {
            auto *text = static_cast<std::ostringstream *>(out);
            if (text->good()) {
                content = text->str();
                exists_ = true;
            }
            delete text;
        });
    }

    std::string content;
    bool writable = true;
    bool failWrites = false;
    int writes = 0;

private:
    std::string key_;
    bool exists_;
    Database::Tag tag_;
};

} // namespace DatabaseTest
