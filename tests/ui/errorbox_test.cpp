#include "Application.h"
#include "ErrorBox.h"
#include "WindowFixture.h"
#include "convert.h"

#include <QApplication>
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
                 QString::fromUtf8("'1\0002' は整数ではありません.", 37));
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
