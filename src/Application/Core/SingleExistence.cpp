#include "Application/Core/SingleExistence.h"

namespace SingleExistence {

Interface *create(const char *, unsigned long)
{
    return new MacSingleExistence;
}

} // namespace SingleExistence

bool alreadyExists()
{
    return false;
}
