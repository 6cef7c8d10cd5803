#include "run.h"

#include "bitstring.h"
#include "convert.h"
#include "hostcount.h"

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
constexpr std::array<Step, 29> kSteps{{
    {Edit5, Op::DecToBin, {Edit1}},
    {Edit6, Op::DecToBin, {Edit2}},
    {Edit7, Op::DecToBin, {Edit3}},
    {Edit8, Op::DecToBin, {Edit4}},
    {Edit13, Op::DecToBin, {Edit9}},
    {Edit14, Op::DecToBin, {Edit10}},
    {Edit15, Op::DecToBin, {Edit11}},
    {Edit16, Op::DecToBin, {Edit12}},
    {Edit17, Op::BinAnd, {Edit5, Edit13}},
    {Edit18, Op::BinAnd, {Edit6, Edit14}},
    {Edit19, Op::BinAnd, {Edit7, Edit15}},
    {Edit20, Op::BinAnd, {Edit8, Edit16}},
    {Edit21, Op::HostCount, {Edit9, Edit10, Edit11, Edit12}},
    {Edit22, Op::BinToDec, {Edit20}},
    {Edit23, Op::BinToDec, {Edit19}},
    {Edit24, Op::BinToDec, {Edit18}},
    {Edit25, Op::BinToDec, {Edit17}},
    {Edit26, Op::BinNot, {Edit13}},
    {Edit27, Op::BinNot, {Edit14}},
    {Edit28, Op::BinNot, {Edit15}},
    {Edit29, Op::BinNot, {Edit16}},
    {Edit30, Op::BinOr, {Edit26, Edit5}},
    {Edit31, Op::BinOr, {Edit27, Edit6}},
    {Edit32, Op::BinOr, {Edit28, Edit7}},
    {Edit33, Op::BinOr, {Edit29, Edit8}},
    {Edit34, Op::BinToDec, {Edit30}},
    {Edit35, Op::BinToDec, {Edit31}},
    {Edit36, Op::BinToDec, {Edit32}},
    {Edit37, Op::BinToDec, {Edit33}},
}};

std::string Perform(const Step &step, const AddressSheet &sheet)
{
    // Operands are read one at a time, in the step's order.
    const auto read = [&](std::size_t i) { return sheet.ReadField(step.operands[i]); };
    switch (step.operation) {
    case Op::DecToBin: return DecToBin(read(0));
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
        const auto octet1 = read(0);
        const auto octet2 = read(1);
        const auto octet3 = read(2);
        return HostCount(octet1, octet2, octet3, read(3));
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
