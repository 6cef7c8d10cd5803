// The 37 text fields a calculation reads and writes, named after the window's
// edit controls Edit1 to Edit37.
#pragma once

#include <array>
#include <string>
#include <string_view>

namespace calc {

// clang-format off
enum class Field {
    Edit1 = 1, Edit2, Edit3, Edit4, Edit5, Edit6, Edit7, Edit8, Edit9, Edit10,
    Edit11, Edit12, Edit13, Edit14, Edit15, Edit16, Edit17, Edit18, Edit19, Edit20,
    Edit21, Edit22, Edit23, Edit24, Edit25, Edit26, Edit27, Edit28, Edit29, Edit30,
    Edit31, Edit32, Edit33, Edit34, Edit35, Edit36, Edit37,
};
// clang-format on

inline constexpr std::size_t FieldCount = 37;

// The field's place in a table of all fields, Edit1 at 0.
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

// Every field in numeric order, Edit1 first.
const std::array<FieldInfo, FieldCount> &Fields();
const FieldInfo &Info(Field field);

class AddressSheet {
public:
    virtual ~AddressSheet() = default;
    virtual std::string ReadField(Field field) const = 0;
    virtual void WriteField(Field field, std::string_view text) = 0;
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
