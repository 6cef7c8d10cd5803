/*
 * Qt Test suite for the main window built by the Window fixture. It checks the window's initial
 * state, layout, fonts, colours and focus order, how keys and clicks run the calculate and exit
 * commands, and the error box a failed calculation shows. Each test slot builds its own Window, so
 * no widget state carries over between slots. initTestCase saves the application font before
 * ConfigureApplication runs, and one test compares message boxes and menus against that saved
 * font. The kColumns and kGrid tables give the expected field positions, and IsInput separates the
 * editable fields from the read-only ones.
 */
#include "Application.h"
#include "WindowFixture.h"
#include "tests/support/reference.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QWindow>

namespace {

// Left x of the four field columns, indexed by a cell's position in GridRow::fields. They are 80
// pixels apart, so the 73-pixel-wide fields leave a 7-pixel gap.
const int kColumns[] = {16, 96, 176, 256};

// One row of fields: its top y, shared by every field in the row; the number of the Label that
// heads it; and up to four Edit numbers, left to right. The row at 416 lists 25, 24, 23, 22, so
// the numbers need not rise across a row.
struct GridRow {
    int top;
    int label;
    int fields[4]; // 0 where the cell holds no field
};

// Field rows of the window, each with its heading label 16 pixels above it.
const GridRow kGrid[] = {
    {32, 1, {1, 2, 3, 4}},     {80, 3, {5, 6, 7, 8}},     {128, 2, {9, 10, 11, 12}},
    {176, 6, {13, 14, 15, 16}}, {224, 9, {26, 27, 28, 29}}, {272, 4, {17, 18, 19, 20}},
    {320, 10, {30, 31, 32, 33}}, {368, 7, {21, 0, 0, 0}},   {416, 11, {25, 24, 23, 22}},
    {464, 12, {34, 35, 36, 37}},
};

// Object name and expected starting text of each editable field. Edit1–4 sit under the IP address
// heading and Edit9–12 under the subnet mask heading.
const char *const kInitialInputs[][2] = {
    {"Edit1", "192"}, {"Edit2", "168"}, {"Edit3", "0"}, {"Edit4", "1"},
    {"Edit9", "255"}, {"Edit10", "255"}, {"Edit11", "255"}, {"Edit12", "0"},
};

// True for the editable fields, Edit1–4 and Edit9–12. For example, 5 and 13 give false and 12
// gives true. Numbers below 1 also give true, so callers pass 1 to 37.
bool IsInput(int number)
{
    return number <= 4 || (number >= 9 && number <= 12);
}

} // namespace

class WindowTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        // Saved before ConfigureApplication runs, so errorBoxAndMenusKeepTheDesktopsFont can
        // compare against the font in effect before configuration.
        desktopFont = QApplication::font();
        ConfigureApplication();
    }

    void initialState()
    {
        Window w;
        QCOMPARE(w.form->objectName(), QStringLiteral("Form1"));
        QCOMPARE(w.form->windowTitle(), QStringLiteral("ヨナミル"));
        QCOMPARE(w.form->size(), QSize(358, 519));
        // Equal minimum and maximum sizes make the window non-resizable, which goes with the
        // missing maximize button below.
        QCOMPARE(w.form->minimumSize(), w.form->maximumSize());
        const auto flags = w.form->windowFlags();
        QVERIFY(flags & Qt::WindowMinimizeButtonHint);
        QVERIFY(flags & Qt::WindowCloseButtonHint);
        QVERIFY(!(flags & Qt::WindowMaximizeButtonHint));
        QVERIFY(!QApplication::windowIcon().isNull());

        // Focus starts in Edit1 with its whole text selected, so typing replaces the first octet.
        QCOMPARE(w.focus(), w.edit(1));
        QCOMPARE(w.edit(1)->selectedText(), QStringLiteral("192"));
        for (const auto &[name, text] : kInitialInputs) QCOMPARE(w.child(name)->text(), QString::fromUtf8(text));
        // Every field not listed in kInitialInputs, among all 37, must start empty and read-only.
        for (int n = 1; n <= 37; ++n) {
            if (!IsInput(n)) {
                QVERIFY(w.edit(n)->text().isEmpty());
                QVERIFY(w.edit(n)->isReadOnly());
            }
        }
    }

    void fontIsTwelvePixelProportionalGothic()
    {
        // Skips rather than fails, because the family check below can only pass where this face is
        // installed.
        if (!QFontDatabase::families().contains(QStringLiteral("IPAPGothic")))
            QSKIP("IPAPGothic, the face the labels are sized for, is missing (scripts/install-deps.sh run)");
        Window w;
        // Checks the form and one control of each kind: line edit, label and button.
        for (QWidget *widget : {static_cast<QWidget *>(w.form.get()), static_cast<QWidget *>(w.edit(1)),
                                static_cast<QWidget *>(w.child<QLabel>("Label5")),
                                static_cast<QWidget *>(w.button(1))}) {
            const QFontInfo info(widget->font());
            QCOMPARE(info.pixelSize(), 12);
            QCOMPARE(info.family(), QStringLiteral("IPAPGothic"));
        }
        // A line edit's first layout is in the application's font: the same
        // face and size, so that no other font is loaded at start-up.
        QCOMPARE(QFont(), w.form->font());
    }

    void errorBoxAndMenusKeepTheDesktopsFont()
    {
        Window w;
        // These are created without the window as parent, so any font they get comes from the
        // application, not from the form.
        QMessageBox box;
        box.ensurePolished();
        QCOMPARE(box.font(), desktopFont);
        QMenu menu;
        menu.ensurePolished();
        QCOMPARE(menu.font(), desktopFont);
    }

    void colours()
    {
        Window w;
        const auto colourOf = [&](const char *label) {
            return w.child<QLabel>(label)->palette().color(QPalette::WindowText);
        };
        // Label3 heads the binary IP row, and Label7 heads the host count.
        QCOMPARE(colourOf("Label3"), QColor(128, 0, 0));
        // The note keeps its red, darkened only as far as it needs to read.
        QCOMPARE(colourOf("Label5").hue(), 0);
        QCOMPARE(colourOf("Label5").saturation(), 255);
        QCOMPARE(colourOf("Label7"), QColor(128, 0, 128));
        // Label1 follows the palette's link colour rather than a fixed value, so it changes with
        // the desktop theme.
        QCOMPARE(colourOf("Label1"), QApplication::palette().color(QPalette::Link));
        QCOMPARE(w.edit(1)->palette().color(QPalette::Text), QApplication::palette().color(QPalette::Text));
        // Output fields such as Edit5 get the Midlight background, while input fields such as
        // Edit1 keep the normal Base.
        QCOMPARE(w.edit(5)->palette().color(QPalette::Base), QApplication::palette().color(QPalette::Midlight));
        QCOMPARE(w.edit(1)->palette().color(QPalette::Base), QApplication::palette().color(QPalette::Base));
    }

    void fieldGeometryAndTabStops()
    {
        Window w;
        int fields = 0;
        // Walks every non-zero cell of kGrid, checking its place and how it takes focus. The count
        // must reach 37, which shows that each Edit appears in the table once.
        for (const GridRow &row : kGrid) {
            for (int column = 0; column < 4; ++column) {
                const int number = row.fields[column];
                if (!number) continue;
                ++fields;
                QLineEdit *edit = w.edit(number);
                QVERIFY2(edit, qPrintable(QStringLiteral("Edit%1").arg(number)));
                QCOMPARE(edit->geometry(), QRect(kColumns[column], row.top, 73, 20));
                // Outputs take ClickFocus, so Tab skips them but a click still focuses them.
                QCOMPARE(edit->focusPolicy(), IsInput(number) ? Qt::StrongFocus : Qt::ClickFocus);
            }
        }
        QCOMPARE(fields, 37);
        QCOMPARE(w.button(1)->geometry(), QRect(176, 368, 73, 20));
        QCOMPARE(w.button(2)->geometry(), QRect(256, 368, 75, 20));
        QCOMPARE(w.button(1)->text(), QStringLiteral("計算(&R)"));
        QCOMPARE(w.button(2)->text(), QStringLiteral("終了(&E)"));
        for (int n : {1, 2}) {
            QVERIFY(w.button(n)->focusPolicy() & Qt::TabFocus);
            // Neither button may be the default one, so Enter in a line edit presses nothing, as
            // the "Enter in Edit1" row of commands_data requires.
            QVERIFY(!w.button(n)->autoDefault());
            QVERIFY(!w.button(n)->isDefault());
        }
    }

    void labels_data()
    {
        // The row tag doubles as the label's object name, and labels() looks the label up with
        // currentDataTag. No Label8 row exists.
        QTest::addColumn<QString>("text");
        QTest::addColumn<QPoint>("place");
        QTest::newRow("Label1") << QStringLiteral("IPアドレス") << QPoint(16, 16);
        QTest::newRow("Label2") << QStringLiteral("サブネットマスク(10進数)") << QPoint(16, 112);
        QTest::newRow("Label3") << QStringLiteral("IPアドレス(2進数)") << QPoint(16, 64);
        QTest::newRow("Label4") << QStringLiteral("IPアドレス AND サブネットマスク(2進数)") << QPoint(16, 256);
        QTest::newRow("Label5") << QStringLiteral("※255を超える値は255として扱います。") << QPoint(128, 496);
        QTest::newRow("Label6") << QStringLiteral("サブネットマスク(2進数)") << QPoint(16, 160);
        QTest::newRow("Label7") << QStringLiteral("ホスト数") << QPoint(16, 352);
        QTest::newRow("Label9") << QStringLiteral("NOT サブネットマスク(2進数)") << QPoint(16, 208);
        QTest::newRow("Label10") << QStringLiteral("IPアドレス OR (NOT(サブネットマスク))(2進数)") << QPoint(16, 304);
        QTest::newRow("Label11") << QStringLiteral("ネットワークアドレス") << QPoint(16, 400);
        QTest::newRow("Label12") << QStringLiteral("ブロードキャストアドレス") << QPoint(16, 448);
    }

    void labels()
    {
        QFETCH(QString, text);
        QFETCH(QPoint, place);
        Window w;
        auto *label = w.child<QLabel>(QTest::currentDataTag());
        QVERIFY(label);
        QCOMPARE(label->text(), text);
        QCOMPARE(label->pos(), place);
        QCOMPARE(label->focusPolicy(), Qt::NoFocus);
        // Sized to its text, which therefore shows whole.
        QVERIFY(label->width() >= label->fontMetrics().horizontalAdvance(text));
        // The label's right edge must stay inside the 358-pixel-wide form.
        QVERIFY(label->geometry().right() < 358);
    }

    void controlsDoNotOverlap()
    {
        Window w;
        const auto children = w.form->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly);
        // 50 direct children: 37 fields, 2 buttons and 11 labels. Every pair, 1225 of them, is
        // then checked for overlap.
        QCOMPARE(children.size(), 50);
        for (qsizetype i = 0; i < children.size(); ++i)
            for (qsizetype j = i + 1; j < children.size(); ++j)
                QVERIFY2(!children[i]->geometry().intersects(children[j]->geometry()),
                         qPrintable(children[i]->objectName() + " / " + children[j]->objectName()));
    }

    void tabCycle()
    {
        Window w;
        // The list ends with Edit1 again, so the forward pass also checks that Tab wraps from
        // Button2 back to Edit1.
        const QList<QWidget *> cycle{w.edit(1), w.edit(2), w.edit(3), w.edit(4), w.edit(9), w.edit(10),
                                     w.edit(11), w.edit(12), w.button(1), w.button(2), w.edit(1)};
        // Starts at index 1 because focus begins on cycle[0]. A field reached by Tab must have its
        // whole text selected.
        for (qsizetype i = 1; i < cycle.size(); ++i) {
            w.press(Qt::Key_Tab);
            QCOMPARE(w.focus(), cycle[i]);
            if (auto *edit = qobject_cast<QLineEdit *>(cycle[i])) QCOMPARE(edit->selectedText(), edit->text());
        }
        // After the forward pass focus is on the last entry, Edit1, so Backtab walks from index
        // size-2 (Button2) down to 0.
        for (qsizetype i = cycle.size() - 2; i >= 0; --i) {
            w.press(Qt::Key_Backtab, Qt::ShiftModifier);
            QCOMPARE(w.focus(), cycle[i]);
        }
    }

    void outputFieldTakesClickFocusAndTabsOnInOrder()
    {
        Window w;
        // Calculates first so that Edit5 holds a value to check: 11000000, 192 in binary.
        w.button(1)->click();
        QTest::mouseClick(w.edit(5), Qt::LeftButton, {}, QPoint(5, 10));
        QCOMPARE(w.focus(), w.edit(5));
        QVERIFY(!w.edit(5)->hasSelectedText());
        // Typing and Backspace in the read-only output must leave its text as it was.
        w.type(QStringLiteral("1"));
        w.press(Qt::Key_Backspace);
        QCOMPARE(w.edit(5)->text(), QStringLiteral("11000000"));
        // Tab from Edit5 goes to Button2. From Edit13, Tab goes to Button1 and Backtab to Edit12.
        w.press(Qt::Key_Tab);
        QCOMPARE(w.focus(), w.button(2));

        QTest::mouseClick(w.edit(13), Qt::LeftButton);
        w.press(Qt::Key_Tab);
        QCOMPARE(w.focus(), w.button(1));
        QTest::mouseClick(w.edit(13), Qt::LeftButton);
        w.press(Qt::Key_Backtab, Qt::ShiftModifier);
        QCOMPARE(w.focus(), w.edit(12));
    }

    void mouseClickPlacesCaret()
    {
        Window w;
        // A click at x 60 places the caret and selects nothing, unlike entering the field with
        // Tab.
        QTest::mouseClick(w.edit(9), Qt::LeftButton, {}, QPoint(60, 10));
        QCOMPARE(w.focus(), w.edit(9));
        QVERIFY(!w.edit(9)->hasSelectedText());
    }

    void calculateOnInitialInputs()
    {
        Window w;
        w.button(1)->click();
        // InitialOutputs lists the expected text of each output field for the starting inputs.
        // Calling click() directly leaves focus where it was, on Edit1.
        for (const auto &known : testsupport::InitialOutputs())
            QCOMPARE(w.child(known.edit)->text(), QString::fromUtf8(known.text));
        QCOMPARE(w.focus(), w.edit(1));
    }

    // Each way of giving each command, from where it applies. A command acts
    // while its key press is being handled: nothing waits for a button's
    // press animation before the results or the close happen.
    void commands_data()
    {
        // Columns: the object name of the widget to focus, the key code and modifiers as ints, and
        // the expected command.
        QTest::addColumn<QString>("focusOn");
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<QString>("command"); // "calculate", "exit" or "none"

        // Shift or Alt with R or E, and a bare R or E, run the command when focus is on a button.
        // In a line edit, a bare letter runs nothing.
        const int alt = Qt::AltModifier, shift = Qt::ShiftModifier, none = Qt::NoModifier;
        QTest::newRow("Alt+R in Edit1") << "Edit1" << int(Qt::Key_R) << alt << "calculate";
        QTest::newRow("Alt+Shift+R in Edit12") << "Edit12" << int(Qt::Key_R) << (alt | shift) << "calculate";
        QTest::newRow("Alt+R on Button2") << "Button2" << int(Qt::Key_R) << alt << "calculate";
        QTest::newRow("Enter on Button1") << "Button1" << int(Qt::Key_Return) << none << "calculate";
        QTest::newRow("keypad Enter on Button1") << "Button1" << int(Qt::Key_Enter) << int(Qt::KeypadModifier)
                                                 << "calculate";
        QTest::newRow("r on Button1") << "Button1" << int(Qt::Key_R) << none << "calculate";
        QTest::newRow("R on Button2") << "Button2" << int(Qt::Key_R) << shift << "calculate";
        QTest::newRow("Alt+E in Edit3") << "Edit3" << int(Qt::Key_E) << alt << "exit";
        QTest::newRow("Alt+Shift+E on Button1") << "Button1" << int(Qt::Key_E) << (alt | shift) << "exit";
        QTest::newRow("Enter on Button2") << "Button2" << int(Qt::Key_Return) << none << "exit";
        QTest::newRow("e on Button1") << "Button1" << int(Qt::Key_E) << none << "exit";
        QTest::newRow("E on Button2") << "Button2" << int(Qt::Key_E) << shift << "exit";
        QTest::newRow("Alt+F4") << "Edit1" << int(Qt::Key_F4) << alt << "none"; // the window manager's key
        QTest::newRow("Shift+Enter on Button1") << "Button1" << int(Qt::Key_Return) << shift << "none";
        QTest::newRow("Ctrl+Enter on Button1") << "Button1" << int(Qt::Key_Return) << int(Qt::ControlModifier)
                                               << "none";
        QTest::newRow("Ctrl+R on Button1") << "Button1" << int(Qt::Key_R) << int(Qt::ControlModifier) << "none";
        QTest::newRow("Enter in Edit1") << "Edit1" << int(Qt::Key_Return) << none << "none";
        QTest::newRow("Escape in Edit9") << "Edit9" << int(Qt::Key_Escape) << none << "none";
        QTest::newRow("r in Edit1") << "Edit1" << int(Qt::Key_R) << none << "none";
        QTest::newRow("e in Edit4") << "Edit4" << int(Qt::Key_E) << none << "none";
        QTest::newRow("Escape on Button1") << "Button1" << int(Qt::Key_Escape) << none << "none";
    }

    void commands()
    {
        QFETCH(QString, focusOn);
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(QString, command);

        Window w;
        auto *target = w.form->findChild<QWidget *>(focusOn);
        target->setFocus(Qt::TabFocusReason);
        const QString before = w.edit(1)->text();
        if (command != QLatin1String("none")) {
            // Sends the press alone, with no release and no event processing, so the check below
            // sees only what the press did while it was handled.
            QTest::sendKeyEvent(QTest::Press, w.focus(), Qt::Key(key), QString(), Qt::KeyboardModifiers(modifiers));
            // No event has been processed since the press: what shows now is
            // what the press itself did.
            if (command == QLatin1String("exit")) {
                QVERIFY(!w.form->isVisible());
            } else {
                QCOMPARE(w.edit(21)->text(), QStringLiteral("254"));
                QVERIFY(w.form->isVisible());
            }
        } else {
            // Unlike sendKeyEvent above, press is given a key and modifiers only, so the whole key
            // stroke is left to the fixture.
            w.press(Qt::Key(key), Qt::KeyboardModifiers(modifiers));
            // An accelerator's click is animated: the button is down at once
            // and clicks a moment later. Nothing pressed means nothing to come.
            QCoreApplication::processEvents();
            QVERIFY(!w.button(1)->isDown());
            QVERIFY(!w.button(2)->isDown());
            QVERIFY(w.edit(21)->text().isEmpty());
            QVERIFY(w.form->isVisible());
            QCOMPARE(w.edit(1)->text(), before);
        }
    }

    void clicks()
    {
        Window w;
        QTest::mouseClick(w.button(1), Qt::LeftButton);
        // Edit37, the last broadcast field, gets 255 for the starting inputs.
        QCOMPARE(w.edit(37)->text(), QStringLiteral("255"));
        QTest::mouseClick(w.button(2), Qt::LeftButton);
        QVERIFY(!w.form->isVisible());
    }

    // Exit, and closing the window by its close box, end the event loop with 0.
    void exitEndsTheEventLoop_data()
    {
        QTest::addColumn<bool>("byCloseBox");
        QTest::newRow("Exit") << false;
        QTest::newRow("close box") << true;
    }

    void exitEndsTheEventLoop()
    {
        QFETCH(bool, byCloseBox);
        Window w;
        // Runs only once exec below starts the event loop, so the loop is already running when the
        // window closes.
        QTimer::singleShot(0, w.form.get(), [&w, byCloseBox] {
            if (byCloseBox)
                w.form->windowHandle()->close(); // what the window manager asks for
            else
                w.button(2)->click();
        });
        // Makes exec return 1 after five seconds, so a window that never ends the loop fails the
        // comparison instead of hanging the run.
        QTimer::singleShot(5000, qApp, [] { QCoreApplication::exit(1); }); // in case it never ends
        QCOMPARE(QApplication::exec(), 0);
        QVERIFY(!w.form->isVisible());
    }

    void failingCalculateShowsTheErrorBoxEachTime()
    {
        Window w;
        // An empty third octet makes calculating fail; the error text quotes the empty input as
        // ''.
        w.edit(3)->clear();
        w.edit(9)->setFocus(Qt::TabFocusReason);
        // Two attempts check that the box appears again after the first one is dismissed, and that
        // focus returns to Edit9 each time.
        for (int attempt = 0; attempt < 2; ++attempt) {
            BoxSeen box;
            // Called before the key press, since the box's title, text, icon, buttons and modality
            // are read from box only after it.
            Window::dismissNextBox(box);
            w.press(Qt::Key_R, Qt::AltModifier);
            // QTRY waits while events are processed, until the box has come and gone.
            QTRY_COMPARE(box.title, QStringLiteral("ヨナミル"));
            QCOMPARE(box.text, QStringLiteral("'' は整数ではありません."));
            QCOMPARE(box.icon, QMessageBox::Critical);
            QCOMPARE(box.buttons, 1);
            QVERIFY(box.applicationModal);
            QTRY_COMPARE(w.focus(), w.edit(9));
            QCOMPARE(QApplication::activeWindow(), w.form.get());
        }
        // Edit6, 168 in binary, is filled, but Edit7 is left empty: calculating stops at the field
        // that fails.
        QCOMPARE(w.edit(6)->text(), QStringLiteral("10101000"));
        QVERIFY(w.edit(7)->text().isEmpty());

        // With the octet restored, the same calculation succeeds and gives the host count of 254.
        w.edit(3)->setText(QStringLiteral("0"));
        w.button(1)->click();
        QCOMPARE(w.edit(21)->text(), QStringLiteral("254"));
    }

private:
    // The application font as it was before ConfigureApplication ran in initTestCase.
    QFont desktopFont;
};

QTEST_MAIN(WindowTest)
#include "window_test.moc"
