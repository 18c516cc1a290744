#include "BankMap.h"

#include "application/facade/Facade.h"

#include <bitset>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <vector>

namespace Application {
namespace Pack {

namespace {

// Leading decimal number of a text; 0 when it does not start with one.
int toInt(const std::string &text)
{
    errno = 0;
    char *end = nullptr;
    const long long value = std::strtoll(text.c_str(), &end, 10);
    if (end == text.c_str())
        return 0;
    if (value > INT_MAX)
        return INT_MAX;
    if (value < INT_MIN)
        return INT_MIN;
    return static_cast<int>(value);
}

} // namespace

BankMap &BankMap::open(const Database::IStorage *storage, const std::string &name)
{
    m_table.reset();
    if (storage == nullptr || name.empty())
        return *this;
    const std::shared_ptr<Database::IBlob> blob = storage->table(std::string(), name);
    if (blob)
        m_table = std::make_shared<Database::PropertyTreeTable>(blob);
    return *this;
}

bool BankMap::isExist(const std::string &key) const
{
    return m_table && !m_table->query(key).empty();
}

int BankMap::lsb(const std::string &key) const
{
    if (!m_table)
        return -1;
    const std::string value = m_table->query(key);
    return value.empty() ? -1 : toInt(value);
}

BankMap &BankMap::setLsb(const std::string &key, int value)
{
    if (!m_table)
        return *this;
    if (isValidLsb(value))
        m_table->assign(key, std::to_string(value));
    else
        m_table->erase(key);
    m_table->commit();
    followDisk();
    return *this;
}

BankMap &BankMap::erase(const std::string &key)
{
    if (m_table) {
        m_table->erase(key);
        m_table->commit();
        followDisk();
    }
    return *this;
}

void BankMap::followDisk()
{
    // A change the disk refused is not kept: the map answers what the
    // file holds.
    if (m_table->failed())
        m_table->load();
}

int BankMap::searchLsb() const
{
    if (!m_table)
        return -1;
    std::bitset<128> taken;
    std::vector<std::string> keys;
    m_table->childs(&keys);
    for (const std::string &key : keys) {
        const int value = lsb(key);
        if (isValidLsb(value))
            taken.set(static_cast<std::size_t>(value));
    }
    for (std::size_t value = 0; value < taken.size(); ++value)
        if (!taken.test(value))
            return static_cast<int>(value);
    return -1;
}

std::string BankMap::holder(int value) const
{
    if (!m_table || !isValidLsb(value))
        return std::string();
    std::vector<std::string> keys;
    m_table->childs(&keys);
    for (const std::string &key : keys)
        if (lsb(key) == value)
            return key;
    return std::string();
}

} // namespace Pack

std::string bankMapName()
{
    const QString fallback = QStringLiteral(".serial");
    const QString name = Facade::exists()
                             ? Facade::instance().custom<QString>(QStringLiteral("Database/Exterior/Packs/Root/Bank"), fallback)
                             : fallback;
    return name.toLocal8Bit().toStdString();
}

std::uint8_t queryLsb(const Database::IStorage &storage, const std::string &key)
{
    if (key.empty())
        return 255;
    Pack::BankMap map;
    map.open(&storage, bankMapName());
    const int value = map.lsb(key);
    return Pack::BankMap::isValidLsb(value) ? Pack::BankMap::toUint8(value) : 255;
}

} // namespace Application
