// A parameter change is committed by running its command and taken back by
// dropping the command unrun.
#include "application/command/ParameterChanger.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

#include <vector>

using namespace Application;

namespace {

class IntParameter : public IParameterFacade {
public:
    IntParameter(const QString &name, int value, std::vector<QString> *log = nullptr)
        : m_name(name), m_value(value), m_log(log)
    {
    }
    bool isEmpty() const override { return m_empty; }
    bool isEditable() const override { return m_editable; }
    QString name() const override { return m_name; }
    QString text() const override { return QString::number(m_value); }
    int value() const override { return m_value; }
    int min() const override { return 0; }
    int max() const override { return 127; }
    int init() const override { return 0; }
    QString toString(const int &value) const override { return QString::number(value); }
    void setValue(int value) override
    {
        if (m_log)
            m_log->push_back(m_name + QLatin1Char('=') + QString::number(value));
        if (value != m_value) {
            m_value = value;
            emit valueChanged(value);
        }
    }
    void setText(const QString &text) override { setValue(text.toInt()); }
    void setDefault() override { setValue(0); }
    void increment() override { setValue(m_value + 1); }
    void decrement() override { setValue(m_value - 1); }

    bool m_empty = false;
    bool m_editable = true;

private:
    QString m_name;
    int m_value;
    std::vector<QString> *m_log;
};

} // namespace

TEST(ParameterChanger, DroppingAnUnrunCommandRestoresAndARunCommits)
{
    for (bool run : {false, true}) {
        SCOPED_TRACE(run ? "run" : "dropped");
        IntParameter volume(QStringLiteral("Volume"), 5);
        QSignalSpy changed(&volume, &IParameterFacade::valueChanged);
        auto command = ParameterChanger::command(volume);
        EXPECT_EQ(changed.count(), 0) << "making the command changes nothing";
        volume.setValue(7);
        if (run) {
            (*command)();
            EXPECT_TRUE(command->result());
        }
        command.reset();
        EXPECT_EQ(volume.value(), run ? 7 : 5);
    }
}

TEST(ParameterChanger, NamesDescribeTheChangeAndEveryRequestIsANewObject)
{
    IntParameter a(QStringLiteral("Volume"), 1), b(QStringLiteral("Pan"), 2), c(QStringLiteral("C"), 3),
        d(QStringLiteral("D"), 4);
    struct Case {
        std::shared_ptr<ICommandFacade<ParameterChanger::Command>> command;
        QString name;
    };
    const Case cases[] = {
        {ParameterChanger::command(a), QStringLiteral("Changing Volume")},
        {ParameterChanger::command(a, b), QStringLiteral("Changing Volume / and 1 parameters")},
        {ParameterChanger::command(a, b, c), QStringLiteral("Changing Volume / and 2 parameters")},
        {ParameterChanger::command(a, b, c, d), QStringLiteral("Changing Volume / and 3 parameters")},
    };
    for (const Case &c : cases)
        EXPECT_EQ(c.command->objectName(), c.name);
    EXPECT_NE(cases[0].command.get(), ParameterChanger::command(a).get());
}

TEST(ParameterChanger, RestoresInOrderEachCommandItsOwnRecord)
{
    std::vector<QString> log;
    IntParameter first(QStringLiteral("first"), 1, &log), second(QStringLiteral("second"), 2, &log);
    auto both = ParameterChanger::command(first, second);
    first.setValue(10);
    second.setValue(20);
    auto committed = ParameterChanger::command(first);
    first.setValue(11);
    (*committed)();
    committed.reset();
    log.clear();
    both.reset();
    EXPECT_EQ(log, (std::vector<QString>{QStringLiteral("first=1"), QStringLiteral("second=2")}));
    EXPECT_EQ(first.value(), 1);
}

