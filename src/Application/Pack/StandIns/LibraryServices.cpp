#include "Application/Pack/StandIns/LibraryServices.h"

#include "Database/PropertyTree.h"

#include <cerrno>
#include <climits>
#include <cstdlib>

namespace Application {
namespace PackStandIn {

namespace {

Database::IStorage *&clipboardSlot()
{
    static Database::IStorage *store = nullptr;
    return store;
}

std::shared_ptr<Database::PropertyTreeTable> openTable(const Database::IStorage &storage)
{
    const std::shared_ptr<Database::IBlob> blob = storage.table(std::string(), bankMapName());
    if (!blob)
        return {};
    return std::make_shared<Database::PropertyTreeTable>(blob);
}

} // namespace

std::string bankMapName() { return ".serial"; }

std::uint8_t queryLsb(const Database::IStorage &storage, const std::string &key)
{
    if (key.empty())
        return 255;
    const std::shared_ptr<Database::PropertyTreeTable> table = openTable(storage);
    if (!table)
        return 255;
    const std::string text = table->query(key);
    if (text.empty())
        return 255;
    errno = 0;
    char *end = nullptr;
    const long long value = std::strtoll(text.c_str(), &end, 10);
    if (end == text.c_str() || errno != 0 || !isValidLsb(value > INT_MAX || value < INT_MIN ? -1 : static_cast<int>(value)))
        return 255;
    return static_cast<std::uint8_t>(value);
}

bool setLsb(const Database::IStorage &storage, const std::string &key, int value)
{
    const std::shared_ptr<Database::PropertyTreeTable> table = openTable(storage);
    if (!table || key.empty())
        return false;
    if (isValidLsb(value))
        table->assign(key, std::to_string(value));
    else
        table->erase(key);
    table->commit();
    return !table->failed();
}

Database::IStorage *clipboard() { return clipboardSlot(); }

Database::IStorage *setClipboard(Database::IStorage *store)
{
    Database::IStorage *before = clipboardSlot();
    clipboardSlot() = store;
    return before;
}

} // namespace PackStandIn
} // namespace Application
