#include "calc/run.h"

#include "calc/bitstring.h"
#include "calc/convert.h"
#include "calc/hostcount.h"

#include <array>

namespace calc {
namespace {

enum class Operation { DecToBin, BinAnd, HostCount, BinToDec, BinNot, BinOr };

struct Step {
    Field target;
    Operation operation;
    std::array<Field, 4> operands; // as many as the operation takes
};

using enum Field;
using Op = Operation;

// The order matters: later steps read what earlier ones wrote.
constexpr std::array<Step, OutputCount> kSteps{{
    {AddressBits1, Op::DecToBin, {AddressOctet1}},
    {AddressBits2, Op::DecToBin, {AddressOctet2}},
    {AddressBits3, Op::DecToBin, {AddressOctet3}},
    {AddressBits4, Op::DecToBin, {AddressOctet4}},
    {MaskBits1, Op::DecToBin, {MaskOctet1}},
    {MaskBits2, Op::DecToBin, {MaskOctet2}},
    {MaskBits3, Op::DecToBin, {MaskOctet3}},
    {MaskBits4, Op::DecToBin, {MaskOctet4}},
    {AndBits1, Op::BinAnd, {AddressBits1, MaskBits1}},
    {AndBits2, Op::BinAnd, {AddressBits2, MaskBits2}},
    {AndBits3, Op::BinAnd, {AddressBits3, MaskBits3}},
    {AndBits4, Op::BinAnd, {AddressBits4, MaskBits4}},
    {Hosts, Op::HostCount, {MaskOctet1, MaskOctet2, MaskOctet3, MaskOctet4}},
    {NetworkOctet4, Op::BinToDec, {AndBits4}},
    {NetworkOctet3, Op::BinToDec, {AndBits3}},
    {NetworkOctet2, Op::BinToDec, {AndBits2}},
    {NetworkOctet1, Op::BinToDec, {AndBits1}},
    {NotMaskBits1, Op::BinNot, {MaskBits1}},
    {NotMaskBits2, Op::BinNot, {MaskBits2}},
    {NotMaskBits3, Op::BinNot, {MaskBits3}},
    {NotMaskBits4, Op::BinNot, {MaskBits4}},
    {OrBits1, Op::BinOr, {NotMaskBits1, AddressBits1}},
    {OrBits2, Op::BinOr, {NotMaskBits2, AddressBits2}},
    {OrBits3, Op::BinOr, {NotMaskBits3, AddressBits3}},
    {OrBits4, Op::BinOr, {NotMaskBits4, AddressBits4}},
    {BroadcastOctet1, Op::BinToDec, {OrBits1}},
    {BroadcastOctet2, Op::BinToDec, {OrBits2}},
    {BroadcastOctet3, Op::BinToDec, {OrBits3}},
    {BroadcastOctet4, Op::BinToDec, {OrBits4}},
}};

// Every output is the target of one step, and no input is.
constexpr bool EachOutputOnce()
{
    for (const FieldInfo &info : Fields()) {
        std::size_t steps = 0;
        for (const Step &step : kSteps) steps += step.target == info.field ? 1 : 0;
        if (steps != (info.kind == FieldKind::Output ? 1u : 0u)) return false;
    }
    return true;
}
static_assert(EachOutputOnce(), "each output field needs exactly one step");

std::string Perform(const Step &step, const AddressSheet &sheet)
{
    // Operands are read one at a time, in the step's order.
    const auto read = [&](std::size_t i) { return sheet.ReadField(step.operands[i]); };
    const auto readInteger = [&](std::size_t i) { return sheet.ReadInteger(step.operands[i]); };
    switch (step.operation) {
    case Op::DecToBin: return DecToBin(readInteger(0));
    case Op::BinToDec: return IntToStr(BinToDec(read(0)));
    case Op::BinNot: return BinNot(read(0));
    case Op::BinAnd: {
        const auto first = read(0);
        return BinAnd(first, read(1));
    }
    case Op::BinOr: {
        const auto first = read(0);
        return BinOr(first, read(1));
    }
    case Op::HostCount: {
        const auto octet1 = readInteger(0);
        const auto octet2 = readInteger(1);
        const auto octet3 = readInteger(2);
        return HostCount(octet1, octet2, octet3, readInteger(3));
    }
    }
    return {};
}

} // namespace

void RunCalculation(AddressSheet &sheet)
{
    std::size_t next = 0;
    try {
        for (; next < kSteps.size(); ++next)
            sheet.WriteField(kSteps[next].target, Perform(kSteps[next], sheet));
    } catch (...) {
        for (; next < kSteps.size(); ++next) sheet.WriteField(kSteps[next].target, {});
        throw;
    }
}

} // namespace calc
