// A freshly created, shown and active main window, and ways to drive it.
#pragma once

#include "Unit1.h"

#include <QApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <memory>

struct BoxSeen {
    QString title;
    QString text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    int buttons = 0;
    bool applicationModal = false;
};

class Window {
public:
    Window() : form(std::make_unique<TForm1>())
    {
        form->show();
        QApplication::setActiveWindow(form.get());
        QVERIFY(QTest::qWaitForWindowActive(form.get()));
    }

    template <typename T = QLineEdit>
    T *child(const char *name) const
    {
        return form->findChild<T *>(QString::fromLatin1(name));
    }
    QLineEdit *edit(int number) const
    {
        return child<QLineEdit>(QByteArray("Edit" + QByteArray::number(number)).constData());
    }
    QPushButton *button(int number) const
    {
        return child<QPushButton>(QByteArray("Button" + QByteArray::number(number)).constData());
    }
    QWidget *focus() const { return QApplication::focusWidget(); }

    // Keys go where the focus is, as they would from a keyboard.
    void press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) const
    {
        QTest::keyClick(focus(), key, modifiers);
    }
    void type(const QString &characters) const
    {
        for (QChar c : characters) QTest::keyClick(focus(), c.toLatin1());
    }

    // Records and dismisses the next application-modal box once it is open.
    static void dismissNextBox(BoxSeen &seen)
    {
        QTimer::singleShot(0, [&seen] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            if (!box) return dismissNextBox(seen);
            seen = {box->windowTitle(), box->text(), box->icon(),
                    static_cast<int>(box->buttons().size()),
                    box->windowModality() == Qt::ApplicationModal};
            box->button(QMessageBox::Ok)->click();
        });
    }

    std::unique_ptr<TForm1> form;
};
