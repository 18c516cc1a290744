// The settings model: entry parameters reading and writing stored text, empty
// text removing a key, views and their notices.
#include "foundation/core/DataModelProperty.h"
#include "foundation/core/ParameterFacade.h"

#include <QFile>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using Application::DataModelProperty;
using Application::IParameterFacade;
using Application::ParameterFacade;

namespace {

class SettingsModel : public ::testing::Test {
protected:
    SettingsModel()
    {
        path = dir.filePath(QStringLiteral("Ombrel.ini"));
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        file.write("top=1\n"
                   "[Custom]\nCompiler/Thread/Interval=20\nName=Piano\n"
                   "[SoftSynth]\nMIDI%20Out%20Driver=Port A\n");
        file.close();
        model.open(path);
    }

    // What another reader of the file sees now.
    QVariant onDisk(const QString &key) const { return QSettings(path, QSettings::IniFormat).value(key); }

    QTemporaryDir dir;
    QString path;
    DataModelProperty model;
};

struct CallbackLog {
    QStringList calls;
    DataModelProperty::Settings::Callback callback()
    {
        return [this](const QString &g, const QString &k) { calls << g + QLatin1Char('|') + k; };
    }
};

} // namespace

TEST_F(SettingsModel, EntryParameterReadsAndWritesTheStoredText)
{
    IParameterFacade &name = model.query(QStringLiteral("Custom"), QStringLiteral("Name"));
    EXPECT_EQ(name.text(), QStringLiteral("Piano"));
    EXPECT_EQ(name.value(), 0);
    EXPECT_TRUE(static_cast<bool>(name));
    EXPECT_EQ(model.query(QStringLiteral("Custom"), QStringLiteral("Compiler/Thread/Interval")).text(),
              QStringLiteral("20"));
    EXPECT_EQ(model.query(QString(), QStringLiteral("top")).text(), QStringLiteral("1"));

    QSignalSpy text(&name, &IParameterFacade::textChanged);
    QSignalSpy value(&name, &IParameterFacade::valueChanged);
    name.setText(QStringLiteral("Organ"));
    EXPECT_EQ(name.text(), QStringLiteral("Organ"));
    ASSERT_EQ(text.count(), 1);
    EXPECT_EQ(text.at(0).at(0).toString(), QStringLiteral("Organ"));
    name.setValue(5);
    EXPECT_EQ(value.count(), 0);
    EXPECT_EQ(name.value(), 0);
}

TEST_F(SettingsModel, SameEntryGivesSameParameterAndMissingKeyGivesAnEmptyOne)
{
    IParameterFacade &first = model.query(QStringLiteral("Custom"), QStringLiteral("Name"));
    const DataModelProperty &constModel = model;
    EXPECT_EQ(&first, &constModel.query(QStringLiteral("Custom"), QStringLiteral("Name")));
    IParameterFacade &missing = model.query(QStringLiteral("Custom"), QStringLiteral("Absent"));
    EXPECT_NE(&missing, &ParameterFacade::empty());
    EXPECT_FALSE(missing.isEmpty());
    EXPECT_TRUE(missing.text().isEmpty());
}

TEST_F(SettingsModel, EmptyTextRemovesTheKey)
{
    model.query(QStringLiteral("Custom"), QStringLiteral("Name")).setText(QString());
    EXPECT_FALSE(model.settings(QStringLiteral("Custom"))->contains(QStringLiteral("Name")));
    model.open(path); // the earlier settings object writes its changes as it goes
    EXPECT_FALSE(onDisk(QStringLiteral("Custom/Name")).isValid());
}

TEST_F(SettingsModel, ViewReadsWithDefaultAndWritesThrough)
{
    auto view = model.settings(QStringLiteral("Custom"));
    ASSERT_TRUE(view);
    EXPECT_EQ(view->value(QStringLiteral("Name"), QStringLiteral("x")).toString(), QStringLiteral("Piano"));
    EXPECT_EQ(view->value(QStringLiteral("Absent"), 7).toInt(), 7);
    view->setValue(QStringLiteral("Specification/MaximumRegistered/Pack"), 64);
    EXPECT_EQ(onDisk(QStringLiteral("Custom/Specification/MaximumRegistered/Pack")).toInt(), 64);
    view->remove(QStringLiteral("Name"));
    EXPECT_FALSE(onDisk(QStringLiteral("Custom/Name")).isValid());
}

TEST_F(SettingsModel, ViewNotifiesOnlyRealChanges)
{
    CallbackLog log;
    DataModelProperty::Settings view(std::make_shared<QSettings>(path, QSettings::IniFormat),
                                     QStringLiteral("Custom"), log.callback());
    view.setValue(QStringLiteral("Name"), QStringLiteral("Piano")); // already stored
    view.remove(QStringLiteral("Absent"));                          // nothing to remove
    EXPECT_TRUE(log.calls.isEmpty());
    view.setValue(QStringLiteral("Name"), QStringLiteral("Strings"));
    view.remove(QStringLiteral("Compiler/Thread/Interval"));
    EXPECT_EQ(log.calls, (QStringList{"Custom|Name", "Custom|Compiler/Thread/Interval"}));
    // Without a callback a change is simply not reported.
    DataModelProperty::Settings silent(std::make_shared<QSettings>(path, QSettings::IniFormat),
                                       QStringLiteral("Custom"), nullptr);
    silent.setValue(QStringLiteral("Name"), QStringLiteral("Bass"));
    EXPECT_EQ(onDisk(QStringLiteral("Custom/Name")).toString(), QStringLiteral("Bass"));
}

TEST_F(SettingsModel, ModelViewChangeReachesEntryParameterThenModel)
{
    IParameterFacade &name = model.query(QStringLiteral("Custom"), QStringLiteral("Name"));
    QStringList order;
    QObject::connect(&name, &IParameterFacade::valueChanged, [&](int v) { order << QStringLiteral("value %1").arg(v); });
    QObject::connect(&name, &IParameterFacade::textChanged, [&](const QString &t) { order << QStringLiteral("text ") + t; });
    QObject::connect(&model, &DataModelProperty::entryChanged,
                     [&](const QString &g, const QString &k) { order << QStringLiteral("entry ") + g + '|' + k; });
    auto view = model.settings(QStringLiteral("Custom"));
    view->setValue(QStringLiteral("Name"), QStringLiteral("Piano"));
    EXPECT_TRUE(order.isEmpty());
    view->setValue(QStringLiteral("Name"), QStringLiteral("Choir"));
    EXPECT_EQ(order, (QStringList{"value 0", "text Choir", "entry Custom|Name"}));
}

TEST_F(SettingsModel, ModelViewChangeWithoutParameterEmitsEntryChangedOnce)
{
    QSignalSpy entry(&model, &DataModelProperty::entryChanged);
    model.settings(QStringLiteral("SoftSynth"))->setValue(QStringLiteral("Audio Out Driver"), QStringLiteral("null"));
    ASSERT_EQ(entry.count(), 1);
    EXPECT_EQ(entry.at(0).at(0).toString(), QStringLiteral("SoftSynth"));
    EXPECT_EQ(entry.at(0).at(1).toString(), QStringLiteral("Audio Out Driver"));
}

TEST_F(SettingsModel, ChildListsGroupsOrKeysButNotSubgroups)
{
    EXPECT_EQ(model.child(QString()), (QStringList{"Custom", "SoftSynth"}));
    EXPECT_EQ(model.child(QStringLiteral("Custom")), (QStringList{"Name"}));
    EXPECT_EQ(model.child(QStringLiteral("Custom/Compiler")), QStringList());
    EXPECT_EQ(model.child(QStringLiteral("Custom/Compiler/Thread")), (QStringList{"Interval"}));
    EXPECT_EQ(model.query<QStringList>(QStringLiteral("Custom")), model.child(QStringLiteral("Custom")));
    EXPECT_EQ(model.query<QStringList>(QString()), model.child(QString()));
}

TEST_F(SettingsModel, ClearEmptiesAGroupOrTheWholeFile)
{
    model.clear(QStringLiteral("Custom"));
    EXPECT_EQ(model.child(QString()), (QStringList{"SoftSynth"}));
    EXPECT_EQ(model.query(QString(), QStringLiteral("top")).text(), QStringLiteral("1"));
    model.clear(QString());
    EXPECT_TRUE(model.child(QString()).isEmpty());
    EXPECT_TRUE(model.query(QString(), QStringLiteral("top")).text().isEmpty());
}

TEST_F(SettingsModel, ViewOfTheEmptyGroupClearsTheWholeFile)
{
    auto view = model.settings(QString());
    view->clear();
    EXPECT_TRUE(model.child(QString()).isEmpty());
    EXPECT_FALSE(view->contains(QStringLiteral("top")));
}

TEST_F(SettingsModel, ReopeningStartsAFreshEntryTable)
{
    const QString other = dir.filePath(QStringLiteral("Instruments.ini"));
    QSettings(other, QSettings::IniFormat).setValue(QStringLiteral("Custom/Name"), QStringLiteral("Other"));
    model.open(other);
    EXPECT_EQ(model.query(QStringLiteral("Custom"), QStringLiteral("Name")).text(), QStringLiteral("Other"));
}

TEST_F(SettingsModel, EntryWritesReachTheFileWhenTheModelEnds)
{
    {
        DataModelProperty scoped(path, nullptr);
        scoped.query(QStringLiteral("Custom"), QStringLiteral("Name")).setText(QStringLiteral("Saved"));
    }
    EXPECT_EQ(onDisk(QStringLiteral("Custom/Name")).toString(), QStringLiteral("Saved"));
}

TEST(SettingsModelClosed, AnswersNullObjects)
{
    DataModelProperty model;
    EXPECT_FALSE(model.isOpen());
    EXPECT_EQ(&model.query(QStringLiteral("Custom"), QStringLiteral("Name")), &ParameterFacade::empty());
    EXPECT_EQ(model.settings(QStringLiteral("Custom")), nullptr);
    EXPECT_TRUE(model.child(QString()).isEmpty());
    EXPECT_EQ(&model.clear(QString()), &model);
}

TEST(SettingsModelVariant, ConvertsThroughText)
{
    EXPECT_EQ(DataModelProperty::viaVariant(ParameterFacade::empty()), QVariant(QString()));
    IParameterFacade &same = DataModelProperty::viaVariant(ParameterFacade::empty(), QVariant(5));
    EXPECT_EQ(&same, &ParameterFacade::empty());
    EXPECT_TRUE(same.text().isEmpty());

    ParameterFacade text(QString(), QStringLiteral("t"), nullptr);
    DataModelProperty::viaVariant(text, QVariant(42));
    EXPECT_EQ(text.text(), QStringLiteral("42"));
    EXPECT_EQ(DataModelProperty::viaVariant(text).toString(), QStringLiteral("42"));
}
