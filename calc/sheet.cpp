#include "calc/sheet.h"

#include "calc/convert.h"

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
    Input(AddressOctet1, "Edit1", "192"), Input(AddressOctet2, "Edit2", "168"),
    Input(AddressOctet3, "Edit3", "0"), Input(AddressOctet4, "Edit4", "1"),
    Output(AddressBits1, "Edit5"), Output(AddressBits2, "Edit6"), Output(AddressBits3, "Edit7"), Output(AddressBits4, "Edit8"),
    Input(MaskOctet1, "Edit9", "255"), Input(MaskOctet2, "Edit10", "255"),
    Input(MaskOctet3, "Edit11", "255"), Input(MaskOctet4, "Edit12", "0"),
    Output(MaskBits1, "Edit13"), Output(MaskBits2, "Edit14"), Output(MaskBits3, "Edit15"),
    Output(MaskBits4, "Edit16"), Output(AndBits1, "Edit17"), Output(AndBits2, "Edit18"),
    Output(AndBits3, "Edit19"), Output(AndBits4, "Edit20"), Output(Hosts, "Edit21"),
    Output(NetworkOctet4, "Edit22"), Output(NetworkOctet3, "Edit23"), Output(NetworkOctet2, "Edit24"),
    Output(NetworkOctet1, "Edit25"), Output(NotMaskBits1, "Edit26"), Output(NotMaskBits2, "Edit27"),
    Output(NotMaskBits3, "Edit28"), Output(NotMaskBits4, "Edit29"), Output(OrBits1, "Edit30"),
    Output(OrBits2, "Edit31"), Output(OrBits3, "Edit32"), Output(OrBits4, "Edit33"),
    Output(BroadcastOctet1, "Edit34"), Output(BroadcastOctet2, "Edit35"), Output(BroadcastOctet3, "Edit36"),
    Output(BroadcastOctet4, "Edit37"),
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

std::int32_t AddressSheet::ReadInteger(Field field) const
{
    return StrToInt(ReadField(field));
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
