#include "Application.h"
#include "Unit1.h"

#include <QApplication>

#include <memory>

int main(int argc, char *argv[])
{
    GuardStartup();
    QApplication application(argc, argv);
    EndStartupGuard();
    ConfigureApplication();

    std::unique_ptr<TForm1> Form1;
    try {
        Form1 = std::make_unique<TForm1>();
    } catch (const std::exception &error) {
        return ReportStartupFailure(error);
    }
    CentreOnDesktop(*Form1);
    Form1->show();
    return QApplication::exec();
}
