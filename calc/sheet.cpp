#include "sheet.h"

namespace calc {
namespace {

constexpr FieldInfo Input(Field field, std::string_view name, std::string_view initial)
{
    return {field, name, FieldKind::Input, initial};
}

constexpr FieldInfo Output(Field field, std::string_view name)
{
    return {field, name, FieldKind::Output, {}};
}

using enum Field;

constexpr std::array<FieldInfo, FieldCount> kFields{{
    Input(Edit1, "Edit1", "192"), Input(Edit2, "Edit2", "168"),
    Input(Edit3, "Edit3", "0"), Input(Edit4, "Edit4", "1"),
    Output(Edit5, "Edit5"), Output(Edit6, "Edit6"), Output(Edit7, "Edit7"), Output(Edit8, "Edit8"),
    Input(Edit9, "Edit9", "255"), Input(Edit10, "Edit10", "255"),
    Input(Edit11, "Edit11", "255"), Input(Edit12, "Edit12", "0"),
    Output(Edit13, "Edit13"), Output(Edit14, "Edit14"), Output(Edit15, "Edit15"),
    Output(Edit16, "Edit16"), Output(Edit17, "Edit17"), Output(Edit18, "Edit18"),
    Output(Edit19, "Edit19"), Output(Edit20, "Edit20"), Output(Edit21, "Edit21"),
    Output(Edit22, "Edit22"), Output(Edit23, "Edit23"), Output(Edit24, "Edit24"),
    Output(Edit25, "Edit25"), Output(Edit26, "Edit26"), Output(Edit27, "Edit27"),
    Output(Edit28, "Edit28"), Output(Edit29, "Edit29"), Output(Edit30, "Edit30"),
    Output(Edit31, "Edit31"), Output(Edit32, "Edit32"), Output(Edit33, "Edit33"),
    Output(Edit34, "Edit34"), Output(Edit35, "Edit35"), Output(Edit36, "Edit36"),
    Output(Edit37, "Edit37"),
}};

} // namespace

const std::array<FieldInfo, FieldCount> &Fields()
{
    return kFields;
}

const FieldInfo &Info(Field field)
{
    return kFields[IndexOf(field)];
}

TableSheet::TableSheet()
{
    for (const auto &info : kFields) texts_[IndexOf(info.field)] = info.initialText;
}

std::string TableSheet::ReadField(Field field) const
{
    return texts_[IndexOf(field)];
}

void TableSheet::WriteField(Field field, std::string_view text)
{
    texts_[IndexOf(field)] = text;
}

} // namespace calc
