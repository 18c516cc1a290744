// A bare toolkit program, the start-up benchmark's baseline: what any Qt
// program pays from its process start to a prompt (its application object
// made, "WoQ> " written) or to a window's first paint (a QApplication and
// an 800 x 600 widget shown, a line appended to the file named on the
// command line when it first paints).
//   bench_startup_baseline --console
//   bench_startup_baseline --window <file>
#include <QApplication>
#include <QCoreApplication>
#include <QEvent>
#include <QFile>
#include <QWidget>

#include <cstdio>
#include <cstring>
#include <iostream>
#include <string>

namespace {

class PaintNotice final : public QWidget {
public:
    explicit PaintNotice(const char *file) : m_file(QString::fromLocal8Bit(file)) {}

protected:
    bool event(QEvent *event) override
    {
        if (event->type() == QEvent::Paint && !m_told) {
            m_told = true;
            QFile file(m_file);
            if (file.open(QIODevice::Append))
                file.write("painted\n");
        }
        return QWidget::event(event);
    }

private:
    QString m_file;
    bool m_told = false;
};

} // namespace

int main(int argc, char **argv)
{
    if (argc == 2 && std::strcmp(argv[1], "--console") == 0) {
        QCoreApplication application(argc, argv);
        std::cout << "WoQ> " << std::flush;
        std::string line;
        while (std::getline(std::cin, line) && line != "exit") {
        }
        return 0;
    }
    if (argc == 3 && std::strcmp(argv[1], "--window") == 0) {
        QApplication application(argc, argv);
        PaintNotice window(argv[2]);
        window.resize(800, 600);
        window.show();
        return application.exec();
    }
    std::fprintf(stderr, "usage: %s --console | --window <file>\n", argv[0]);
    return 2;
}
