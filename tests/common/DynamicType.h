#pragma once
// The dynamic type of the object an expression reaches. typeid written
// around a call would run the call inside typeid, where it reads as if it
// did not; here the object is reached first.

#include <typeinfo>

namespace TestSupport {

template <class T>
const std::type_info &dynamicType(const T &object)
{
    return typeid(object);
}

} // namespace TestSupport
