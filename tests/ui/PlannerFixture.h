// A subnet planner of its own, shown and active, and ways to fill it in and
// read it back.
#pragma once

#include "Planner.h"
#include "SubnetModel.h"
#include "SubnetView.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QTest>

#include <memory>

// Owns a Planner in a unique_ptr, so the window is destroyed with the fixture. Every accessor
// below finds its widget by object name on each call and caches nothing.
class PlannerWindow {
public:
    // The planner is resized, shown and made active before the wait, so key clicks have a focus to
    // go to. If the wait fails, QVERIFY records the failure and leaves the constructor early, with
    // the window already shown.
    PlannerWindow() : planner(std::make_unique<Planner>())
    {
        planner->resize(760, 560);
        planner->show();
        QApplication::setActiveWindow(planner.get());
        QVERIFY(QTest::qWaitForWindowActive(planner.get()));
    }

    template <typename T>
    T *child(const char *name) const
    {
        // Returns null when no descendant has that object name and type.
        return planner->findChild<T *>(QString::fromLatin1(name));
    }
    const SubnetModel &model() const { return planner->Model(); }
    SubnetView *view() const { return child<SubnetView>("resultView"); }
    QTableWidget *table() const { return child<QTableWidget>("requestTable"); }
    QPlainTextEdit *used() const { return child<QPlainTextEdit>("usedEdit"); }
    QString message() const { return child<QLabel>("message")->text(); }
    QString countLine() const { return child<QLabel>("countLine")->text(); }

    void split(const QString &network, int length) const
    {
        // Only sets the mode, network and length widgets; nothing here presses a button or a key.
        child<QRadioButton>("splitMode")->setChecked(true);
        child<QLineEdit>("networkEdit")->setText(network);
        child<QSpinBox>("lengthSpin")->setValue(length);
    }
    // Rows as "name=value" or "value", one a row; the used list as typed.
    void plan(const QString &network, const QStringList &rows, const QString &used = {}) const
    {
        child<QRadioButton>("planMode")->setChecked(true);
        child<QLineEdit>("networkEdit")->setText(network);
        // Sets the row count to the list's size, so rows left over from an earlier plan are
        // dropped before the new ones are written.
        table()->setRowCount(static_cast<int>(rows.size()));
        for (int row = 0; row < rows.size(); ++row) setRow(row, rows[row]);
        // An empty `used` leaves the used list as it already stands instead of clearing it.
        if (!used.isEmpty()) this->used()->setPlainText(used);
    }
    void setRow(int row, const QString &request) const
    {
        // Grows the table when `row` lies past its end, so rows can be written one past the last.
        if (table()->rowCount() <= row) table()->setRowCount(row + 1);
        const QStringList parts = request.split(u'=');
        table()->setItem(row, 0, new QTableWidgetItem(parts.size() == 2 ? parts[0] : QString()));
        table()->setItem(row, 1, new QTableWidgetItem(parts.last()));
    }
    // Reads the table back in setRow's form. Rows with no value item are skipped, and the "name="
    // prefix is added only when the name cell has text.
    QStringList rows() const
    {
        QStringList rows;
        for (int row = 0; row < table()->rowCount(); ++row) {
            const QTableWidgetItem *name = table()->item(row, 0);
            const QTableWidgetItem *value = table()->item(row, 1);
            if (!value) continue;
            rows << (name && !name->text().isEmpty() ? name->text() + u'=' : QString()) + value->text();
        }
        return rows;
    }
    // The whole result, its cells joined with '|'.
    QStringList result() const
    {
        QStringList rows;
        // An empty model gives an empty list; otherwise LastRow is included, so the loop visits
        // rows 0 through LastRow.
        if (model().Empty()) return rows;
        for (SubnetModel::Row row = 0; row <= model().LastRow(); ++row) rows << model().Cells(row).join(u'|');
        return rows;
    }
    // The rows the view shows, as their cells joined with '|'.
    QStringList shownRows() const
    {
        QStringList rows;
        // Reads the view's own item model, so this is what the view exposes, which need not be
        // SubnetModel's rows one for one.
        const QAbstractItemModel *shown = view()->model();
        for (int row = 0; row < shown->rowCount(); ++row) {
            QStringList cells;
            for (int column = 0; column < shown->columnCount(); ++column)
                cells << shown->data(shown->index(row, column)).toString();
            rows << cells.join(u'|');
        }
        return rows;
    }
    // A key to the widget with the focus, or to the view.
    void key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) const
    {
        // With no focus widget, the key goes to the planner window itself.
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : planner.get(), key, modifiers);
    }
    void press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) const
    {
        // Always goes to the result view, wherever the focus is.
        QTest::keyClick(view(), key, modifiers);
    }

    std::unique_ptr<Planner> planner;
};
