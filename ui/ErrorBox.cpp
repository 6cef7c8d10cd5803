#include "ErrorBox.h"

#include "calc/convert.h"
#include "calc/visible.h"

#include <QApplication>
#include <QMessageBox>

#include <bit>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace {

// Quotes longer than this many UTF-16 units (as a field counts its text) are
// shortened to a head of at most kQuoteHead units: a megabyte pasted into a
// field would otherwise make the box take seconds and be unreadable.
constexpr std::size_t kQuoteLimit = 64;
constexpr std::size_t kQuoteHead = 32;

constexpr bool IsContinuation(char byte)
{
    return (static_cast<unsigned char>(byte) & 0xC0) == 0x80;
}

// UTF-16 units of the character that starts with this UTF-8 byte.
constexpr std::size_t Units(char lead)
{
    return static_cast<unsigned char>(lead) >= 0xF0 ? 2 : 1;
}

// The characters of a UTF-8 text, counted eight bytes at a time: a pasted
// megabyte is counted for the box on every failed Calculate.
std::size_t Characters(std::string_view text)
{
    constexpr std::uint64_t kHighBits = 0x8080808080808080u;
    std::size_t continuations = 0;
    std::size_t i = 0;
    for (; i + 8 <= text.size(); i += 8) {
        std::uint64_t bytes;
        std::memcpy(&bytes, text.data() + i, sizeof bytes);
        // A continuation byte is 10xxxxxx: its top bit set, the next one clear.
        continuations += static_cast<std::size_t>(std::popcount(bytes & ~(bytes << 1) & kHighBits));
    }
    for (; i < text.size(); ++i) continuations += IsContinuation(text[i]);
    return text.size() - continuations;
}

// The quoted part on one line, its control characters visible.
QString Visible(std::string_view utf8)
{
    return QString::fromStdString(calc::VisibleControls(utf8));
}

// Works on the UTF-8 text as it is: only the part shown is ever converted.
QString Quote(std::string_view text)
{
    std::size_t units = 0;
    std::size_t headEnd = text.size();
    for (std::size_t i = 0; i < text.size() && units <= kQuoteLimit; ++i) {
        if (IsContinuation(text[i])) continue;
        if (headEnd == text.size() && units + Units(text[i]) > kQuoteHead) headEnd = i; // never half a pair
        units += Units(text[i]);
    }
    if (units <= kQuoteLimit) return Visible(text);
    const std::size_t characters = Characters(text);
    return Visible(text.substr(0, headEnd)) + QStringLiteral("…(%1 文字)").arg(characters);
}

QString Message(const std::exception &error)
{
    if (const auto *convert = dynamic_cast<const calc::EConvertError *>(&error))
        return QString::fromStdString(calc::EConvertError::Message(Quote(convert->text()).toStdString()));
    return QString::fromUtf8(error.what());
}

// One box serves the window's whole life: a box made anew for each error
// keeps about 2 kB of its OK button's icon for good.
QMessageBox &WindowsBox(QWidget *window)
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
    QString text = Message(error);
    if (text.isEmpty()) return text;
    // Every non-ASCII character sorts after "." whatever its encoding.
    if (text.back() > u'.') text += u'.';
    return text;
}

void ShowErrorBox(QWidget *window, const std::exception &error)
{
    QMessageBox &box = WindowsBox(window);
    box.setText(ErrorBoxText(error));
    box.exec();

    // The box is only hidden, kept for the next error, and without a window
    // manager (or offscreen) nothing activates the window again: the keys
    // would go nowhere. Activated, the window gives its focus field back.
    window->activateWindow();
}
