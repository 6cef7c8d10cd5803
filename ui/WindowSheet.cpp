#include "WindowSheet.h"

#include <QLineEdit>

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
    return edits_[calc::IndexOf(field)]->text().toStdString();
}

void WindowSheet::WriteField(calc::Field field, std::string_view text)
{
    edits_[calc::IndexOf(field)]->setText(QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
}
