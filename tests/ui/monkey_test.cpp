#include "Application.h"
#include "WindowFixture.h"
#include "tests/support/reference.h"

#include <QClipboard>
#include <QDeadlineTimer>
#include <QSignalSpy>

#include <array>
#include <functional>
#include <random>
#include <string>

class MonkeyTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { ConfigureApplication(); }

    void tenThousandRandomEvents()
    {
        Window w;
        std::mt19937 random(1215);
        const auto chance = [&](int percent) { return std::uniform_int_distribution(0, 99)(random) < percent; };
        const auto pick = [&](const auto &list) {
            return list[std::uniform_int_distribution<std::size_t>(0, std::size(list) - 1)(random)];
        };
        const QString pastes[] = {QStringLiteral("7"), QStringLiteral("255"), QStringLiteral("300"),
                                  QStringLiteral("-1"), QStringLiteral(" $ff"), QStringLiteral("0x10"),
                                  QStringLiteral("abc"), QString(), QStringLiteral("１２"),
                                  QStringLiteral("99999999999"), QStringLiteral("🙂"), QString(200, u'9'),
                                  QStringLiteral("1"), QStringLiteral("10"), QStringLiteral("128"),
                                  QStringLiteral("0"), QStringLiteral("$7f"), QStringLiteral("0007")};
        const char letters[] = {'a', 'q', 'x', 'z', 'R', '.', '-'};

        // Any error box is closed as soon as it is open.
        int boxes = 0;
        std::function<void(QMessageBox &)> closeEach = [&](QMessageBox &) {
            ++boxes;
            Window::dismissNextBox(closeEach, w.form.get());
        };
        Window::dismissNextBox(closeEach, w.form.get());
        QSignalSpy calculations(w.button(1), &QAbstractButton::clicked);

        int completed = 0;
        for (int event = 0; event < 10000; ++event) {
            // Keys reach the window only once it is active again after a box.
            for (QDeadlineTimer deadline(5000); !w.form->isActiveWindow() && !deadline.hasExpired();)
                QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
            QVERIFY(w.form->isActiveWindow());
            QWidget *target = w.focus() ? w.focus() : w.form.get();
            const int boxesBefore = boxes;
            const auto calculationsBefore = calculations.size();
            const int dice = std::uniform_int_distribution(0, 99)(random);
            if (dice < 39) {
                QTest::keyClick(target, char('0' + std::uniform_int_distribution(0, 9)(random)));
            } else if (dice < 45) {
                QTest::keyClick(target, pick(letters)); // never "e" or space, which exit on Button2
            } else if (dice < 51) {
                QTest::keyClick(target, chance(70) ? Qt::Key_Backspace : Qt::Key_Delete);
            } else if (dice < 65) {
                QTest::keyClick(target, chance(60) ? Qt::Key_Tab : Qt::Key_Backtab,
                                chance(60) ? Qt::NoModifier : Qt::ShiftModifier);
            } else if (dice < 75) {
                QApplication::clipboard()->setText(pick(pastes));
                QTest::keyClick(target, Qt::Key_V, Qt::ControlModifier);
            } else if (dice < 85) {
                QTest::mouseClick(w.edit(13 + std::uniform_int_distribution(0, 24)(random)), Qt::LeftButton);
            } else if (dice < 92) {
                if (target == w.button(1)) QTest::keyClick(target, Qt::Key_Return);
            } else if (dice < 95) {
                w.button(1)->click(); // the window tests cover Alt+R and its animated click
            }

            QVERIFY(w.form->isVisible());
            // A calculation shows what plain arithmetic on the inputs gives,
            // or, with exactly the error box it needs, as far as it got.
            if (calculations.size() > calculationsBefore) {
                std::array<std::string, calc::InputCount> inputs;
                for (std::size_t i = 0; i < inputs.size(); ++i)
                    inputs[i] = w.field(testsupport::kInputs[i])->text().toStdString();
                const auto expected = testsupport::ExpectedRun(inputs);
                QCOMPARE(boxes - boxesBefore, expected.rejected ? 1 : 0);
                if (!expected.rejected) ++completed;
                for (const auto &[field, text] : expected.outputs)
                    QCOMPARE(w.field(field)->text(), QString::fromStdString(text));
            }
        }
        QVERIFY(completed > 0);
        QVERIFY(boxes > 0);
        qInfo("%d calculations completed, %d error boxes", completed, boxes);
    }
};

QTEST_MAIN(MonkeyTest)
#include "monkey_test.moc"
