// The calculation's address sheet bound to the window's 37 edit fields.
#pragma once

#include "calc/sheet.h"

#include <array>

class QLineEdit;
class QWidget;

class WindowSheet final : public calc::AddressSheet {
public:
    // Finds the fields among the window's children by their object names.
    explicit WindowSheet(const QWidget &window);

    std::string ReadField(calc::Field field) const override;
    // Converts the edit's text as it stands in UTF-16, without a copy.
    std::int32_t ReadInteger(calc::Field field) const override;
    void WriteField(calc::Field field, std::string_view text) override;

    // The edit field bound to the field.
    QLineEdit *edit(calc::Field field) const { return edits_[calc::IndexOf(field)]; }

private:
    std::array<QLineEdit *, calc::FieldCount> edits_{};
};
