#pragma once
// What callers see of a command: usable or not, running or not, its progress,
// a call with one argument (or none), the signal that the call is over, and
// the result of the last completed run.

#include "foundation/core/Progress.h"

#include <QObject>

namespace Application {

class ICommandFacadeBase : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // Usable, and the last held result (if any) passes the command's test.
    virtual explicit operator bool() const = 0;
    // Has a body and its availability says yes.
    virtual bool isEnable() const = 0;
    // A run is under way (also while done() is being delivered).
    virtual bool isActive() const = 0;
    // The progress the next run reports through; made on first request and
    // dropped at the end of every call.
    virtual IProgressReceiver &progress() const = 0;

    void emitStateChanged() const;

signals:
    void done() const;
    void stateChanged(bool isEnable) const;
};

namespace Detail {

// The result type of a tag: its ResultType, or bool when it declares none.
template <typename Tag, typename = void>
struct ResultOf {
    using Type = bool;
};
template <typename Tag>
struct ResultOf<Tag, std::void_t<typename Tag::ResultType>> {
    using Type = typename Tag::ResultType;
};

} // namespace Detail

template <typename Tag, typename Argument = typename Tag::ArgumentType>
class ICommandFacade : public ICommandFacadeBase {
public:
    using ArgumentType = Argument;
    using ResultType = typename Detail::ResultOf<Tag>::Type;

    virtual void operator()(const Argument &argument) const = 0;
    virtual const ResultType &result() const = 0;
    void invoke(const Argument &argument) const { (*this)(argument); }
};

template <typename Tag>
class ICommandFacade<Tag, void> : public ICommandFacadeBase {
public:
    using ArgumentType = void;
    using ResultType = typename Detail::ResultOf<Tag>::Type;

    virtual void operator()() const = 0;
    virtual const ResultType &result() const = 0;
    void invoke() const { (*this)(); }
};

} // namespace Application
