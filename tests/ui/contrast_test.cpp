// Every text of the window and of the error box reads against its own
// background (WCAG AA, 4.5:1), measured on the drawn pixels, in a light and
// in two dark desktop palettes applied while the window is open.
#include "Application.h"
#include "Contrast.h"
#include "Theme.h"
#include "WindowFixture.h"

#include <QHash>
#include <QImage>
#include <QLabel>
#include <QStyle>

#include <cmath>
#include <functional>

namespace {

constexpr double kLeast = 4.5;

QPalette Light()
{
    return QApplication::style()->standardPalette();
}

// Where a widget's text is drawn, inside any frame.
QRect TextArea(const QWidget &widget, const QWidget &window)
{
    const QRect place(widget.mapTo(&window, QPoint()), widget.size());
    return qobject_cast<const QLabel *>(&widget) ? place : place.adjusted(3, 3, -3, -3);
}

void CheckTexts(QWidget &window, const QList<QWidget *> &widgets, const char *palette)
{
    const QImage image = window.grab().toImage().convertToFormat(QImage::Format_RGB32);
    for (const QWidget *widget : widgets) {
        const Seen seen = Measure(image, TextArea(*widget, window));
        QVERIFY2(seen.ratio >= kLeast, qPrintable(QStringLiteral("%1 in %2: %3 on %4, %5:1")
                                                      .arg(widget->objectName(), QLatin1String(palette),
                                                           seen.text.name(), seen.background.name())
                                                      .arg(seen.ratio, 0, 'f', 2)));
    }
}

// Opens the error box, hands it to `check` and closes it.
void WithErrorBox(Window &w, const std::function<void(QMessageBox &)> &check)
{
    bool seen = false;
    Window::dismissNextBox([&](QMessageBox &box) {
        check(box);
        seen = true;
    });
    w.edit(1)->setText(QStringLiteral("x"));
    w.button(1)->click();
    QVERIFY(seen);
}

float Hue(const QColor &colour)
{
    return colour.toHsl().hslHueF();
}

} // namespace

class ContrastTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { ConfigureApplication(); }
    void cleanup() { QApplication::setPalette(Light()); }

    // WCAG 2's own figures: 21:1 for black on white, 4.5:1 crossed between
    // #777777 and #767676, whichever colour comes first.
    void contrastRatioKnownValues_data()
    {
        QTest::addColumn<QColor>("first");
        QTest::addColumn<QColor>("second");
        QTest::addColumn<double>("ratio");
        QTest::newRow("black on white") << QColor(Qt::black) << QColor(Qt::white) << 21.0;
        QTest::newRow("white on black") << QColor(Qt::white) << QColor(Qt::black) << 21.0;
        QTest::newRow("same colour") << QColor(128, 0, 128) << QColor(128, 0, 128) << 1.0;
        QTest::newRow("#777777 on white") << QColor(0x77, 0x77, 0x77) << QColor(Qt::white) << 4.48;
        QTest::newRow("#767676 on white") << QColor(0x76, 0x76, 0x76) << QColor(Qt::white) << 4.54;
        QTest::newRow("red on white") << QColor(Qt::red) << QColor(Qt::white) << 4.00;
        QTest::newRow("blue on white") << QColor(Qt::blue) << QColor(Qt::white) << 8.59;
        QTest::newRow("green on black") << QColor(0, 255, 0) << QColor(Qt::black) << 15.30;
    }

    void contrastRatioKnownValues()
    {
        QFETCH(QColor, first);
        QFETCH(QColor, second);
        QFETCH(double, ratio);
        const double measured = ContrastRatio(first, second);
        QVERIFY2(std::abs(measured - ratio) < 0.005, qPrintable(QString::number(measured, 'f', 4)));
    }

    // A colour that reads is kept; one that does not gets a shade of its hue;
    // where none of the hue stands out far enough on a background of middle
    // grey, white or black does, whichever reads better there.
    void readableFallsBackToBlackOrWhite_data()
    {
        QTest::addColumn<QColor>("colour");
        QTest::addColumn<QColor>("background");
        QTest::addColumn<QColor>("expected"); // invalid: a shade of the colour's hue, neither white nor black
        QTest::newRow("reads already") << QColor(128, 0, 0) << QColor(240, 240, 240) << QColor(128, 0, 0);
        QTest::newRow("red on #777777: black") << QColor(Qt::red) << QColor(0x77, 0x77, 0x77) << QColor(Qt::black);
        QTest::newRow("red on #727272: white") << QColor(Qt::red) << QColor(0x72, 0x72, 0x72) << QColor(Qt::white);
        QTest::newRow("red on dark grey: a shade") << QColor(Qt::red) << QColor(0x30, 0x30, 0x30) << QColor();
        QTest::newRow("purple on black: a shade") << QColor(128, 0, 128) << QColor(Qt::black) << QColor();
    }

    void readableFallsBackToBlackOrWhite()
    {
        QFETCH(QColor, colour);
        QFETCH(QColor, background);
        QFETCH(QColor, expected);
        const QColor readable = Readable(colour, background);
        if (expected.isValid()) {
            QCOMPARE(readable, expected);
            return;
        }
        QVERIFY(readable != QColor(Qt::white) && readable != QColor(Qt::black));
        QVERIFY(ContrastRatio(readable, background) >= 5.0);
        QCOMPARE(readable.hslHue(), colour.hslHue());
    }

    void textsRead_data()
    {
        QTest::addColumn<QPalette>("palette");
        QTest::newRow("light") << Light();
        QTest::newRow("qt6ct darker") << Scheme(kDarker);
        QTest::newRow("gtk3 Adwaita-dark") << Scheme(kAdwaitaDark);
    }

    // The palette changes under an open window, as a theme switch does.
    void textsRead()
    {
        QFETCH(QPalette, palette);
        Window w;
        w.button(1)->click(); // every field then holds a text
        QApplication::setPalette(palette);
        // The window takes the new palette as its own face.
        QTRY_COMPARE(w.form->palette().color(QPalette::Window), palette.color(QPalette::Window));
        QList<QWidget *> widgets;
        for (QWidget *child : w.form->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly))
            widgets << child;
        QCOMPARE(widgets.size(), 50);
        CheckTexts(*w.form, widgets, QTest::currentDataTag());

        // The selected text of a focused field, on its highlight.
        QLineEdit *edit = w.edit(1);
        edit->setFocus();
        edit->selectAll();
        const QImage field = edit->grab().toImage().convertToFormat(QImage::Format_RGB32);
        const int selected = edit->fontMetrics().horizontalAdvance(edit->text());
        const Seen selection = Measure(field, QRect(5, 4, selected - 2, edit->height() - 8));
        QVERIFY(selection.background != edit->palette().color(QPalette::Base));
        QVERIFY2(selection.ratio >= kLeast, qPrintable(QStringLiteral("selection: %1 on %2, %3:1")
                                                           .arg(selection.text.name(), selection.background.name())
                                                           .arg(selection.ratio, 0, 'f', 2)));

        WithErrorBox(w, [](QMessageBox &box) {
            const QList<QWidget *> texts = {box.findChild<QLabel *>(QStringLiteral("qt_msgbox_label")),
                                            box.button(QMessageBox::Ok)};
            QVERIFY(texts[0]);
            CheckTexts(box, texts, "the error box");
        });
    }

    // The designed hues stay: on a light palette the designed colours that
    // read are kept exactly, and the red note is the nearest red that reads.
    void huesKept_data()
    {
        QTest::addColumn<QPalette>("palette");
        QTest::addColumn<bool>("light");
        QTest::newRow("light") << Light() << true;
        QTest::newRow("qt6ct darker") << Scheme(kDarker) << false;
        QTest::newRow("gtk3 Adwaita-dark") << Scheme(kAdwaitaDark) << false;
    }

    void huesKept()
    {
        QFETCH(QPalette, palette);
        QFETCH(bool, light);
        Window w;
        QApplication::setPalette(palette);
        QTRY_COMPARE(w.form->palette().color(QPalette::Window), palette.color(QPalette::Window));
        const QImage image = w.form->grab().toImage().convertToFormat(QImage::Format_RGB32);
        const auto textOf = [&](const char *name) {
            return Measure(image, TextArea(*w.child<QLabel>(name), *w.form)).text;
        };
        const struct {
            const char *label;
            QColor designed;
        } headings[] = {{"Label3", QColor(128, 0, 0)}, {"Label7", QColor(128, 0, 128)}, {"Label5", QColor(255, 0, 0)}};
        for (const auto &[label, designed] : headings) {
            const QColor text = textOf(label);
            QVERIFY2(qAbs(Hue(text) - Hue(designed)) < 0.02f, qPrintable(QLatin1String(label) + text.name()));
            // Antialiasing leaves the darkest pixel a few levels off the colour.
            if (light && designed != QColor(255, 0, 0))
                QVERIFY2(qAbs(text.red() - designed.red()) + qAbs(text.green() - designed.green()) +
                                 qAbs(text.blue() - designed.blue()) <= 12,
                         qPrintable(QLatin1String(label) + text.name()));
        }
        const QColor note = textOf("Label5");
        if (light) {
            // Darker than the designed red, but no more than it takes.
            QVERIFY2(note.red() >= 0xb0 && note.red() < 0xff, qPrintable(note.name()));
        } else {
            // Heading and note stay apart as maroon and red are.
            QVERIFY(ContrastRatio(textOf("Label3"), note) > 1.2);
        }
    }
};

QTEST_MAIN(ContrastTest)
#include "contrast_test.moc"
