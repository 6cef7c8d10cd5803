// How soon the error box is drawn when a long text stands in Edit1 and 計算 is
// clicked, beside the floor: a bare window showing the same shortened box.
//
//   errorpath_bench [ROUNDS]
//
// Runs on the display it is given (xvfb-run -a errorpath_bench), offscreen
// where there is none. For each text size from 1 KiB to 10 MiB, takes ROUNDS
// (default 20) of each, alternating, and prints the medians in milliseconds
// from the click to the box's first paint.
#include "Application.h"
#include "ErrorBox.h"
#include "Unit1.h"
#include "offscreen_noise.h"
#include "calc/convert.h"

#include <QApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// Notes when a message box is first painted, then dismisses it.
class BoxPaintWatch final : public QObject {
public:
    std::optional<Clock::time_point> painted;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint && !painted) {
            if (auto *box = qobject_cast<QMessageBox *>(watched)) {
                painted = Clock::now();
                QTimer::singleShot(0, box, [box] { box->done(QMessageBox::Ok); });
            }
        }
        return false;
    }
};

// Milliseconds from `click` to the first paint of the box it opens.
template <typename Click>
double TimeBox(BoxPaintWatch &watch, Click click)
{
    watch.painted.reset();
    const auto start = Clock::now();
    click();
    if (!watch.painted) {
        std::fprintf(stderr, "errorpath_bench: no box was painted\n");
        std::exit(1);
    }
    return std::chrono::duration<double, std::milli>(*watch.painted - start).count();
}

double Median(std::vector<double> samples)
{
    std::sort(samples.begin(), samples.end());
    const std::size_t n = samples.size();
    return n % 2 ? samples[n / 2] : (samples[n / 2 - 1] + samples[n / 2]) / 2;
}

} // namespace

int main(int argc, char *argv[])
{
    const int rounds = argc > 1 ? std::atoi(argv[1]) : 20;
    if (rounds < 1) {
        std::fprintf(stderr, "usage: errorpath_bench [ROUNDS]\n");
        return 2;
    }
    if (qEnvironmentVariableIsEmpty("DISPLAY")) qputenv("QT_QPA_PLATFORM", "offscreen");
    DropOffscreenNoise();
    QApplication application(argc, argv);
    ConfigureApplication();
    BoxPaintWatch watch;
    application.installEventFilter(&watch);

    TForm1 form;
    form.show();
    auto *calculate = form.findChild<QPushButton *>(QStringLiteral("Button1"));
    auto *firstOctet = form.findChild<QLineEdit *>(QStringLiteral("Edit1"));

    // The floor: a window with nothing but a button that shows the box.
    QWidget bare;
    bare.setWindowTitle(QApplication::applicationDisplayName());
    bare.resize(358, 519);
    QPushButton bareButton(QStringLiteral("計算"), &bare);
    QString bareText;
    QObject::connect(&bareButton, &QPushButton::clicked, [&] {
        QMessageBox box(QMessageBox::Critical, QApplication::applicationDisplayName(), bareText, QMessageBox::Ok,
                        &bare);
        box.setTextFormat(Qt::PlainText);
        box.setWindowModality(Qt::ApplicationModal);
        box.exec();
    });
    bare.show();
    QApplication::processEvents();

    std::printf("Error box after a long text in Edit1, click to first paint, median of %d (%s), ms\n", rounds,
                qPrintable(QGuiApplication::platformName()));
    std::printf("%10s %12s %12s %8s\n", "text", "yonamiru", "floor", "ratio");
    for (const qsizetype size : {qsizetype(1) << 10, qsizetype(16) << 10, qsizetype(256) << 10, qsizetype(1) << 20,
                                 qsizetype(10) << 20}) {
        const QString text(size, u'7');
        bareText = ErrorBoxText(calc::EConvertError(text.toStdString()));
        std::vector<double> program, floor;
        for (int i = 0; i < rounds; ++i) {
            firstOctet->setText(text);
            calculate->setFocus(Qt::MouseFocusReason); // where a click on it puts the focus
            QApplication::processEvents(); // the field's own repaint is not the box's
            program.push_back(TimeBox(watch, [&] { calculate->click(); }));
            // The floor's box must not pay for relaying out the long text
            // when it blocks the program's window.
            firstOctet->setText(QStringLiteral("192"));
            QApplication::processEvents();
            floor.push_back(TimeBox(watch, [&] { bareButton.click(); }));
            QApplication::processEvents();
        }
        const double programMedian = Median(program), floorMedian = Median(floor);
        std::printf("%8lld K %12.2f %12.2f %8.2f\n", static_cast<long long>(size >> 10), programMedian, floorMedian,
                    programMedian / floorMedian);
    }
    return 0;
}
