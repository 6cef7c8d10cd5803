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
#include <string>
#include <string_view>

namespace {

std::string written;

void Record(std::string_view utf8)
{
    written += utf8;
}

} // namespace

class ErrorBoxTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // The box shows the core's message with the full stop of the core's rule
    // (calc::WithFullStop, whose table is the core's; quoting is the
    // conversion's, tested with it).
    void showsTheMessageWithItsFullStop()
    {
        QCOMPARE(ErrorBoxText(calc::EConvertError(std::string("1\0002", 3))),
                 QStringLiteral("'1␀2' は整数ではありません."));
        QCOMPARE(ErrorBoxText(std::runtime_error("不正な浮動小数点数演算命令")),
                 QStringLiteral("不正な浮動小数点数演算命令."));
        QCOMPARE(ErrorBoxText(std::runtime_error("stop!")), QStringLiteral("stop!"));
        QCOMPARE(ErrorBoxText(std::runtime_error("")), QString());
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

    // A window that cannot be created is reported in a box of its own and
    // on standard error, in English too where the locale is not Japanese.
    void startupFailureBox()
    {
        for (const bool japanese : {true, false}) {
            written.clear();
            BoxSeen box;
            Window::dismissNextBox(box);
            QCOMPARE(ReportStartupFailure(std::runtime_error("no edit field Edit5"), {Record, japanese}), 1);
            QCOMPARE(box.title, QStringLiteral("アプリケーション エラー"));
            QCOMPARE(box.text, QStringLiteral("no edit field Edit5"));
            std::string expected = "yonamiru: ウィンドウを作成できないため起動できません: no edit field Edit5\n";
            if (!japanese) expected += "yonamiru: cannot start because the window cannot be created: no edit field Edit5\n";
            QCOMPARE(written, expected);
        }
    }
};

QTEST_MAIN(ErrorBoxTest)
#include "errorbox_test.moc"
