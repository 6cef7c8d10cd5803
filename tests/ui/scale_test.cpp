#include "Application.h"
#include "WindowFixture.h"

#include <QFontInfo>
#include <QLabel>

// Runs with QT_SCALE_FACTOR=2: the layout keeps its logical geometry and
// fonts, and so every control doubles on the screen in proportion.
class ScaleTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        ConfigureApplication();
        QCOMPARE(qgetenv("QT_SCALE_FACTOR"), QByteArray("2"));
    }

    void controlsKeepPlaceSizeAndFontInProportion()
    {
        Window w;
        QCOMPARE(w.form->devicePixelRatio(), 2.0);
        QCOMPARE(w.form->size(), QSize(358, 519));
        QCOMPARE(w.form->grab().size(), QSize(716, 1038));
        QCOMPARE(w.edit(1)->geometry(), QRect(16, 32, 73, 20));
        QCOMPARE(w.edit(22)->geometry(), QRect(256, 416, 73, 20));
        QCOMPARE(w.button(2)->geometry(), QRect(256, 368, 75, 20));
        QCOMPARE(w.child<QLabel>("Label5")->pos(), QPoint(128, 496));
        QCOMPARE(QFontInfo(w.edit(1)->font()).pixelSize(), 12);
        QCOMPARE(QFontInfo(w.child<QLabel>("Label1")->font()).pixelSize(), 12);
    }
};

QTEST_MAIN(ScaleTest)
#include "scale_test.moc"
