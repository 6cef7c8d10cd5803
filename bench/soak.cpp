// Resident memory before and after many error boxes and many Calculates in
// the real window, on the display it is given (xvfb-run -a soak), offscreen
// where there is none.
//
//   soak [BOXES] [CALCULATES]
//
// Defaults: 10,000 boxes, 50,000 Calculates. Each soak starts after a short
// warm-up, so that what is allocated once for good does not count as growth.
// Prints the resident set before and after each soak and the growth, in KiB.
#include "Application.h"
#include "Unit1.h"
#include "offscreen_noise.h"

#include <QApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

namespace {

long ResidentKiB()
{
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmRSS:", 0) == 0) return std::strtol(line.c_str() + 6, nullptr, 10);
    return -1;
}

// Answers the next box as soon as it runs its event loop.
void AnswerNextBox()
{
    QTimer::singleShot(0, [] {
        if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) box->done(QMessageBox::Ok);
        else AnswerNextBox();
    });
}

template <typename Step>
void Soak(const char *name, int count, Step step)
{
    for (int i = 0; i < count / 100 + 1; ++i) step();
    QApplication::processEvents();
    const long before = ResidentKiB();
    for (int i = 0; i < count; ++i) step();
    QApplication::processEvents();
    const long after = ResidentKiB();
    std::printf("%-12s %8d %12ld %12ld %10ld\n", name, count, before, after, after - before);
}

} // namespace

int main(int argc, char *argv[])
{
    const int boxes = argc > 1 ? std::atoi(argv[1]) : 10000;
    const int calculates = argc > 2 ? std::atoi(argv[2]) : 50000;
    if (qEnvironmentVariableIsEmpty("DISPLAY")) qputenv("QT_QPA_PLATFORM", "offscreen");
    DropOffscreenNoise();
    QApplication application(argc, argv);
    ConfigureApplication();
    TForm1 form;
    form.show();
    QApplication::processEvents();
    auto *calculate = form.findChild<QPushButton *>(QStringLiteral("Button1"));
    auto *firstOctet = form.findChild<QLineEdit *>(QStringLiteral("Edit1"));

    std::printf("Resident memory (%s)\n", qPrintable(QGuiApplication::platformName()));
    std::printf("%-12s %8s %12s %12s %10s\n", "soak", "count", "before KiB", "after KiB", "growth");
    firstOctet->clear();
    Soak("error boxes", boxes, [&] {
        AnswerNextBox();
        calculate->click();
    });
    firstOctet->setText(QStringLiteral("192"));
    Soak("Calculates", calculates, [&] {
        calculate->click();
        QApplication::processEvents();
    });
    return 0;
}
