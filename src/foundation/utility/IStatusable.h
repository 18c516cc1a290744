#pragma once

namespace Application {
namespace Utility {

// Something that is either active or not.
class IStatusable {
public:
    virtual ~IStatusable() = default;
    virtual bool isEnable() const = 0;
};

} // namespace Utility
} // namespace Application
