#include "Registrar.h"

#include "foundation/store/ruleset/Date.h"
#include "WholePackKey.h"

namespace Database {
namespace Manipulator {

namespace {

// The item handed to the pack: a key and a tag, nothing else.
class TemporaryBlob : public IBlob, public Relation::Childless {
public:
    TemporaryBlob(const KeyType &key, const Tag &tag) : key_(key), tag_(tag) {}
    KeyType key() const override { return key_; }
    IRelation &ownership() const override { return const_cast<TemporaryBlob &>(*this); }
    Tag *tag(Tag *out) const override
    {
        *out = tag_;
        return out;
    }

private:
    KeyType key_;
    Tag tag_;
};

} // namespace

Registrar::Registrar(IPack *pack, const std::string &created, const std::string &modified)
    : pack_(pack), created_(created), modified_(modified)
{
    if (created_.empty())
        Ruleset::Date::now(&created_);
    if (modified_.empty())
        Ruleset::Date::now(&modified_);
}

Registrar &Registrar::operator=(const Tag &tag)
{
    if (!pack_)
        return *this;
    if (tag) {
        Tag copy = tag;
        copy.created = created_;
        copy.modified = modified_;
        const KeyType key = Detail::WholePack::Key::concat(pack_->key(), std::to_string(counter_));
        pack_->ownership().add(TemporaryBlob(key, copy));
    }
    ++counter_;
    return *this;
}

Unregistrar &Unregistrar::operator=(const KeyType &key)
{
    if (!pack_)
        return *this;
    if (const auto item = pack_->query(key))
        pack_->ownership().remove(*item);
    return *this;
}

} // namespace Manipulator
} // namespace Database
