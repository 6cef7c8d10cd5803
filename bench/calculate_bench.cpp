// How long Calculate takes through the real window, and how soon the error
// box answers a megabyte pasted into an address field.
#include "Application.h"
#include "Unit1.h"
#include "offscreen_noise.h"

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <array>
#include <chrono>
#include <optional>

namespace {

using Clock = std::chrono::steady_clock;

TForm1 *window = nullptr;
double Seconds(Clock::duration elapsed)
{
    return std::chrono::duration<double>(elapsed).count();
}

// Every click writes all 29 outputs; the first octet alternates so that the
// outputs taken from the address really change from one click to the next.
void BM_Calculate(benchmark::State &state)
{
    auto *calculate = window->findChild<QPushButton *>(QStringLiteral("Button1"));
    auto *firstOctet = window->findChild<QLineEdit *>(QStringLiteral("Edit1"));
    const std::array<QString, 2> octets = {QStringLiteral("192"), QStringLiteral("10")};
    std::size_t turn = 0;
    for (auto _ : state) {
        firstOctet->setText(octets[turn++ % octets.size()]);
        QApplication::processEvents(); // repaint the last results, as between two real clicks
        const auto start = Clock::now();
        calculate->click();
        state.SetIterationTime(Seconds(Clock::now() - start));
    }
    firstOctet->setText(octets.front());
}
BENCHMARK(BM_Calculate)->UseManualTime();

// Marks when the application-modal box is up and running its event loop,
// then answers it with OK.
void AnswerBoxOnceShown(std::optional<Clock::time_point> &shown)
{
    QTimer::singleShot(0, [&shown] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box) return AnswerBoxOnceShown(shown);
        shown = Clock::now();
        box->button(QMessageBox::Ok)->click();
    });
}

// Ctrl+V as the keyboard sends it, through the window's paste handling.
void PasteByKey(QLineEdit *field)
{
    QKeyEvent press(QEvent::KeyPress, Qt::Key_V, Qt::ControlModifier, QStringLiteral("\x16"));
    QApplication::sendEvent(field, &press);
}

// Ctrl+V of one octet into the window's Edit4 (Arg 1), against the same
// key in a bare line edit (Arg 0): what the window's paste handling adds.
void BM_PasteOctet(benchmark::State &state)
{
    QLineEdit bare;
    auto *field = state.range(0) ? window->findChild<QLineEdit *>(QStringLiteral("Edit4")) : &bare;
    const QString original = field->text();
    QApplication::clipboard()->setText(QStringLiteral("25"));
    for (auto _ : state) {
        field->setText(QString());
        const auto start = Clock::now();
        PasteByKey(field);
        state.SetIterationTime(Seconds(Clock::now() - start));
    }
    if (field->text() != QStringLiteral("25")) state.SkipWithError("the paste did not arrive");
    field->setText(original);
}
BENCHMARK(BM_PasteOctet)->Arg(0)->Arg(1)->ArgName("through_window")->UseManualTime();

void BM_ErrorBoxAfterMegabytePaste(benchmark::State &state)
{
    auto *calculate = window->findChild<QPushButton *>(QStringLiteral("Button1"));
    auto *firstOctet = window->findChild<QLineEdit *>(QStringLiteral("Edit1"));
    const QString original = firstOctet->text();
    const QString megabyte(1 << 20, u'7');
    QApplication::clipboard()->setText(megabyte);
    for (auto _ : state) {
        firstOctet->setText(QString()); // also drops the last paste's undo history
        PasteByKey(firstOctet);
        if (firstOctet->text() != megabyte) {
            state.SkipWithError("the paste did not arrive in Edit1");
            break;
        }
        QApplication::processEvents();
        std::optional<Clock::time_point> shown;
        AnswerBoxOnceShown(shown);
        const auto start = Clock::now();
        calculate->click();
        if (!shown) {
            state.SkipWithError("Calculate showed no error box");
            break;
        }
        state.SetIterationTime(Seconds(*shown - start));
    }
    firstOctet->setText(original);
}
BENCHMARK(BM_ErrorBoxAfterMegabytePaste)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

} // namespace

int main(int argc, char *argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    DropOffscreenNoise();
    QApplication application(argc, argv);
    ConfigureApplication();
    TForm1 form;
    form.show();
    QApplication::processEvents();
    window = &form;

    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
