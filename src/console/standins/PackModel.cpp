#include "console/standins/PackModel.h"

#include "Include/Database/Interfaces.h"

namespace CLI {
namespace StandIns {

PackModel &PackModel::instance()
{
    static PackModel model;
    return model;
}

const PackModel::Item &PackModel::query(IndexType) const
{
    static const Item empty;
    return empty;
}

const std::shared_ptr<Database::IBlob> &PackModel::pack() const
{
    static const std::shared_ptr<Database::IBlob> none;
    return none;
}

} // namespace StandIns
} // namespace CLI
