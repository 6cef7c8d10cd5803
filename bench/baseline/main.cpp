// The floor the program's start-up is measured against: the least a Qt
// Widgets window with the program's title, size and font costs to show.
#include <QApplication>
#include <QFont>
#include <QLabel>
#include <QWidget>

int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    const QString family = QStringLiteral("ＭＳ Ｐゴシック");
    QFont::insertSubstitution(family, QStringLiteral("IPAPGothic"));

    QWidget window;
    window.setWindowTitle(QStringLiteral("ヨナミル"));
    window.setFont(QFont(family, 9));
    window.setFixedSize(358, 519);
    QLabel label(QStringLiteral("IPアドレス"), &window);
    window.show();
    return QApplication::exec();
}
