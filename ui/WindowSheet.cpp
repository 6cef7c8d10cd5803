#include "WindowSheet.h"

#include "calc/convert.h"

#include <QLineEdit>
#include <QStringEncoder>

#include <stdexcept>

WindowSheet::WindowSheet(const QWidget &window)
{
    for (const auto &info : calc::Fields()) {
        const auto name = QString::fromUtf8(info.name.data(), static_cast<qsizetype>(info.name.size()));
        auto *edit = window.findChild<QLineEdit *>(name, Qt::FindDirectChildrenOnly);
        if (!edit) throw std::logic_error("the window has no edit field " + std::string(info.name));
        edits_[calc::IndexOf(info.field)] = edit;
    }
}

std::string WindowSheet::ReadField(calc::Field field) const
{
    // Straight into the string, without an intermediate copy, which for a
    // long pasted text is most of what reading it costs.
    const QString text = edits_[calc::IndexOf(field)]->text();
    std::size_t length = 0;
    // At least the bytes each unit can take: a surrogate pair counts 6 for
    // its 4, a lone surrogate 3 for its replacement character.
    for (const QChar c : text) length += c.unicode() < 0x80 ? 1 : c.unicode() < 0x800 ? 2 : 3;
    std::string utf8(length, '\0');
    QStringEncoder encoder(QStringEncoder::Utf8, QStringConverter::Flag::Stateless);
    utf8.resize(static_cast<std::size_t>(encoder.appendToBuffer(utf8.data(), text) - utf8.data()));
    return utf8;
}

std::int32_t WindowSheet::ReadInteger(calc::Field field) const
{
    // The edit's text is shared, not copied: a long pasted text is read where
    // it stands, and only the head that an error quotes becomes UTF-8.
    const QString text = edits_[calc::IndexOf(field)]->text();
    return calc::StrToInt(std::u16string_view(QStringView(text).utf16(), static_cast<std::size_t>(text.size())));
}

void WindowSheet::WriteField(calc::Field field, std::string_view text)
{
    edits_[calc::IndexOf(field)]->setText(QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
}
