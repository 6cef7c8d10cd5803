// A freshly created, shown and active main window, and ways to drive it.
#pragma once

#include "Unit1.h"
#include "calc/sheet.h"

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <functional>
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
    // The edit field bound to a field of the core's sheet.
    QLineEdit *field(calc::Field field) const
    {
        const std::string_view name = calc::Info(field).name;
        return form->findChild<QLineEdit *>(QString::fromLatin1(name.data(), static_cast<qsizetype>(name.size())));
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

    // Once the next application-modal message box is open, hands it to
    // `inspect` and presses its OK. Looks for it at every turn of the event
    // loop until it opens or `scope` is destroyed.
    static void dismissNextBox(std::function<void(QMessageBox &)> inspect, QObject *scope = qApp)
    {
        QTimer::singleShot(0, scope, [inspect = std::move(inspect), scope]() mutable {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            if (!box || !box->isVisible()) return dismissNextBox(std::move(inspect), scope);
            inspect(*box);
            box->button(QMessageBox::Ok)->click();
        });
    }
    // Records and dismisses the next application-modal box once it is open.
    static void dismissNextBox(BoxSeen &seen)
    {
        dismissNextBox([&seen](QMessageBox &box) {
            seen = {box.windowTitle(), box.text(), box.icon(), static_cast<int>(box.buttons().size()),
                    box.windowModality() == Qt::ApplicationModal};
        });
    }

    std::unique_ptr<TForm1> form;
};

// Pastes the text with Ctrl+V into the first address field, which has the
// focus, and checks that it stands there as pasted and that the focus moved
// on to the second field or stayed.
inline void CheckPastedAsItIs(const Window &w, const QString &text, bool movesOn)
{
    QApplication::clipboard()->setText(text);
    w.press(Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(w.edit(1)->text(), text);
    QCOMPARE(w.focus(), movesOn ? w.edit(2) : w.edit(1));
}
