#pragma once
// A command that the test finishes by hand: it counts its runs, keeps the
// last argument and reports progress through a plain progress object.

#include "application/command/ICommandFacade.h"

#include <QString>

namespace GuiTest {

template <typename Argument>
struct CommandDoubleTag {
    using ArgumentType = Argument;
};

template <typename Argument>
class CommandDouble : public Application::ICommandFacade<CommandDoubleTag<Argument>> {
public:
    explicit operator bool() const override { return true; }
    bool isEnable() const override { return true; }
    bool isActive() const override { return m_active; }
    Application::IProgressReceiver &progress() const override { return m_progress; }
    void operator()(const Argument &argument) const override
    {
        ++runs;
        last = argument;
        m_active = true;
        if (finishAtOnce)
            finish();
    }
    const bool &result() const override { return m_result; }

    void finish() const
    {
        m_active = false;
        emit this->done();
    }
    Application::BasicProgress &sender() const { return m_progress; }

    mutable int runs = 0;
    mutable Argument last{};
    bool finishAtOnce = false;

private:
    mutable Application::BasicProgress m_progress;
    mutable bool m_active = false;
    bool m_result = true;
};

} // namespace GuiTest
