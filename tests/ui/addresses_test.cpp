/*
 * Drives whole addresses through the window's input fields by paste, drag and drop, the copy key
 * and the context menus. A pasted or dropped address in any accepted form fills the four address
 * octets and the four mask octets, runs the calculation and moves focus to Calculate. Any other
 * text is pasted as a plain field would take it. The reports copied to the clipboard are compared
 * with what the core library produces for a default sheet, which makes the window's initial inputs
 * and a fresh TableSheet the same case.
 */
#include "Application.h"
#include "WindowFixture.h"
#include "calc/report.h"
#include "calc/run.h"

#include <QClipboard>
#include <QContextMenuEvent>
#include <QDropEvent>
#include <QMenu>
#include <QMimeData>
#include <QRegularExpression>

namespace {

// What the core reports for a sheet of the window's initial inputs, calculated
// or not: the window's report must be the very same text. What that text
// says is the core's business, and its tests hold it.
QString CoreReport(bool calculated)
{
    // A default-constructed sheet stands for the window's untouched inputs.
    calc::TableSheet sheet;
    if (calculated) calc::RunCalculation(sheet);
    return QString::fromStdString(calc::ResultReport(sheet));
}

QString Inputs(const Window &w)
{
    QStringList octets;
    for (int n : {1, 2, 3, 4}) octets << w.edit(n)->text();
    QStringList mask;
    for (int n : {9, 10, 11, 12}) mask << w.edit(n)->text();
    return octets.join(u'.') + u' ' + mask.join(u'.');
}

QString Network(const Window &w)
{
    // The network octets are read from Edit25 down to Edit22, which hold the first through fourth
    // octets.
    return QStringList{w.edit(25)->text(), w.edit(24)->text(), w.edit(23)->text(), w.edit(22)->text()}.join(u'.');
}

QMenu *OpenContextMenu(QWidget *widget, QPoint where)
{
    // A synthetic mouse context-menu event. The result is whatever popup is active afterwards, or
    // null if none opened.
    QContextMenuEvent open(QContextMenuEvent::Mouse, where, widget->mapToGlobal(where));
    QApplication::sendEvent(widget, &open);
    return qobject_cast<QMenu *>(QApplication::activePopupWidget());
}

} // namespace

// A whole address pasted into any input field fills the inputs and is
// calculated; the results go out as a plain-text report.
class AddressesTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { ConfigureApplication(); }

    void pastedAddress_data()
    {
        QTest::addColumn<int>("into");
        QTest::addColumn<QString>("pasted");
        QTest::addColumn<QString>("inputs"); // address and mask, as the fields then hold them
        QTest::addColumn<QString>("hosts");
        QTest::addColumn<QString>("network");

        const QString wide = QStringLiteral("10.42.8.0 255.255.252.0");
        // When only an address or only a mask is pasted, the other half keeps what the fields held
        // before, which is why the mask rows show 192.168.0.1.
        QTest::newRow("address into the address row") << 1 << "10.42.8.1" << "10.42.8.1 255.255.255.0" << "254"
                                                      << "10.42.8.0";
        QTest::newRow("address into the mask row") << 10 << "255.255.252.0" << "192.168.0.1 255.255.252.0"
                                                   << "1022" << "192.168.0.0";
        QTest::newRow("address into the address row's last field") << 4 << "10.42.8.1" << "10.42.8.1 255.255.255.0"
                                                                  << "254" << "10.42.8.0";
        QTest::newRow("address into the mask row's first field") << 9 << "255.255.252.0" << "192.168.0.1 255.255.252.0"
                                                                << "1022" << "192.168.0.0";
        QTest::newRow("prefix into the address row") << 2 << "10.42.8.0/22" << wide << "1022" << "10.42.8.0";
        QTest::newRow("prefix into the mask row") << 12 << "10.42.8.0/22" << wide << "1022" << "10.42.8.0";
        QTest::newRow("mask after a slash") << 3 << "10.42.8.0/255.255.252.0" << wide << "1022" << "10.42.8.0";
        QTest::newRow("mask after blanks, into the mask row") << 9 << "10.42.8.0   255.255.252.0" << wide << "1022"
                                                              << "10.42.8.0";
        QTest::newRow("length with a leading zero") << 4 << "10.42.8.0/022" << wide << "1022" << "10.42.8.0";
        QTest::newRow("wildcard") << 4 << "10.42.8.0 0.0.3.255" << wide << "1022" << "10.42.8.0";
        QTest::newRow("full-width") << 1 << QStringLiteral("１０．４２．８．０／２２") << wide << "1022" << "10.42.8.0";
        QTest::newRow("line breaks around") << 1 << "\n10.42.8.0/22\r\n" << wide << "1022" << "10.42.8.0";
        // /0 leaves 32 host bits: 2^32 − 2 = 4294967294, and the network is 0.0.0.0.
        QTest::newRow("prefix 0") << 1 << "10.42.8.7/0" << "10.42.8.7 0.0.0.0" << "4294967294" << "0.0.0.0";
    }

    void pastedAddress()
    {
        QFETCH(int, into);
        QFETCH(QString, pasted);
        QFETCH(QString, inputs);
        QFETCH(QString, hosts);
        QFETCH(QString, network);
        Window w;
        // The paste goes to the focused field, so `into` selects the field that receives it.
        w.edit(into)->setFocus(Qt::TabFocusReason);
        QApplication::clipboard()->setText(pasted);
        w.press(Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(Inputs(w), inputs);
        QCOMPARE(w.edit(21)->text(), hosts);
        QCOMPARE(Network(w), network);
        // An accepted address always ends with the focus on Calculate (Button1).
        QCOMPARE(w.focus(), w.button(1));
    }

    // Anything else is pasted as it always was, unchanged and uncalculated.
    void refusedTextIsPastedAsBefore_data()
    {
        QTest::addColumn<QString>("pasted");
        QTest::addColumn<bool>("movesOn");
        QTest::newRow("letters") << "25a" << true;
        QTest::newRow("three octets") << "1.2.3" << true;
        QTest::newRow("prefix 33") << "1.2.3.4/33" << true;
        QTest::newRow("octet 256") << "1.2.3.256" << true;
        // A leading zero would read as octal elsewhere: the field takes the text as typed.
        QTest::newRow("leading zeros") << "010.042.008.000/22" << true;
        // Unlike the other refused texts, a single number leaves the focus in Edit1.
        QTest::newRow("a single number") << "7" << false;
    }

    void refusedTextIsPastedAsBefore()
    {
        QFETCH(QString, pasted);
        QFETCH(bool, movesOn);
        Window w;
        CheckPastedAsItIs(w, pasted, movesOn);
        // A failed QCOMPARE returns only from the helper, so the test has to stop here itself.
        if (QTest::currentTestFailed()) return;
        // An empty host count shows that the refused text was not calculated.
        QVERIFY(w.edit(21)->text().isEmpty());
    }

    void droppedAddressTakesTheSamePath()
    {
        Window w;
        QMimeData data;
        data.setText(QStringLiteral("10.42.8.0/22\n"));
        // The drag-enter comes before the drop, in the order a real drag delivers them.
        QDragEnterEvent enter(QPoint(5, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(w.edit(11), &enter);
        QDropEvent drop(QPointF(5, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(w.edit(11), &drop);
        QCOMPARE(Inputs(w), QStringLiteral("10.42.8.0 255.255.252.0"));
        QCOMPARE(w.edit(21)->text(), QStringLiteral("1022"));
        QCOMPARE(w.focus(), w.button(1));
    }

    void copyKeyPutsTheReportOnTheClipboard_data()
    {
        QTest::addColumn<QString>("focusOn");
        QTest::newRow("from an input field") << "Edit3";
        QTest::newRow("from an output field") << "Edit21";
        QTest::newRow("from Calculate") << "Button1";
    }

    void copyKeyPutsTheReportOnTheClipboard()
    {
        QFETCH(QString, focusOn);
        Window w;
        // Calculates first so the report covers results. The clipboard is cleared so that stale
        // text cannot satisfy the comparison.
        w.button(1)->click();
        QApplication::clipboard()->clear();
        w.form->findChild<QWidget *>(focusOn)->setFocus(Qt::MouseFocusReason);
        w.press(Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier);
        QCOMPARE(QApplication::clipboard()->text(), CoreReport(true));
        // Edit3 still holding "0" shows the key combination neither typed nor pasted into it.
        QCOMPARE(w.edit(3)->text(), QStringLiteral("0")); // nothing typed or pasted
    }

    void reportSaysWhenNoResultIsShown()
    {
        Window w;
        w.press(Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier);
        const QString report = QApplication::clipboard()->text();
        QVERIFY(report.startsWith(QStringLiteral("IPアドレス")));
        // 254 appears only among calculated results, so its absence shows nothing was calculated.
        QVERIFY2(!report.contains(QStringLiteral("254")), qPrintable(report));
        // The window's ten lines, nothing that follows from results not
        // shown, and one line more, saying so.
        QCOMPARE(report.count(u'\n'), 10 + 1);
        QCOMPARE(report, CoreReport(false));
    }

    // The window's count and the usable one side by side, where they part.
    void copiedReportGivesBothHostCounts()
    {
        Window w;
        // /31 has one host bit: the window's count is 2^1 − 2 = 0, while the RFC 3021 usable count
        // is 2.
        QApplication::clipboard()->setText(QStringLiteral("10.0.0.0/31"));
        w.press(Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(w.edit(21)->text(), QStringLiteral("0"));
        w.press(Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier);
        const QString report = QApplication::clipboard()->text();
        const QRegularExpression counts(QStringLiteral("\nホスト数 +0\n使用可能なホスト数 \\(RFC 3021\\) +2\n"));
        QVERIFY2(counts.match(report).hasMatch(), qPrintable(report));
        QVERIFY2(report.contains(QStringLiteral("10.0.0.0 - 10.0.0.1 (ポイントツーポイント、RFC 3021)\n")), qPrintable(report));
    }

    // 結果をコピー heads the output fields' menu, above the field's own
    // entries, with a letter of its own, and the background's menu.
    void menuEntryCopiesTheReport_data()
    {
        QTest::addColumn<QString>("on");
        QTest::addColumn<QPoint>("at");
        QTest::newRow("host count field") << "Edit21" << QPoint(5, 5);
        QTest::newRow("network field") << "Edit22" << QPoint(5, 5);
        // The point is relative to the target. For Form1 it must fall on no child, so the menu is
        // the background's own.
        QTest::newRow("background") << "Form1" << QPoint(130, 395); // between the buttons' row and the next heading
    }

    void menuEntryCopiesTheReport()
    {
        QFETCH(QString, on);
        QFETCH(QPoint, at);
        Window w;
        w.button(1)->click();
        QApplication::clipboard()->clear();
        QWidget *target = on == u"Form1" ? w.form.get() : w.form->findChild<QWidget *>(on);
        // childAt must hit the target field itself, or nothing at all for the background.
        QCOMPARE(w.form->childAt(at + target->mapTo(w.form.get(), QPoint())), on == u"Form1" ? nullptr : target);
        QMenu *menu = OpenContextMenu(target, at);
        QVERIFY(menu);
        const auto actions = menu->actions();
        QVERIFY(actions.first()->text().startsWith(QStringLiteral("結果をコピー")));
        QStringList letters;
        for (const QAction *action : actions) {
            // Takes each entry's mnemonic, the character after '&', upper-cased so that 'r' and
            // 'R' count as one letter.
            const auto mnemonic = QRegularExpression(QStringLiteral("&(\\w)")).match(action->text());
            if (mnemonic.hasMatch()) letters << mnemonic.captured(1).toUpper();
        }
        // A duplicated letter makes the set smaller than the list.
        QCOMPARE(letters.size(), QSet<QString>(letters.cbegin(), letters.cend()).size());
        // The menu is closed by hand after triggering, because triggering the action does not
        // close the popup.
        actions.first()->trigger();
        menu->close();
        QCOMPARE(QApplication::clipboard()->text(), CoreReport(true));
    }
};

QTEST_MAIN(AddressesTest)
#include "addresses_test.moc"
