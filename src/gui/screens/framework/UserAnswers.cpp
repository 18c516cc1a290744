#include "UserAnswers.h"

#include <QFileDialog>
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

QStringList askFiles(QWidget *parent, const FileQuestion &question)
{
    if (fileAnswer())
        return fileAnswer()(question);
    if (question.save) {
        const QString path = QFileDialog::getSaveFileName(parent, question.caption, question.folder, question.filter);
        return path.isEmpty() ? QStringList() : QStringList{path};
    }
    if (question.multiple)
        return QFileDialog::getOpenFileNames(parent, question.caption, question.folder, question.filter);
    const QString path = QFileDialog::getOpenFileName(parent, question.caption, question.folder, question.filter);
    return path.isEmpty() ? QStringList() : QStringList{path};
}

} // namespace UserAnswers
