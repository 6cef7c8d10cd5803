#include "Application.h"
#include "WindowFixture.h"

#include <QClipboard>

// Whatever lands in a field by pasting, Calculate reports it in a readable
// box, clears only what a failed run clears, and the window carries on.
class HostilePasteTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { ConfigureApplication(); }

    void pasteThenCalculate_data()
    {
        QTest::addColumn<QString>("pasted");
        QTest::addColumn<QString>("quoted"); // as the box quotes it
        const QString megabyte(1 << 20, u'7');
        QTest::newRow("1 MiB") << megabyte << QString(32, u'7') + QStringLiteral("…(1048576 文字)");
        const QString controls = QString::fromUtf16(u"1\u00002\u0001\u001f\u007f3", 7);
        QTest::newRow("NUL and controls") << controls << QStringLiteral("1␀2␁␟␡3");
        QTest::newRow("emoji") << QStringLiteral("🙂👍🏽") << QStringLiteral("🙂👍🏽");
        QTest::newRow("right-to-left") << QStringLiteral("שלום١٢") << QStringLiteral("שלום١٢");
        QTest::newRow("full-width digits") << QStringLiteral("１９２") << QStringLiteral("１９２");
        // Each half of a pair alone, as a broken copy can bring: read as the
        // replacement character, never past the end of what was read.
        QTest::newRow("lone surrogates") << QString::fromUtf16(u"\xDC00" u"1" u"\xD800", 3)
                                         << QStringLiteral("\uFFFD1\uFFFD");
        QTest::newRow("lone surrogate at the cut") << QString(31, u'a') + QChar(0xD800) + QString(40, u'b')
                                                   << QString(31, u'a') + QStringLiteral("\uFFFD…(72 文字)");
        QTest::newRow("markup") << QStringLiteral("<b>1</b>") << QStringLiteral("<b>1</b>");
    }

    void pasteThenCalculate()
    {
        QFETCH(QString, pasted);
        QFETCH(QString, quoted);
        Window w;
        w.button(1)->click(); // earlier results, which the failing run must clear
        QStringList before;
        for (int n = 1; n <= 37; ++n) before << w.edit(n)->text();

        QApplication::clipboard()->setText(pasted);
        w.edit(9)->setFocus(Qt::TabFocusReason);
        w.press(Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(w.edit(9)->text(), pasted);
        QCOMPARE(w.focus(), w.edit(10));

        BoxSeen box;
        Window::dismissNextBox(box);
        w.press(Qt::Key_R, Qt::AltModifier);
        QTRY_COMPARE(box.text, QStringLiteral("'") + quoted + QStringLiteral("' は整数ではありません."));
        QCOMPARE(box.icon, QMessageBox::Critical);

        // The other inputs and the address bits, rewritten before the failing
        // step, stand as they were; every later output is emptied.
        for (int n = 1; n <= 37; ++n) {
            const QString text = w.edit(n)->text();
            if (n == 9)
                QCOMPARE(text, pasted);
            else if (n <= 12)
                QCOMPARE(text, before[n - 1]);
            else
                QVERIFY2(text.isEmpty(), qPrintable(w.edit(n)->objectName()));
        }

        // The window takes input again.
        QTRY_COMPARE(w.focus(), w.edit(10)); // where the paste sent it
        w.press(Qt::Key_Backtab, Qt::ShiftModifier);
        w.type(QStringLiteral("255"));
        QCOMPARE(w.edit(9)->text(), QStringLiteral("255"));
        QCOMPARE(w.focus(), w.edit(10));
        w.button(1)->click();
        QCOMPARE(w.edit(21)->text(), QStringLiteral("254"));
    }
};

QTEST_MAIN(HostilePasteTest)
#include "hostile_paste_test.moc"
