#pragma once
// A typed value source that a parameter reads and writes: the settings entry
// behind a parameter, a device choice, a value inside the voice data.

namespace Application {
namespace Parameter {

template <typename T>
class IParameter {
public:
    virtual ~IParameter() = default;
    virtual void set(const T &value) = 0;
    virtual T get() const = 0;
};

} // namespace Parameter
} // namespace Application
