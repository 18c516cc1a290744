#include "VsfEffectTraitsTables.h"

namespace Application {
namespace VsfParameterTraits {

QString EffectBase::toString(const EffectRow *table, const unsigned long &count, const int &index)
{
    if (table == nullptr || index < 0 || static_cast<unsigned long>(index) >= count)
        return QString();
    return QString::fromLatin1(table[index].second);
}

int EffectBase::fromString(const EffectRow *table, const unsigned long &count, const QString &text)
{
    if (table == nullptr)
        return 0;
    for (unsigned long i = 0; i < count; ++i) {
        if (QString::fromLatin1(table[i].second) == text)
            return static_cast<int>(i);
    }
    return 0;
}

EffectPair EffectBase::toValue(const EffectRow *table, const unsigned long &count, const int &index)
{
    if (table == nullptr || index < 0 || static_cast<unsigned long>(index) >= count)
        return throughPair();
    return table[index].first;
}

int EffectBase::fromValue(const EffectRow *table, const unsigned long &count, const EffectPair &pair)
{
    if (table == nullptr)
        return 0;
    for (unsigned long i = 0; i < count; ++i) {
        if (table[i].first == pair)
            return static_cast<int>(i);
    }
    return 0;
}

const EffectPair &EffectBase::throughPair()
{
    static const EffectPair through(64, 0);
    return through;
}

}  // namespace VsfParameterTraits
}  // namespace Application
