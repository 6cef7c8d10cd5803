#include "ErrorBox.h"

#include "calc/visible.h"

#include <QApplication>
#include <QMessageBox>

namespace {

// One box serves the window's whole life: a box made anew for each error
// keeps about 2 kB of its OK button's icon for good.
QMessageBox &ErrorBoxOf(QWidget *window)
{
    const QString name = QStringLiteral("ErrorBox");
    if (auto *box = window->findChild<QMessageBox *>(name, Qt::FindDirectChildrenOnly)) return *box;
    auto *box = new QMessageBox(QMessageBox::Critical, QApplication::applicationDisplayName(), QString(),
                                QMessageBox::Ok, window);
    box->setObjectName(name);
    box->setTextFormat(Qt::PlainText); // a pasted "<b>" is text, not markup
    box->setWindowModality(Qt::ApplicationModal);
    return *box;
}

} // namespace

QString ErrorBoxText(const std::exception &error)
{
    return QString::fromStdString(calc::WithFullStop(error.what()));
}

void ShowErrorBox(QWidget *window, const std::exception &error)
{
    QMessageBox &box = ErrorBoxOf(window);
    box.setText(ErrorBoxText(error));
    box.exec();

    // The box is only hidden, kept for the next error, and without a window
    // manager (or offscreen) nothing activates the window again: the keys
    // would go nowhere. Activated, the window gives its focus field back.
    window->activateWindow();
}
