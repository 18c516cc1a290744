#pragma once
// The VSF keys of user waves: one "<wave key>/<channel>" per channel of each
// wave the user-wave store holds, in the order of the keys asked for.

#include "application/waves/WavesDataSource.h"
#include "foundation/store/Interfaces.h"

#include <memory>
#include <string>
#include <vector>

namespace Application {
namespace Voice {

template <typename Iterator>
std::vector<std::string> &toVsfKeys(const Database::IStorage &store, Iterator first, Iterator last,
                                    std::vector<std::string> &out)
{
    for (; first != last; ++first)
        if (const std::shared_ptr<Database::IBlob> blob = store.query(*first))
            Waves::DataSource::toVsfKey(*blob, out);
    return out;
}

} // namespace Voice
} // namespace Application
