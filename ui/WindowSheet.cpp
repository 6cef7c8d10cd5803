#include "WindowSheet.h"

#include <QLineEdit>

#include <stdexcept>

namespace {

std::size_t IndexOf(calc::Field field)
{
    return static_cast<std::size_t>(field) - 1;
}

} // namespace

WindowSheet::WindowSheet(const QWidget &window)
{
    for (const auto &info : calc::Fields()) {
        const auto name = QString::fromUtf8(info.name.data(), static_cast<qsizetype>(info.name.size()));
        auto *edit = window.findChild<QLineEdit *>(name, Qt::FindDirectChildrenOnly);
        if (!edit) throw std::logic_error("the window has no edit field " + std::string(info.name));
        edits_[IndexOf(info.field)] = edit;
    }
}

std::string WindowSheet::ReadField(calc::Field field) const
{
    return edits_[IndexOf(field)]->text().toStdString();
}

void WindowSheet::WriteField(calc::Field field, std::string_view text)
{
    edits_[IndexOf(field)]->setText(QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
}
