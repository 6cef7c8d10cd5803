// The window under a font set without the face its labels were sized for:
// the face in use is the one named by FACE_EXPECTED (empty where the font set
// holds no Japanese face, which earns one warning), and no label is cut short.
#include "Application.h"
#include "Theme.h"
#include "WindowFixture.h"

#include <QFontInfo>
#include <QLabel>

namespace {

int faceWarnings = 0;
QtMessageHandler passOn = nullptr;

void CountFaceWarnings(QtMsgType type, const QMessageLogContext &context, const QString &text)
{
    if (type == QtWarningMsg && text.contains(QStringLiteral("日本語のフォント"))) ++faceWarnings;
    passOn(type, context, text);
}

} // namespace

class FaceTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        passOn = qInstallMessageHandler(CountFaceWarnings);
        ConfigureApplication();
    }

    // The designed face first, then the stand-ins closest in look first,
    // whatever order the font database lists them in.
    void faceAmongInstalled_data()
    {
        QTest::addColumn<QStringList>("installed");
        QTest::addColumn<QString>("face"); // empty: none
        const QString designed = QStringLiteral("ＭＳ Ｐゴシック");
        QTest::newRow("designed first") << QStringList{QStringLiteral("IPAPGothic"), designed} << designed;
        QTest::newRow("IPAPGothic") << QStringList{QStringLiteral("VL PGothic"), QStringLiteral("IPAexGothic"),
                                                   QStringLiteral("IPAPGothic")}
                                    << QStringLiteral("IPAPGothic");
        QTest::newRow("IPAexGothic") << QStringList{QStringLiteral("Droid Sans Fallback"), QStringLiteral("VL PGothic"),
                                                    QStringLiteral("IPAexGothic")}
                                     << QStringLiteral("IPAexGothic");
        QTest::newRow("VL PGothic") << QStringList{QStringLiteral("Noto Sans CJK JP"), QStringLiteral("VL PGothic")}
                                    << QStringLiteral("VL PGothic");
        QTest::newRow("Noto Sans CJK JP") << QStringList{QStringLiteral("Droid Sans Fallback"),
                                                         QStringLiteral("Noto Sans CJK JP")}
                                          << QStringLiteral("Noto Sans CJK JP");
        QTest::newRow("Droid Sans Fallback") << QStringList{QStringLiteral("DejaVu Sans"),
                                                            QStringLiteral("Droid Sans Fallback")}
                                             << QStringLiteral("Droid Sans Fallback");
        QTest::newRow("none") << QStringList{QStringLiteral("DejaVu Sans"), QStringLiteral("IPAGothic")} << QString();
        QTest::newRow("nothing installed") << QStringList() << QString();
    }

    void faceAmongInstalled()
    {
        QFETCH(QStringList, installed);
        QFETCH(QString, face);
        QCOMPARE(FaceAmong(installed).value_or(QString()), face);
    }

    void faceInUse()
    {
        const QString expected = qEnvironmentVariable("FACE_EXPECTED");
        Window w;
        Window another; // the face is decided once, not per window
        if (expected.isEmpty()) {
            QCOMPARE(faceWarnings, 1);
        } else {
            QCOMPARE(faceWarnings, 0);
            QCOMPARE(ChooseWindowFace(), expected);
            for (const QLabel *label : w.form->findChildren<QLabel *>())
                QCOMPARE(QFontInfo(label->font()).family(), expected);
        }
    }

    void labelsShowTheirWholeText()
    {
        Window w;
        const auto labels = w.form->findChildren<QLabel *>();
        QCOMPARE(labels.size(), 11);
        for (const QLabel *label : labels) {
            const QRect text = label->fontMetrics().boundingRect(label->text());
            QVERIFY2(label->width() >= label->fontMetrics().horizontalAdvance(label->text()) &&
                         label->width() >= text.width() && label->height() >= label->fontMetrics().height(),
                     qPrintable(QStringLiteral("%1: %2 x %3 for a text of %4 x %5")
                                    .arg(label->objectName())
                                    .arg(label->width())
                                    .arg(label->height())
                                    .arg(text.width())
                                    .arg(label->fontMetrics().height())));
            QVERIFY(label->geometry().right() < w.form->width());
        }
    }
};

QTEST_MAIN(FaceTest)
#include "face_test.moc"
