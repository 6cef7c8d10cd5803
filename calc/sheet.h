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

// Every field in numeric order, AddressOctet1 first.
const std::array<FieldInfo, FieldCount> &Fields();
const FieldInfo &Info(Field field);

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
