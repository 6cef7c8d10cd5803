// The 37 text fields a calculation reads and writes, named by what they hold.
// Each field's number is that of the window's edit control bound to it
// (AddressOctet1 is Edit1, BroadcastOctet4 is Edit37); Fields() gives the
// control's name.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace calc {

enum class Field {
    AddressOctet1 = 1, AddressOctet2, AddressOctet3, AddressOctet4,
    AddressBits1, AddressBits2, AddressBits3, AddressBits4,
    MaskOctet1, MaskOctet2, MaskOctet3, MaskOctet4,
    MaskBits1, MaskBits2, MaskBits3, MaskBits4,
    AndBits1, AndBits2, AndBits3, AndBits4, // address AND mask: the network
    Hosts,
    NetworkOctet4, NetworkOctet3, NetworkOctet2, NetworkOctet1, // numbered backwards, as the window has them
    NotMaskBits1, NotMaskBits2, NotMaskBits3, NotMaskBits4,
    OrBits1, OrBits2, OrBits3, OrBits4, // address OR NOT mask: the broadcast
    BroadcastOctet1, BroadcastOctet2, BroadcastOctet3, BroadcastOctet4,
};

inline constexpr std::size_t FieldCount = 37;

// The field's place in a table of all fields, AddressOctet1 (Edit1) at 0.
constexpr std::size_t IndexOf(Field field)
{
    return static_cast<std::size_t>(field) - 1;
}

enum class FieldKind { Input, Output };

struct FieldInfo {
    Field field;
    std::string_view name; // the edit control's object name
    FieldKind kind;
    std::string_view initialText;
};

namespace detail {

constexpr FieldInfo Input(Field field, std::string_view name, std::string_view initial)
{
    return {field, name, FieldKind::Input, initial};
}

constexpr FieldInfo Output(Field field, std::string_view name)
{
    return {field, name, FieldKind::Output, {}};
}

using enum Field;

inline constexpr std::array<FieldInfo, FieldCount> kFields{{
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

} // namespace detail

// Every field in numeric order, AddressOctet1 first: the one table of the
// fields, from which the window binds its edit controls and fills them.
constexpr const std::array<FieldInfo, FieldCount> &Fields()
{
    return detail::kFields;
}

constexpr const FieldInfo &Info(Field field)
{
    return detail::kFields[IndexOf(field)];
}

// The mask the window starts with, its mask fields' initial texts
// (255.255.255.0): every output that calculates an address given without a
// mask takes it.
constexpr std::array<std::uint8_t, 4> InitialMask()
{
    constexpr Field fields[] = {Field::MaskOctet1, Field::MaskOctet2, Field::MaskOctet3, Field::MaskOctet4};
    std::array<std::uint8_t, 4> mask{};
    for (std::size_t i = 0; i < mask.size(); ++i) {
        unsigned value = 0;
        for (const char digit : Info(fields[i]).initialText) value = value * 10 + static_cast<unsigned>(digit - '0');
        mask[i] = static_cast<std::uint8_t>(value);
    }
    return mask;
}

constexpr std::size_t CountOf(FieldKind kind)
{
    std::size_t count = 0;
    for (const FieldInfo &info : Fields()) count += info.kind == kind ? 1 : 0;
    return count;
}

inline constexpr std::size_t InputCount = CountOf(FieldKind::Input);
inline constexpr std::size_t OutputCount = CountOf(FieldKind::Output);

// The fields of one kind in numeric order: the inputs are the address octets
// then the mask octets, the order in which a run converts them and the focus
// moves through them.
template <FieldKind kind>
constexpr std::array<Field, CountOf(kind)> FieldsOf()
{
    std::array<Field, CountOf(kind)> fields{};
    std::size_t next = 0;
    for (const FieldInfo &info : Fields())
        if (info.kind == kind) fields[next++] = info.field;
    return fields;
}

class AddressSheet {
public:
    virtual ~AddressSheet() = default;
    virtual std::string ReadField(Field field) const = 0;
    virtual void WriteField(Field field, std::string_view text) = 0;
    // The field's text as an integer (StrToInt), throwing EConvertError for
    // a text that is not one. A sheet that holds its texts in another form
    // converts them as they are, without making a UTF-8 copy first.
    virtual std::int32_t ReadInteger(Field field) const;
};

// A sheet of plain texts, starting with the window's initial texts.
class TableSheet final : public AddressSheet {
public:
    TableSheet();
    std::string ReadField(Field field) const override;
    void WriteField(Field field, std::string_view text) override;

private:
    std::array<std::string, FieldCount> texts_;
};

} // namespace calc
