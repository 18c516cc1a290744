#include "UserAnswers.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>

namespace UserAnswers {

namespace {

MessageAnswer &messageAnswer()
{
    static MessageAnswer answer;
    return answer;
}

FileAnswer &fileAnswer()
{
    static FileAnswer answer;
    return answer;
}

} // namespace

void setMessageAnswer(MessageAnswer answer) { messageAnswer() = std::move(answer); }
void setFileAnswer(FileAnswer answer) { fileAnswer() = std::move(answer); }

int exec(QMessageBox &box)
{
    if (messageAnswer())
        return messageAnswer()(box);
    return box.exec();
}

QString existingFolder(const QString &folder)
{
    QString path = folder.isEmpty() ? QString() : QDir::cleanPath(QDir(folder).absolutePath());
    while (!path.isEmpty() && !QFileInfo(path).isDir()) {
        const QString up = QFileInfo(path).path();
        path = up == path ? QString() : up;
    }
    return path.isEmpty() ? QDir::homePath() : path;
}

QStringList askFiles(QWidget *parent, const FileQuestion &question)
{
    if (fileAnswer())
        return fileAnswer()(question);
    // A folder the dialog is given that does not exist would open its
    // parent with the missing folder's name in the name field.
    const QString folder = existingFolder(question.folder);
    if (question.save) {
        const QString start = question.name.isEmpty() ? folder : QDir(folder).filePath(question.name);
        const QString path = QFileDialog::getSaveFileName(parent, question.caption, start, question.filter);
        return path.isEmpty() ? QStringList() : QStringList{path};
    }
    if (question.multiple)
        return QFileDialog::getOpenFileNames(parent, question.caption, folder, question.filter);
    const QString path = QFileDialog::getOpenFileName(parent, question.caption, folder, question.filter);
    return path.isEmpty() ? QStringList() : QStringList{path};
}

} // namespace UserAnswers
