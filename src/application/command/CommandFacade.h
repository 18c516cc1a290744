#pragma once
// The one implementation of every command. A command tag (an empty struct
// nested in its owner) declares what differs between commands:
//   ArgumentType   the argument of a run, or void;
//   ResultType     optional; bool when absent. Its value-initialised form is
//                  the default result (records give their fields defaults);
//   ProgressType   optional; Progress::Type::Standard, or the null progress
//                  when absent;
//   succeeded(r)   optional static test that operator bool() applies to a
//                  held result.
// The owner supplies the body, a function object taking the run's context
// and returning nothing, bool or the ResultType.

#include "ICommandFacade.h"
#include "foundation/core/LogElapsed.h"
#include "foundation/core/Progress.h"
#include "foundation/utility/IStatusable.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <type_traits>
#include <typeindex>
#include <typeinfo>
#include <utility>
#include <vector>

namespace Application {

// An availability predicate, asked at every isEnable().
class StatusableAssigned : public Utility::IStatusable {
public:
    using Predicate = std::function<bool()>;
    struct AlwaysEnabled {
        bool operator()() const { return true; }
    };

    explicit StatusableAssigned(Predicate predicate = AlwaysEnabled()) : m_predicate(std::move(predicate)) {}
    bool isEnable() const override { return m_predicate && m_predicate(); }

private:
    Predicate m_predicate;
};

// The rows chosen in a model, in the caller's order.
template <typename Model>
struct Selection {
    const Model *model = nullptr;
    std::vector<std::uint64_t> rows;
};

namespace Detail {
namespace CommandFacade {
namespace ProgressOperator {

// The progress of a command that reports none: always 1 of 1, no message,
// never enabled, never signals. Its sending side ignores everything.
class NullProgress : public IProgressReceiver, public IProgressSender {
public:
    int numerator() const override { return 1; }
    int denominator() const override { return 1; }
    QString message() const override { return QString(); }
    void cancel() override {}
    bool isEnable() const override { return false; }

    IProgressSender &reset(int, int) override { return *this; }
    IProgressSender &advance(int) override { return *this; }
    IProgressSender &setMessage(const QString &) override { return *this; }
    IProgressSender &finish() override { return *this; }
    bool isCancel() const override { return false; }
};

template <typename T>
struct Guess {
    using Type = T;
};
template <>
struct Guess<void> {
    using Type = NullProgress;
};

} // namespace ProgressOperator

// Logs what a guarded step throws, naming the command; rethrows nothing.
void guardRun(const QByteArray &command, const std::function<void()> &step);
void guardDone(const QByteArray &command, const std::function<void()> &step);
// "Command unavailable." at critical level, with the signature given.
void logUnavailable(const char *signature);

template <typename Tag, typename = void>
struct ProgressOf {
    using Type = void;
};
template <typename Tag>
struct ProgressOf<Tag, std::void_t<typename Tag::ProgressType>> {
    using Type = typename Tag::ProgressType;
};

template <typename Tag, typename Result, typename = void>
struct SuccessOf {
    static bool test(const Result &) { return true; }
};
template <typename Tag, typename Result>
struct SuccessOf<Tag, Result, std::void_t<decltype(Tag::succeeded(std::declval<const Result &>()))>> {
    static bool test(const Result &result) { return Tag::succeeded(result); }
};

// The elapsed-time name of an argument: a text, an unsigned number or an
// address; anything else has none.
inline std::string argumentName(const QString &text) { return text.toLocal8Bit().toStdString(); }
template <typename T>
std::string argumentName(const T &value)
{
    if constexpr (std::is_integral_v<T> && std::is_unsigned_v<T> && !std::is_same_v<T, bool>) {
        return std::to_string(value);
    } else if constexpr (std::is_pointer_v<T>) {
        std::ostringstream out;
        out << static_cast<const void *>(value);
        return out.str();
    } else {
        return std::string();
    }
}

template <typename Argument>
struct ArgumentHolder {
    explicit ArgumentHolder(const Argument &value) : argument(value) {}
    Argument argument;
};
template <>
struct ArgumentHolder<void> {
};

} // namespace CommandFacade
} // namespace Detail

// The record of one run, handed to the body.
template <typename Tag, typename Argument = typename Tag::ArgumentType>
class CommandContext : public Detail::CommandFacade::ArgumentHolder<Argument> {
public:
    using ResultType = typename Detail::ResultOf<Tag>::Type;
    using ProgressType =
        typename Detail::CommandFacade::ProgressOperator::Guess<typename Detail::CommandFacade::ProgressOf<Tag>::Type>::Type;

    template <typename... A>
    CommandContext(std::shared_ptr<ProgressType> progress, const A &...argument)
        : Detail::CommandFacade::ArgumentHolder<Argument>(argument...), result(), m_progress(std::move(progress))
    {
    }

    // The progress the body reports through: the command's, when a caller
    // asked for it before the run, else a private one.
    IProgressSender &progress()
    {
        if (!m_progress)
            m_progress = std::make_shared<ProgressType>();
        return *m_progress;
    }

    ResultType result;

private:
    std::shared_ptr<ProgressType> m_progress;
};

namespace Detail {

// State and base run of a command, shared by every tag.
template <typename Tag, typename Context, typename Status>
class CommandFacadeBase {
public:
    using ResultType = typename Context::ResultType;
    using ProgressType = typename Context::ProgressType;
    using Body = std::function<ResultType(Context &)>;

    CommandFacadeBase(Body body, Status status) : body(std::move(body)), status(std::move(status)) {}

    bool isEnable() const { return static_cast<bool>(body) && status.isEnable(); }

    // Answers false when the call was refused because a run is under way.
    template <typename... A>
    bool run(const A &...argument)
    {
        if (context) {
            CommandFacade::logUnavailable(Q_FUNC_INFO);
            return false;
        }
        if (!isEnable())
            return true;
        result.reset();
        context = std::make_shared<Context>(progress, argument...);
        const std::shared_ptr<Context> pending = context;
        ResultType value = body(*pending);
        pending->result = std::move(value);
        result = std::make_shared<ResultType>(pending->result);
        return true;
    }

    ProgressType &progressObject()
    {
        if (!progress)
            progress = std::make_shared<ProgressType>();
        return *progress;
    }

    const ResultType &heldResult()
    {
        if (result)
            return *result;
        CommandFacade::logUnavailable(Q_FUNC_INFO);
        result = std::make_shared<ResultType>(context ? context->result : ResultType());
        return *result;
    }

    Body body;
    Status status;
    std::shared_ptr<ProgressType> progress;
    std::shared_ptr<Context> context;
    std::shared_ptr<ResultType> result;
};

template <typename Tag, typename Argument>
class CommandFacadeCommon : public ICommandFacade<Tag, Argument> {
public:
    using Context = CommandContext<Tag, Argument>;
    using Base = CommandFacadeBase<Tag, Context, StatusableAssigned>;
    using ResultType = typename Context::ResultType;
    using Body = typename Base::Body;

    CommandFacadeCommon(Body body, StatusableAssigned status) : m_base(std::move(body), std::move(status)) {}

    explicit operator bool() const override
    {
        return isEnable() && (!m_base.result || CommandFacade::SuccessOf<Tag, ResultType>::test(*m_base.result));
    }
    bool isEnable() const override { return m_base.isEnable(); }
    bool isActive() const override { return static_cast<bool>(m_base.context); }
    IProgressReceiver &progress() const override { return m_base.progressObject(); }
    const ResultType &result() const override { return m_base.heldResult(); }

protected:
    template <typename... A>
    void call(const std::string &name, const A &...argument) const
    {
        const QByteArray command = this->objectName().toLocal8Bit();
        arc_LogElapsed elapsed(name, ArcDetail::CheckPoint{command.constData(), -1, ""});
        bool refused = false;
        CommandFacade::guardRun(command, [&] { refused = !m_base.run(argument...); });
        CommandFacade::guardDone(command, [&] { emit this->done(); });
        if (!refused) {
            m_base.context.reset();
            m_base.progress.reset();
        }
    }

    mutable Base m_base;
};

} // namespace Detail

template <typename Tag, typename Argument = typename Tag::ArgumentType>
class CommandFacade : public Detail::CommandFacadeCommon<Tag, Argument> {
public:
    using Detail::CommandFacadeCommon<Tag, Argument>::CommandFacadeCommon;
    void operator()(const Argument &argument) const override
    {
        this->call(Detail::CommandFacade::argumentName(argument), argument);
    }
};

template <typename Tag>
class CommandFacade<Tag, void> : public Detail::CommandFacadeCommon<Tag, void> {
public:
    using Detail::CommandFacadeCommon<Tag, void>::CommandFacadeCommon;
    void operator()() const override { this->call(std::string()); }
};

// Turns a body returning nothing, bool or the result into the stored form;
// a body returning nothing yields true.
template <typename Tag, typename F>
typename CommandFacade<Tag>::Body makeBody(F body)
{
    using Context = CommandContext<Tag>;
    using Result = typename Context::ResultType;
    if constexpr (std::is_void_v<std::invoke_result_t<F &, Context &>>) {
        return [body](Context &context) mutable -> Result {
            body(context);
            return Result(true);
        };
    } else {
        return typename CommandFacade<Tag>::Body(std::move(body));
    }
}

// The name a command object goes by in the log: the words of its tag's own
// name, in lower case ("EditPack" gives "edit pack"), never a C++ type name.
QString readableName(const std::type_info &tag);

namespace CommandFacadeHelper {

template <typename Tag>
using Slot = std::shared_ptr<ICommandFacade<Tag>>;

// Fills an empty slot with a command of that body (may be empty), named
// `name`, or after the tag when `name` is null; a filled slot is kept.
template <typename Tag>
const Slot<Tag> &makeSharedIf(Slot<Tag> &slot, typename CommandFacade<Tag>::Body body, const char *name)
{
    if (!slot) {
        auto command = std::make_shared<CommandFacade<Tag>>(std::move(body), StatusableAssigned());
        command->setObjectName(name ? QString::fromLatin1(name) : readableName(typeid(Tag)));
        slot = command;
    }
    return slot;
}

// A command without a body: never usable.
template <typename Tag>
const Slot<Tag> &makeSharedIf(Slot<Tag> &slot)
{
    return makeSharedIf<Tag>(slot, typename CommandFacade<Tag>::Body(), nullptr);
}

} // namespace CommandFacadeHelper

// The command objects of one owner, one per tag, made on first request and
// kept for the owner's life.
class CommandSlots {
public:
    CommandSlots() = default;
    CommandSlots(const CommandSlots &) = delete;
    CommandSlots &operator=(const CommandSlots &) = delete;

    // `makeBody` is called once, when the tag is first requested.
    template <typename Tag, typename MakeBody>
    ICommandFacade<Tag> &get(MakeBody makeBody) const
    {
        std::shared_ptr<ICommandFacadeBase> &slot = m_slots[std::type_index(typeid(Tag))];
        if (!slot) {
            CommandFacadeHelper::Slot<Tag> made;
            CommandFacadeHelper::makeSharedIf<Tag>(made, makeBody(), nullptr);
            slot = made;
        }
        return static_cast<ICommandFacade<Tag> &>(*slot);
    }

    // The same for a command whose availability the predicate tells.
    template <typename Tag, typename MakeBody>
    ICommandFacade<Tag> &get(MakeBody makeBody, StatusableAssigned::Predicate available) const
    {
        std::shared_ptr<ICommandFacadeBase> &slot = m_slots[std::type_index(typeid(Tag))];
        if (!slot) {
            auto command = std::make_shared<CommandFacade<Tag>>(makeBody(), StatusableAssigned(std::move(available)));
            command->setObjectName(readableName(typeid(Tag)));
            slot = command;
        }
        return static_cast<ICommandFacade<Tag> &>(*slot);
    }

    template <typename Tag>
    void drop()
    {
        m_slots.erase(std::type_index(typeid(Tag)));
    }

    void clear() { m_slots.clear(); }

private:
    mutable std::map<std::type_index, std::shared_ptr<ICommandFacadeBase>> m_slots;
};

} // namespace Application
