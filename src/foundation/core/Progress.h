#pragma once
// The progress handed to every long operation. The operation writes through
// IProgressSender (how many steps, advance, a message per step, finish, and
// whether the user asked it to stop); the display reads IProgressReceiver and
// follows its signals. BasicProgress is both sides in one object.

#include "StatusableBasic.h"
#include "foundation/utility/IStatusable.h"

#include <QObject>
#include <QString>

#include <functional>
#include <utility>

namespace Application {

class IProgressReceiver : public QObject, public Utility::IStatusable {
    Q_OBJECT
public:
    using QObject::QObject;

    virtual int numerator() const = 0;
    virtual int denominator() const = 0;
    virtual QString message() const = 0;
    // Asks the operation to stop.
    virtual void cancel() = 0;
    // While set, the operation also stops once `requested` answers true. It
    // is asked whenever the operation looks whether to stop, so a request
    // raised outside the event loop (Ctrl-C) is seen at the next look even
    // when no notification comes in between. Empty: none.
    virtual void cancelWhen(std::function<bool()> requested) { (void)requested; }

signals:
    void valueChanged(int numerator, int denominator);
    void messageChanged(const QString &message);
    void stateChanged(bool active);
};

class IProgressSender {
public:
    virtual ~IProgressSender() = default;
    virtual IProgressSender &reset(int numerator, int denominator) = 0;
    virtual IProgressSender &advance(int steps) = 0;
    virtual IProgressSender &setMessage(const QString &message) = 0;
    virtual IProgressSender &finish() = 0;
    virtual IProgressSender &increment() { return advance(1); }
    virtual bool isCancel() const = 0;
};

// Starts inactive at 0 of 0; becomes active on the first reset with work to
// do or the first non-empty message, and stays active. After each
// notification the callback, if any, is called once.
class BasicProgress : public IProgressReceiver, public IProgressSender {
    Q_OBJECT
public:
    using Callback = void (*)();

    explicit BasicProgress(Callback callback = nullptr);

    int numerator() const override { return m_numerator; }
    int denominator() const override { return m_denominator; }
    QString message() const override { return m_message; }
    void cancel() override { m_cancel = true; }
    void cancelWhen(std::function<bool()> requested) override { m_requested = std::move(requested); }
    bool isEnable() const override { return m_status.isEnable(); }

    IProgressSender &reset(int numerator, int denominator) override;
    IProgressSender &advance(int steps) override;
    IProgressSender &setMessage(const QString &message) override;
    IProgressSender &finish() override;
    bool isCancel() const override { return m_cancel || (m_requested && m_requested()); }

private:
    void activate();
    void notify() const;

    int m_numerator = 0;
    int m_denominator = 0;
    QString m_message;
    bool m_cancel = false;
    std::function<bool()> m_requested;
    StatusableBasic m_status{false};
    Callback m_callback;
};

namespace Progress {
namespace Type {

// The progress of a command run: each notification lets the toolkit process
// pending events other than user input, so the window (and the progress
// dialog) stays painted while the operation runs on the GUI thread.
class Standard : public BasicProgress {
    Q_OBJECT
public:
    Standard();

    static void sendActiveSens();
};

} // namespace Type
} // namespace Progress

} // namespace Application
