#include "calc/sheet.h"

#include "calc/convert.h"

namespace calc {

std::int32_t AddressSheet::ReadInteger(Field field) const
{
    return StrToInt(ReadField(field));
}

TableSheet::TableSheet()
{
    for (const auto &info : Fields()) texts_[IndexOf(info.field)] = info.initialText;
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
