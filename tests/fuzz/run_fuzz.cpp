// Runs calc::RunCalculation on eight arbitrary input texts and checks every
// field of the sheet against plain 32-bit arithmetic on the octets.
//
// The fuzz input holds the eight input texts, address octets then mask octets, one per
// line; the last of them takes the rest of the input, line breaks included,
// and inputs the data does not reach keep their initial texts, so that a short
// line of digits is already a whole calculation.
#include "calc/convert.h"
#include "calc/run.h"
#include "calc/sheet.h"
#include "tests/support/reference.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace {

// Marks what an earlier calculation left behind; no step ever writes it.
constexpr std::string_view kStale = "stale";

std::array<std::string, calc::InputCount> SplitInputs(std::string_view data)
{
    std::array<std::string, calc::InputCount> texts;
    for (std::size_t i = 0; i < texts.size(); ++i)
        texts[i] = calc::Info(testsupport::kInputs[i]).initialText;
    for (std::size_t i = 0; i < texts.size(); ++i) {
        const auto end = i + 1 < texts.size() ? data.find('\n') : std::string_view::npos;
        texts[i] = data.substr(0, end);
        if (end == std::string_view::npos) break;
        data.remove_prefix(end + 1);
    }
    return texts;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const auto texts = SplitInputs({reinterpret_cast<const char *>(data), size});

    calc::TableSheet sheet;
    for (const auto &info : calc::Fields())
        if (info.kind == calc::FieldKind::Output) sheet.WriteField(info.field, kStale);
    for (std::size_t i = 0; i < texts.size(); ++i) sheet.WriteField(testsupport::kInputs[i], texts[i]);
    const auto expected = testsupport::ExpectedRun(texts);

    try {
        calc::RunCalculation(sheet);
        if (expected.rejected) __builtin_trap();
    } catch (const calc::EConvertError &error) {
        // The message names the rejected text as the user sees it.
        if (!expected.rejected || error.message() != calc::EConvertError(*expected.rejected).message())
            __builtin_trap();
    } catch (...) {
        __builtin_trap();
    }

    // Every output the run does not reach ends up empty; inputs stay as they were.
    for (const auto &[field, text] : expected.outputs)
        if (sheet.ReadField(field) != text) __builtin_trap();
    for (std::size_t i = 0; i < texts.size(); ++i)
        if (sheet.ReadField(testsupport::kInputs[i]) != texts[i]) __builtin_trap();
    return 0;
}
