// The floor for the program's own window: the same form, with the face the
// program chooses here, and nothing else of the program's (no colours, no
// handlers, no start-up work of its own). What the toolkit needs to show
// these fifty widgets, beside which the program's own start-up is measured.
#include "ui_Unit1.h"

#include <QApplication>
#include <QFont>
#include <QWidget>

// The form connects its fields and buttons to these; here they do nothing.
class TForm1 final : public QWidget {
    Q_OBJECT

public Q_SLOTS:
    void Button1Click() {}
    void Button2Click() {}
    void Edit1Change() {}
    void Edit2Change() {}
    void Edit3Change() {}
    void Edit4Change() {}
    void Edit9Change() {}
    void Edit10Change() {}
    void Edit11Change() {}
    void Edit12Change() {}
};

int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    QApplication::setFont(QFont(QStringLiteral("IPAPGothic"), 9));
    TForm1 window;
    Ui::TForm1 form;
    form.setupUi(&window);
    window.show();
    return QApplication::exec();
}

#include "form.moc"
