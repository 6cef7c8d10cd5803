// The form agrees with the core's table of fields, so that a change made in
// Designer cannot silently differ from what the core reads and reports: each
// field's edit control by its object name, with its initial text, and the
// report's label for each row of fields the window's label over that row.
#include "Application.h"
#include "WindowFixture.h"
#include "calc/report.h"
#include "calc/sheet.h"

#include <QLabel>
#include <QLineEdit>
#include <QSet>

#include <algorithm>
#include <string>

namespace {

QString Name(std::string_view name)
{
    return QString::fromLatin1(name.data(), static_cast<qsizetype>(name.size()));
}

// A sheet whose every field holds its edit control's name, so that the
// report says which fields each of its lines shows.
class NamedSheet final : public calc::AddressSheet {
public:
    std::string ReadField(calc::Field field) const override { return std::string(calc::Info(field).name); }
    void WriteField(calc::Field, std::string_view) override {}
};

} // namespace

class FieldsTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { ConfigureApplication(); }

    void everyEditIsAFieldWithItsInitialText()
    {
        Window w;
        QSet<QString> names;
        for (const calc::FieldInfo &info : calc::Fields()) {
            const QString name = Name(info.name);
            names.insert(name);
            auto *edit = w.form->findChild<QLineEdit *>(name, Qt::FindDirectChildrenOnly);
            QVERIFY2(edit, qPrintable(name));
            QCOMPARE(edit->text(), QString::fromUtf8(info.initialText.data(), static_cast<qsizetype>(info.initialText.size())));
            QCOMPARE(edit->isReadOnly(), info.kind == calc::FieldKind::Output);
        }
        QCOMPARE(names.size(), static_cast<qsizetype>(calc::FieldCount));
        for (const QLineEdit *edit : w.form->findChildren<QLineEdit *>(QString(), Qt::FindDirectChildrenOnly))
            QVERIFY2(names.contains(edit->objectName()), qPrintable(edit->objectName()));
    }

    // Each report line names its fields left to right as the window shows
    // them in one row, under the label the line starts with.
    void reportLinesAreTheWindowsRows()
    {
        Window w;
        const QStringList lines = QString::fromStdString(calc::ResultReport(NamedSheet())).split(u'\n', Qt::SkipEmptyParts);
        int rows = 0;
        for (const QString &line : lines) {
            if (line.startsWith(u'※')) continue;
            const qsizetype gap = line.indexOf(QStringLiteral("  "));
            QVERIFY2(gap > 0, qPrintable(line));
            const QString label = line.left(gap);
            const QStringList names = line.mid(gap).trimmed().split(u'.');
            QList<QLineEdit *> edits;
            for (const QString &name : names) {
                auto *edit = w.form->findChild<QLineEdit *>(name, Qt::FindDirectChildrenOnly);
                QVERIFY2(edit, qPrintable(line));
                edits.append(edit);
            }
            for (qsizetype i = 1; i < edits.size(); ++i) {
                QCOMPARE(edits[i]->y(), edits[0]->y());
                QVERIFY2(edits[i]->x() > edits[i - 1]->x(), qPrintable(line));
            }
            // The row's label: the nearest label above the row's first field.
            const QLabel *heading = nullptr;
            for (const QLabel *candidate : w.form->findChildren<QLabel *>(QString(), Qt::FindDirectChildrenOnly)) {
                if (candidate->x() > edits[0]->x() || candidate->y() >= edits[0]->y()) continue;
                if (!heading || candidate->y() > heading->y()) heading = candidate;
            }
            QVERIFY2(heading, qPrintable(line));
            QCOMPARE(label, heading->text());
            ++rows;
        }
        QCOMPARE(rows, 10);
    }
};

QTEST_MAIN(FieldsTest)
#include "fields_test.moc"
