#include "Application.h"
#include "ErrorBox.h"
#include "WindowFixture.h"
#include "calc/convert.h"

#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <stdexcept>

class ErrorBoxTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // "." follows a last character that sorts after it; non-ASCII always does.
    void periodRule_data()
    {
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("shown");
        const auto row = [](const char *tag, const char *message, const char *shown) {
            QTest::newRow(tag) << QString::fromUtf8(message) << QString::fromUtf8(shown);
        };
        row("Japanese", "不正な浮動小数点数演算命令", "不正な浮動小数点数演算命令.");
        row("ideographic full stop", "終わり。", "終わり。.");
        row("ends in a point", "done.", "done.");
        row("digit", "code 7", "code 7.");
        row("letter", "abc", "abc.");
        row("colon", "reason:", "reason:.");
        row("slash", "a/", "a/.");
        row("space", "ends ", "ends ");
        row("exclamation", "stop!", "stop!");
        row("parenthesis", "(x)", "(x)");
        row("comma", "a,", "a,");
        row("minus", "a-", "a-");
        row("empty", "", "");
        row("emoji", "x🙂", "x🙂.");
    }

    void periodRule()
    {
        QFETCH(QString, message);
        QFETCH(QString, shown);
        QCOMPARE(ErrorBoxText(std::runtime_error(message.toStdString())), shown);
    }

    void conversionErrorQuotesShortTextsWhole()
    {
        const std::string text(64, '9');
        QCOMPARE(ErrorBoxText(calc::EConvertError(text)),
                 QString::fromStdString("'" + text + "' は整数ではありません."));
        QCOMPARE(ErrorBoxText(calc::EConvertError(std::string("1\0002", 3))),
                 QStringLiteral("'1␀2' は整数ではありません."));
    }

    // A long quote keeps its head, an ellipsis and its length in characters.
    void conversionErrorShortensLongQuotes()
    {
        const std::string megabyte(1 << 20, '7');
        QCOMPARE(ErrorBoxText(calc::EConvertError(megabyte)),
                 QString::fromStdString("'" + std::string(32, '7') + "…(1048576 文字)' は整数ではありません."));

        std::string emoji;
        for (int i = 0; i < 40; ++i) emoji += "🙂";
        const QString shown = ErrorBoxText(calc::EConvertError(emoji));
        QVERIFY(shown.endsWith(QStringLiteral("…(40 文字)' は整数ではありません.")));
        QVERIFY(shown.isValidUtf16()); // never cut inside a surrogate pair
    }

    // The head of a shortened quote ends before a character that would not
    // fit whole, and every character shown is one of the text's own.
    void shortenedQuoteKeepsWholeCharacters_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("head");
        const QString smiles = QStringLiteral("🙂").repeated(40);
        QTest::newRow("pair across the cut") << QString(31, u'a') + smiles << QString(31, u'a');
        QTest::newRow("pair before the cut") << QString(30, u'a') + smiles << QString(30, u'a') + QStringLiteral("🙂");
        QTest::newRow("pairs only") << smiles << QStringLiteral("🙂").repeated(16);
        QTest::newRow("kanji") << QStringLiteral("漢").repeated(65) << QStringLiteral("漢").repeated(32);
    }

    void shortenedQuoteKeepsWholeCharacters()
    {
        QFETCH(QString, text);
        QFETCH(QString, head);
        const auto characters = text.toUcs4().size();
        QCOMPARE(ErrorBoxText(calc::EConvertError(text.toStdString())),
                 QStringLiteral("'%1…(%2 文字)' は整数ではありません.").arg(head).arg(characters));
    }

    // Control characters in the quote show as their symbols, so the message
    // stays on one line; other characters are left as they are.
    void controlCharactersShowAsSymbols_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("quoted");
        QTest::newRow("tab") << QStringLiteral("1\t2") << QStringLiteral("1␉2");
        QTest::newRow("line feed") << QStringLiteral("\n255\n") << QStringLiteral("␊255␊");
        QTest::newRow("carriage return") << QStringLiteral("1\r") << QStringLiteral("1␍");
        QTest::newRow("escape and unit separator") << QStringLiteral("\x1b\x1f") << QStringLiteral("␛␟");
        QTest::newRow("delete") << QStringLiteral("\x7f") << QStringLiteral("␡");
        QTest::newRow("no-break space") << QStringLiteral("\u00A0") << QStringLiteral("\u00A0");
        QTest::newRow("in a shortened quote") << QStringLiteral("\t").repeated(70)
                                              << QStringLiteral("␉").repeated(32) + QStringLiteral("…(70 文字)");
    }

    void controlCharactersShowAsSymbols()
    {
        QFETCH(QString, text);
        QFETCH(QString, quoted);
        QCOMPARE(ErrorBoxText(calc::EConvertError(text.toStdString())),
                 u'\'' + quoted + QStringLiteral("' は整数ではありません."));
    }

    // What the box draws: markup in a pasted text is shown as its characters.
    void markupIsDrawnAsText()
    {
        QWidget window;
        QString drawn;
        Qt::TextFormat format = Qt::RichText;
        QTimer::singleShot(0, [&] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            QVERIFY(box);
            auto *label = box->findChild<QLabel *>(QStringLiteral("qt_msgbox_label"));
            QVERIFY(label);
            format = label->textFormat();
            drawn = label->text();
            box->button(QMessageBox::Ok)->click();
        });
        ShowErrorBox(&window, calc::EConvertError("<b>1</b>"));
        QCOMPARE(format, Qt::PlainText);
        QCOMPARE(drawn, QStringLiteral("'<b>1</b>' は整数ではありません."));
    }

    // A window that cannot be created is reported in a box of its own.
    void startupFailureBox()
    {
        BoxSeen box;
        Window::dismissNextBox(box);
        QCOMPARE(ReportStartupFailure(std::runtime_error("the window has no edit field Edit5")), 1);
        QCOMPARE(box.title, QStringLiteral("アプリケーション エラー"));
        QCOMPARE(box.text, QStringLiteral("the window has no edit field Edit5"));
    }
};

QTEST_MAIN(ErrorBoxTest)
#include "errorbox_test.moc"
