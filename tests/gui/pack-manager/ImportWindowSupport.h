#pragma once
// The pack manager as the import tests drive it: the converter program
// beside the program, where the program finds it, files written into the
// test's folder, and the messages an action makes the window show.

#include "PackManagerSupport.h"

#include "application/converter/UVxConverter.h"

#include <QFile>
#include <QFileInfo>

#include <functional>
#include <utility>
#include <vector>

namespace GuiTest {

class ImportWindowFixture : public PackManagerFixture {
protected:
    ImportWindowFixture()
        : m_program(Application::UVxConverter::setProgram(
              QFileInfo(QStringLiteral(OMBREL_EXECUTABLE)).absoluteDir().filePath(QStringLiteral("Vorcast"))))
    {
    }
    ~ImportWindowFixture() override { Application::UVxConverter::setProgram(m_program); }

    QString writeBytes(const QString &name, const QByteArray &bytes) const
    {
        const QString path = dir.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path;
    }

    // The texts of every message the window shows during `action`, each
    // answered Ok, and the detailed text of the last one.
    std::pair<std::vector<QString>, QString> messagesOf(const std::function<void()> &action)
    {
        MessageAnswers answers({QMessageBox::Ok});
        QString detailed;
        answers.onAsk = [&](QMessageBox &box) { detailed = box.detailedText(); };
        action();
        return {answers.texts, detailed};
    }

    // The one message the window shows during `action`, answered Ok: its
    // text, informative text and detailed text, each ended by a new line.
    QString onlyMessageOf(const std::function<void()> &action)
    {
        MessageAnswers answers({QMessageBox::Ok});
        QString shown;
        answers.onAsk = [&](QMessageBox &box) {
            shown += box.text() + "\n" + box.informativeText() + "\n" + box.detailedText() + "\n";
        };
        action();
        EXPECT_EQ(answers.texts.size(), 1u);
        return shown;
    }

private:
    QString m_program;
};

} // namespace GuiTest
