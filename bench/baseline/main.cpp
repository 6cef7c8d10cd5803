// The floor the program's start-up is measured against: the least a Qt
// Widgets window with the program's title, size and face costs to show. The
// face is named as installed, the cheapest way Qt has to reach it.
#include <QApplication>
#include <QFont>
#include <QLabel>
#include <QWidget>

int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("ヨナミル"));
    window.setFont(QFont(QStringLiteral("IPAPGothic"), 9));
    window.setFixedSize(358, 519);
    QLabel label(QStringLiteral("IPアドレス"), &window);
    window.show();
    return QApplication::exec();
}
