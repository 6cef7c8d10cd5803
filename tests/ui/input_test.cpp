#include "Application.h"
#include "WindowFixture.h"

#include <QClipboard>
#include <QDropEvent>
#include <QMimeData>
#include <QInputMethodEvent>
#include <QInputMethodQueryEvent>
#include <QSignalSpy>

class InputTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { ConfigureApplication(); }

    void typingTwentyFourDigitsFillsAllInputsThenEnterCalculates()
    {
        Window w;
        w.type(QStringLiteral("192168000001255255255000"));
        const char *const expected[][2] = {
            {"Edit1", "192"}, {"Edit2", "168"}, {"Edit3", "000"}, {"Edit4", "001"},
            {"Edit9", "255"}, {"Edit10", "255"}, {"Edit11", "255"}, {"Edit12", "000"},
        };
        for (const auto &[name, text] : expected) QCOMPARE(w.child(name)->text(), QString::fromUtf8(text));
        QCOMPARE(w.focus(), w.button(1));
        w.press(Qt::Key_Return);
        QCOMPARE(w.edit(21)->text(), QStringLiteral("254"));
        QCOMPARE(w.edit(22)->text(), QStringLiteral("0"));
        QCOMPARE(w.edit(37)->text(), QStringLiteral("255"));
    }

    void swallowedCharacters_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("modifiers");
        const int none = Qt::NoModifier;
        QTest::newRow("letter") << int(Qt::Key_A) << "a" << none;
        QTest::newRow("capital") << int(Qt::Key_R) << "R" << int(Qt::ShiftModifier);
        QTest::newRow("minus") << int(Qt::Key_Minus) << "-" << none;
        QTest::newRow("point") << int(Qt::Key_Period) << "." << none;
        QTest::newRow("space") << int(Qt::Key_Space) << " " << none;
        QTest::newRow("plus") << int(Qt::Key_Plus) << "+" << int(Qt::ShiftModifier);
        QTest::newRow("Enter") << int(Qt::Key_Return) << "\r" << none;
        QTest::newRow("Escape") << int(Qt::Key_Escape) << "\x1b" << none;
        QTest::newRow("colon, after the digits") << int(Qt::Key_Colon) << ":" << int(Qt::ShiftModifier);
        QTest::newRow("slash, before the digits") << int(Qt::Key_Slash) << "/" << none;
        QTest::newRow("letter with no key code") << int(Qt::Key_unknown) << "a" << none;
        // A format character, which a field inserts although it is not printable.
        QTest::newRow("zero-width space") << int(Qt::Key_unknown) << "\u200B" << none;
        QTest::newRow("hiragana") << 0x3042 << "あ" << none;
        QTest::newRow("full-width digit") << 0xFF11 << "１" << none;
        QTest::newRow("Arabic-Indic digit") << 0x0661 << "١" << none;
        QTest::newRow("Alt+letter") << int(Qt::Key_Q) << "q" << int(Qt::AltModifier);
    }

    void swallowedCharacters()
    {
        QFETCH(int, key);
        QFETCH(QString, text);
        QFETCH(int, modifiers);
        Window w;
        w.edit(2)->setFocus(Qt::TabFocusReason);
        w.edit(2)->setCursorPosition(1); // caret inside, nothing selected
        QSignalSpy changes(w.edit(2), &QLineEdit::textEdited);
        QTest::sendKeyEvent(QTest::Click, w.focus(), Qt::Key(key), text, Qt::KeyboardModifiers(modifiers));
        QCOMPARE(w.edit(2)->text(), QStringLiteral("168"));
        QCOMPARE(w.focus(), w.edit(2));
        QCOMPARE(changes.size(), 0);
    }

    // Keys that type nothing, and the clipboard and undo shortcuts, still work.
    void editingKeysKeepTheirEffect()
    {
        Window w;
        QLineEdit *edit = w.edit(1);
        w.press(Qt::Key_End);
        QCOMPARE(edit->cursorPosition(), 3);
        w.press(Qt::Key_Left);
        w.press(Qt::Key_Backspace);
        QCOMPARE(edit->text(), QStringLiteral("12"));
        w.press(Qt::Key_Home);
        w.press(Qt::Key_Delete);
        QCOMPARE(edit->text(), QStringLiteral("2"));
        w.press(Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(edit->text(), QStringLiteral("12"));

        w.press(Qt::Key_A, Qt::ControlModifier);
        QCOMPARE(edit->selectedText(), QStringLiteral("12"));
        w.press(Qt::Key_C, Qt::ControlModifier);
        QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("12"));
        w.press(Qt::Key_X, Qt::ControlModifier);
        QCOMPARE(edit->text(), QString());
        w.press(Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(edit->text(), QStringLiteral("12"));
        QCOMPARE(w.focus(), edit);
    }

    void inputMethodEntersNothing()
    {
        Window w;
        QLineEdit *edit = w.edit(1);
        QInputMethodQueryEvent query(Qt::ImEnabled);
        QApplication::sendEvent(edit, &query);
        QCOMPARE(query.value(Qt::ImEnabled).toBool(), false);

        QSignalSpy changes(edit, &QLineEdit::textEdited);
        QInputMethodEvent preedit(QStringLiteral("いち"), {});
        QApplication::sendEvent(edit, &preedit);
        QInputMethodEvent commit;
        commit.setCommitString(QStringLiteral("１２３"));
        QApplication::sendEvent(edit, &commit);
        QCOMPARE(edit->text(), QStringLiteral("192"));
        QCOMPARE(changes.size(), 0);
        QCOMPARE(w.focus(), edit);
    }

    void nothingMovesAtStartOrForProgramTexts()
    {
        Window w;
        QCOMPARE(w.focus(), w.edit(1));
        w.edit(1)->setText(QStringLiteral("1234"));
        w.button(1)->click();
        QCOMPARE(w.focus(), w.edit(1));
    }

    void chain_data()
    {
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("to");
        QTest::newRow("two digits stay") << "Edit1" << "10" << "Edit1";
        QTest::newRow("third digit moves") << "Edit1" << "100" << "Edit2";
        QTest::newRow("Edit3 to Edit4") << "Edit3" << "007" << "Edit4";
        QTest::newRow("Edit4 to Edit9") << "Edit4" << "001" << "Edit9";
        QTest::newRow("Edit11 to Edit12") << "Edit11" << "255" << "Edit12";
        QTest::newRow("Edit12 to Calculate") << "Edit12" << "128" << "Button1";
    }

    void chain()
    {
        QFETCH(QString, from);
        QFETCH(QString, typed);
        QFETCH(QString, to);
        Window w;
        auto *field = w.child(from.toLatin1().constData());
        field->setFocus(Qt::TabFocusReason);
        w.type(typed);
        QCOMPARE(field->text(), typed);
        QCOMPARE(w.focus()->objectName(), to);
        if (auto *next = qobject_cast<QLineEdit *>(w.focus()); next && next != field)
            QCOMPARE(next->selectedText(), next->text());
    }

    void editsThatLeaveThreeOrMoreMoveOn()
    {
        Window w;
        QLineEdit *edit9 = w.edit(9);
        QTest::mouseClick(edit9, Qt::LeftButton, {}, QPoint(60, 10)); // caret after "255"
        w.type(QStringLiteral("5"));
        QCOMPARE(edit9->text(), QStringLiteral("2555"));
        QCOMPARE(w.focus(), w.edit(10));
        QCOMPARE(w.edit(10)->selectedText(), QStringLiteral("255"));

        QTest::mouseClick(edit9, Qt::LeftButton, {}, QPoint(60, 10));
        w.press(Qt::Key_Backspace);
        QCOMPARE(edit9->text(), QStringLiteral("255"));
        QCOMPARE(w.focus(), w.edit(10));

        // Replacing one selected character of a full field.
        QTest::mouseClick(edit9, Qt::LeftButton, {}, QPoint(60, 10));
        w.press(Qt::Key_Left, Qt::ShiftModifier);
        w.type(QStringLiteral("4"));
        QCOMPARE(edit9->text(), QStringLiteral("254"));
        QCOMPARE(w.focus(), w.edit(10));
    }

    void shorteningStays()
    {
        Window w;
        w.press(Qt::Key_End);
        w.press(Qt::Key_Backspace);
        QCOMPARE(w.edit(1)->text(), QStringLiteral("19"));
        QCOMPARE(w.focus(), w.edit(1));
        w.press(Qt::Key_A, Qt::ControlModifier);
        w.press(Qt::Key_Backspace);
        QCOMPARE(w.edit(1)->text(), QString());
        QCOMPARE(w.focus(), w.edit(1));
    }

    void pastedLettersMoveOnAndThenFailTheCalculation()
    {
        Window w;
        CheckPastedAsItIs(w, QStringLiteral("abc"), true);
        if (QTest::currentTestFailed()) return;

        BoxSeen box;
        Window::dismissNextBox(box);
        w.button(1)->click();
        QCOMPARE(box.text, QStringLiteral("'abc' は整数ではありません."));
        QTRY_COMPARE(w.focus(), w.edit(2));
    }

    // The conversion, not the window, decides what blanks mean: leading
    // blanks are allowed, a trailing one is not.
    void fieldTextsReachTheCalculationAsTheyAre()
    {
        Window w;
        w.edit(1)->setText(QStringLiteral("  10"));
        w.button(1)->click();
        QCOMPARE(w.edit(25)->text(), QStringLiteral("10"));

        w.edit(1)->setText(QStringLiteral("10 "));
        BoxSeen box;
        Window::dismissNextBox(box);
        w.button(1)->click();
        QCOMPARE(box.text, QStringLiteral("'10 ' は整数ではありません."));
        QVERIFY(w.edit(25)->text().isEmpty());
    }

    // Dropped text is pasted text: unfiltered, and it sends the focus on.
    void droppedTextCountsAsPasted()
    {
        Window w;
        QLineEdit *edit = w.edit(2);
        edit->clear();
        QMimeData data;
        data.setText(QStringLiteral("x1y"));
        QDragEnterEvent enter(QPoint(5, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(edit, &enter);
        QDropEvent drop(QPointF(5, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(edit, &drop);
        QCOMPARE(edit->text(), QStringLiteral("x1y"));
        QCOMPARE(w.focus(), w.edit(3));
    }

    // Shift-JIS counts two bytes for each full-width character.
    void pastedTextCountsShiftJisBytes_data()
    {
        QTest::addColumn<QString>("pasted");
        QTest::addColumn<bool>("moves");
        QTest::newRow("one full-width") << QStringLiteral("１") << false;
        QTest::newRow("two full-width") << QStringLiteral("１２") << true;
        QTest::newRow("kanji and digit") << QStringLiteral("第1") << true;
        QTest::newRow("two half-width katakana") << QStringLiteral("ｱｲ") << false;
        QTest::newRow("one emoji") << QStringLiteral("🙂") << false;
        QTest::newRow("digit and emoji") << QStringLiteral("1🙂") << true;
        QTest::newRow("two yen signs") << QStringLiteral("¥¥") << false; // one byte each, as 0x5C
        QTest::newRow("three yen signs") << QStringLiteral("¥¥¥") << true;
    }

    void pastedTextCountsShiftJisBytes()
    {
        QFETCH(QString, pasted);
        QFETCH(bool, moves);
        const Window w;
        CheckPastedAsItIs(w, pasted, moves);
    }
};

QTEST_MAIN(InputTest)
#include "input_test.moc"
