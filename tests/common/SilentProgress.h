#pragma once
// A progress sender nobody watches: every step is taken and forgotten, and
// it never asks to stop.

#include "foundation/core/Progress.h"

namespace TestSupport {

class SilentProgress : public Application::IProgressSender {
public:
    IProgressSender &reset(int, int) override { return *this; }
    IProgressSender &advance(int) override { return *this; }
    IProgressSender &setMessage(const QString &) override { return *this; }
    IProgressSender &finish() override { return *this; }
    bool isCancel() const override { return false; }
};

} // namespace TestSupport
