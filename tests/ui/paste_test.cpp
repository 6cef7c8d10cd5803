#include "Application.h"
#include "WindowFixture.h"

#include <QClipboard>
#include <QContextMenuEvent>
#include <QDropEvent>
#include <QMenu>
#include <QMimeData>

// Pasted and dropped text loses the blanks and line breaks at its ends, and
// what remains goes into the field as it is, whichever way it came.
class PasteTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { ConfigureApplication(); }

    void pastedTextThenCalculate_data()
    {
        QTest::addColumn<QString>("pasted");
        QTest::addColumn<QString>("held");
        QTest::addColumn<QString>("outcome"); // the network's first octet, or the error box's text

        const auto row = [](const char *tag, const QString &pasted, const QString &held, const QString &outcome) {
            QTest::newRow(tag) << pasted << held << outcome;
        };
        const auto error = [](const QString &quote) { return u'\'' + quote + QStringLiteral("' は整数ではありません."); };
        row("line breaks around", QStringLiteral("\n255\n"), QStringLiteral("255"), QStringLiteral("255"));
        row("CR LF after", QStringLiteral("10\r\n"), QStringLiteral("10"), QStringLiteral("10"));
        row("tab before, space after", QStringLiteral("\t7 "), QStringLiteral("7"), QStringLiteral("7"));
        row("only blanks", QStringLiteral(" \t\r\n"), QString(), error(QString()));
        row("tab inside", QStringLiteral("1\t2"), QStringLiteral("1\t2"), error(QStringLiteral("1␉2")));
        row("line break inside", QStringLiteral("\n1\n2\n"), QStringLiteral("1\n2"), error(QStringLiteral("1␊2")));
        row("space inside", QStringLiteral(" 1 2 "), QStringLiteral("1 2"), error(QStringLiteral("1 2")));
        row("no-break space kept", QStringLiteral("\u00A05"), QStringLiteral("\u00A05"), error(QStringLiteral("\u00A05")));
        row("letters", QStringLiteral(" 25a\n"), QStringLiteral("25a"), error(QStringLiteral("25a")));
    }

    void pastedTextThenCalculate()
    {
        QFETCH(QString, pasted);
        QFETCH(QString, held);
        QFETCH(QString, outcome);
        Window w;
        QApplication::clipboard()->setText(pasted);
        w.press(Qt::Key_V, Qt::ControlModifier); // over the selected "192"
        QCOMPARE(w.edit(1)->text(), held);

        BoxSeen box;
        Window::dismissNextBox(box);
        w.button(1)->click();
        if (outcome.endsWith(u'.')) {
            QCOMPARE(box.text, outcome);
            QVERIFY(!box.text.contains(u'\n'));
        } else {
            QCOMPARE(w.edit(25)->text(), outcome);
        }
    }

    void everyPathTrims_data()
    {
        QTest::addColumn<QString>("path");
        for (const char *path : {"Ctrl+V", "Shift+Insert", "context menu", "middle button", "drop"})
            QTest::newRow(path) << QString::fromLatin1(path);
    }

    void everyPathTrims()
    {
        QFETCH(QString, path);
        Window w;
        QLineEdit *edit = w.edit(10);
        edit->setFocus(Qt::TabFocusReason);
        edit->clear();
        const QString pasted = QStringLiteral(" \t42\r\n");
        QApplication::clipboard()->setText(pasted);

        if (path == u"Ctrl+V") {
            w.press(Qt::Key_V, Qt::ControlModifier);
        } else if (path == u"Shift+Insert") {
            w.press(Qt::Key_Insert, Qt::ShiftModifier);
        } else if (path == u"context menu") {
            QContextMenuEvent open(QContextMenuEvent::Mouse, QPoint(5, 5), edit->mapToGlobal(QPoint(5, 5)));
            QApplication::sendEvent(edit, &open);
            auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
            QVERIFY(menu);
            const auto actions = menu->actions();
            const auto paste = std::find_if(actions.cbegin(), actions.cend(), [](QAction *action) {
                return action->text().endsWith(QStringLiteral("\tCtrl+V"));
            });
            QVERIFY(paste != actions.cend());
            (*paste)->trigger();
            menu->close();
        } else if (path == u"middle button") {
            if (!QApplication::clipboard()->supportsSelection()) QSKIP("this platform has no X11 selection");
            QApplication::clipboard()->setText(pasted, QClipboard::Selection);
            QTest::mouseClick(edit, Qt::MiddleButton, {}, QPoint(5, 10));
        } else {
            QMimeData data;
            data.setText(pasted);
            QDragEnterEvent enter(QPoint(5, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(edit, &enter);
            QDropEvent drop(QPointF(5, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(edit, &drop);
            QVERIFY(drop.isAccepted());
        }
        QCOMPARE(edit->text(), QStringLiteral("42"));
        QCOMPARE(w.focus(), edit); // two characters: the focus stays
    }
};

QTEST_MAIN(PasteTest)
#include "paste_test.moc"
