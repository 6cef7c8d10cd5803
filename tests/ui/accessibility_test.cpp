/*
 * Checks the window's accessibility through Qt's accessibility interfaces: the Japanese names that
 * fields and buttons speak, a name for every edit field Edit1 to Edit37, output fields reported as
 * read-only editable text, and the error box reported as an alert. Each test builds its own fresh
 * Window, so no state carries over between them.
 */
#include "Application.h"
#include "WindowFixture.h"

#include <QAccessible>

namespace {

QString AccessibleName(QObject *object)
{
    QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(object);
    // Gives an empty string when no interface is found, so a missing widget fails the comparison
    // instead of being dereferenced.
    return accessible ? accessible->text(QAccessible::Name) : QString();
}

} // namespace

class AccessibilityTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { ConfigureApplication(); }

    void fieldsAndButtonsHaveSpokenNames_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("spoken");
        // The object name serves both as the row's data tag and as the name the test looks up.
        const auto row = [](const char *name, const char *spoken) {
            QTest::newRow(name) << QString::fromLatin1(name) << QString::fromUtf8(spoken);
        };
        row("Edit1", "IPアドレス 第1オクテット");
        row("Edit4", "IPアドレス 第4オクテット");
        row("Edit8", "IPアドレス(2進数) 第4オクテット");
        row("Edit9", "サブネットマスク(10進数) 第1オクテット");
        row("Edit16", "サブネットマスク(2進数) 第4オクテット");
        row("Edit17", "IPアドレス AND サブネットマスク(2進数) 第1オクテット");
        row("Edit21", "ホスト数");
        row("Edit25", "ネットワークアドレス 第1オクテット");
        row("Edit22", "ネットワークアドレス 第4オクテット");
        row("Edit27", "NOT サブネットマスク(2進数) 第2オクテット");
        row("Edit33", "IPアドレス OR (NOT(サブネットマスク))(2進数) 第4オクテット");
        row("Edit36", "ブロードキャストアドレス 第3オクテット");
        row("Button1", "計算(R)");
        row("Button2", "終了(E)");
    }

    void fieldsAndButtonsHaveSpokenNames()
    {
        QFETCH(QString, name);
        QFETCH(QString, spoken);
        Window w;
        QCOMPARE(AccessibleName(w.form->findChild<QWidget *>(name)), spoken);
    }

    void everyEditFieldIsNamed()
    {
        Window w;
        for (int n = 1; n <= 37; ++n) QVERIFY2(!AccessibleName(w.edit(n)).isEmpty(), qPrintable(w.edit(n)->objectName()));
    }

    void outputFieldsReadAsReadOnlyText()
    {
        Window w;
        QAccessibleInterface *output = QAccessible::queryAccessibleInterface(w.edit(5));
        // Edit5 stands for the output fields, and Edit1 for the input fields in the last check.
        QCOMPARE(output->role(), QAccessible::EditableText);
        QVERIFY(output->state().readOnly);
        QVERIFY(!QAccessible::queryAccessibleInterface(w.edit(1))->state().readOnly);
    }

    // Screen readers announce an alert message as soon as it is shown.
    void errorBoxIsAnnouncedAsAnAlert()
    {
        Window w;
        // An empty first octet makes Calculate fail with the "not an integer" error for ''.
        w.edit(1)->clear();

        QAccessible::Role role = QAccessible::NoRole;
        QString spoken;
        // The box must be armed before the click: the click only returns once the modal box has
        // closed, and the zero-delay timer fires inside the box's own event loop.
        Window::dismissNextBox([&](QMessageBox &box) {
            QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(&box);
            role = accessible->role();
            // Value and Description are joined because the message text may be exposed under
            // either one.
            spoken = accessible->text(QAccessible::Value) + accessible->text(QAccessible::Description);
        });
        w.button(1)->click();

        QCOMPARE(role, QAccessible::AlertMessage);
        QVERIFY2(spoken.contains(QStringLiteral("'' は整数ではありません.")), qPrintable(spoken));
    }
};

QTEST_MAIN(AccessibilityTest)
#include "accessibility_test.moc"
