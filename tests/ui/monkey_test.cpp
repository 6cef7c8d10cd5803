#include "Application.h"
#include "WindowFixture.h"
#include "convert.h"

#include <QClipboard>
#include <QDeadlineTimer>
#include <QSignalSpy>

#include <algorithm>
#include <cstdint>
#include <random>

namespace {

const int kInputs[] = {1, 2, 3, 4, 9, 10, 11, 12};

QString Bits(std::uint32_t octet)
{
    return QString::number(octet, 2).rightJustified(8, u'0');
}

// Every output of a completed calculation, from plain 32-bit arithmetic on the
// octets as the integer conversion reads them, clamped as bit strings clamp.
QMap<int, QString> ExpectedOutputs(const Window &w)
{
    std::uint32_t octets[8];
    for (int i = 0; i < 8; ++i)
        octets[i] = static_cast<std::uint32_t>(
            std::clamp(calc::StrToInt(w.edit(kInputs[i])->text().toStdString()), 0, 255));
    const auto pack = [&](int first) {
        return octets[first] << 24 | octets[first + 1] << 16 | octets[first + 2] << 8 | octets[first + 3];
    };
    const std::uint32_t address = pack(0), mask = pack(4);
    const std::uint32_t network = address & mask, broadcast = address | ~mask;
    const auto octet = [](std::uint32_t value, int i) { return value >> (24 - 8 * i) & 0xFF; };

    QMap<int, QString> out;
    std::uint64_t block = 1;
    for (int i = 0; i < 4; ++i) {
        out[5 + i] = Bits(octet(address, i));
        out[13 + i] = Bits(octet(mask, i));
        out[17 + i] = Bits(octet(network, i));
        out[25 - i] = QString::number(octet(network, i));
        out[26 + i] = Bits(octet(~mask, i));
        out[30 + i] = Bits(octet(broadcast, i));
        out[34 + i] = QString::number(octet(broadcast, i));
        block *= 256 - octet(mask, i);
    }
    out[21] = QString::number(block >= 2 ? block - 2 : 0);
    return out;
}

} // namespace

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
        QTimer closer;
        closer.setInterval(1);
        connect(&closer, &QTimer::timeout, [&boxes] {
            if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
                ++boxes;
                box->button(QMessageBox::Ok)->click();
            }
        });
        closer.start();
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
            } else if (dice < 93) {
                QTest::keyClick(target, Qt::Key_R, Qt::AltModifier);
                QTRY_VERIFY(calculations.size() > calculationsBefore);
            } else if (dice < 95) {
                w.button(1)->click();
            }

            QVERIFY(w.form->isVisible());
            if (calculations.size() > calculationsBefore && boxes == boxesBefore) {
                ++completed;
                const auto expected = ExpectedOutputs(w);
                for (auto it = expected.cbegin(); it != expected.cend(); ++it)
                    QCOMPARE(w.edit(it.key())->text(), it.value());
            }
        }
        QVERIFY(completed > 0);
        QVERIFY(boxes > 0);
        qInfo("%d calculations completed, %d error boxes", completed, boxes);
    }
};

QTEST_MAIN(MonkeyTest)
#include "monkey_test.moc"
