#include "Application.h"
#include "WindowFixture.h"

// A command acts while its key press is being handled: nothing waits for a
// button's press animation before the results or the close happen.
class CommandsTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { ConfigureApplication(); }

    void commandActsOnTheKeyPress_data()
    {
        QTest::addColumn<QString>("focusOn");
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<bool>("exits"); // else it calculates

        const int alt = Qt::AltModifier, shift = Qt::ShiftModifier, none = Qt::NoModifier;
        QTest::newRow("Alt+R in Edit1") << "Edit1" << int(Qt::Key_R) << alt << false;
        QTest::newRow("Alt+Shift+R in Edit12") << "Edit12" << int(Qt::Key_R) << (alt | shift) << false;
        QTest::newRow("Alt+R on Button2") << "Button2" << int(Qt::Key_R) << alt << false;
        QTest::newRow("Enter on Button1") << "Button1" << int(Qt::Key_Return) << none << false;
        QTest::newRow("r on Button1") << "Button1" << int(Qt::Key_R) << none << false;
        QTest::newRow("R on Button2") << "Button2" << int(Qt::Key_R) << shift << false;
        QTest::newRow("Alt+E in Edit3") << "Edit3" << int(Qt::Key_E) << alt << true;
        QTest::newRow("Alt+Shift+E on Button1") << "Button1" << int(Qt::Key_E) << (alt | shift) << true;
        QTest::newRow("Enter on Button2") << "Button2" << int(Qt::Key_Return) << none << true;
        QTest::newRow("e on Button1") << "Button1" << int(Qt::Key_E) << none << true;
        QTest::newRow("E on Button2") << "Button2" << int(Qt::Key_E) << shift << true;
    }

    void commandActsOnTheKeyPress()
    {
        QFETCH(QString, focusOn);
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(bool, exits);

        Window w;
        w.form->findChild<QWidget *>(focusOn)->setFocus(Qt::TabFocusReason);
        QTest::sendKeyEvent(QTest::Press, w.focus(), Qt::Key(key), QString(), Qt::KeyboardModifiers(modifiers));
        // No event has been processed since the press: what shows now is what
        // the press itself did.
        if (exits) {
            QVERIFY(!w.form->isVisible());
        } else {
            QCOMPARE(w.edit(21)->text(), QStringLiteral("254"));
            QVERIFY(w.form->isVisible());
        }
    }
};

QTEST_MAIN(CommandsTest)
#include "commands_test.moc"
