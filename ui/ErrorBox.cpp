#include "ErrorBox.h"

#include "convert.h"

#include <QApplication>
#include <QMessageBox>
#include <QPointer>

#include <algorithm>

namespace {

// Quotes longer than this many characters are shortened; a megabyte pasted
// into a field would otherwise make the box take seconds and be unreadable.
constexpr qsizetype kQuoteLimit = 64;
constexpr qsizetype kQuoteHead = 32;

QString Quote(const std::string &text)
{
    const QString whole = QString::fromStdString(text);
    if (whole.size() <= kQuoteLimit) return whole;
    const qsizetype cut = whole[kQuoteHead - 1].isHighSurrogate() ? kQuoteHead - 1 : kQuoteHead;
    const auto characters = whole.size() - std::count_if(whole.cbegin(), whole.cend(),
                                                         [](QChar c) { return c.isLowSurrogate(); });
    return whole.left(cut) + QStringLiteral("…(%1 文字)").arg(characters);
}

QString Message(const std::exception &error)
{
    if (const auto *convert = dynamic_cast<const calc::EConvertError *>(&error))
        return QString::fromStdString(calc::EConvertError::Message(Quote(convert->text()).toStdString()));
    return QString::fromUtf8(error.what());
}

} // namespace

QString ErrorBoxText(const std::exception &error)
{
    QString text = Message(error);
    if (text.isEmpty()) return text;
    // Every non-ASCII character sorts after "." whatever its encoding.
    if (text.back() > u'.') text += u'.';
    return text;
}

void ShowErrorBox(QWidget *window, const std::exception &error)
{
    const QPointer<QWidget> focus = QApplication::focusWidget();
    QMessageBox box(QMessageBox::Critical, QApplication::applicationDisplayName(), ErrorBoxText(error),
                    QMessageBox::Ok, window);
    box.setTextFormat(Qt::PlainText); // a pasted "<b>" is text, not markup
    box.setWindowModality(Qt::ApplicationModal);
    box.exec();

    // Without a window manager nothing hands the focus back by itself.
    if (window) window->activateWindow();
    if (focus) focus->setFocus(Qt::OtherFocusReason);
}
