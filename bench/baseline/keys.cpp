// The floor key_pixels measures the program against: a bare Qt Widgets
// window with the program's title, size and font, an input field, an output
// field and a button where the program has Edit1, Edit5 and 計算. The button
// and Alt+R write the input's bits into the output at once.
#include <QApplication>
#include <QFont>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>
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
    QLineEdit input(QStringLiteral("192"), &window);
    input.setGeometry(16, 32, 73, 20);
    QLineEdit output(&window);
    output.setGeometry(16, 80, 73, 20);
    output.setReadOnly(true);
    QPushButton button(QStringLiteral("計算"), &window);
    button.setGeometry(176, 368, 73, 20);
    const auto calculate = [&] { output.setText(QString::number(input.text().toInt(), 2).rightJustified(8, u'0')); };
    QObject::connect(&button, &QPushButton::clicked, calculate);
    QShortcut altR(QKeySequence(Qt::ALT | Qt::Key_R), &window);
    QObject::connect(&altR, &QShortcut::activated, calculate);
    window.show();
    input.setFocus();
    return QApplication::exec();
}
