// Splits an arbitrary network into subnets of an arbitrary length. Where
// ip::Split takes the length, its first subnet must start the network, its
// last end it, each must have the length, no host bits and lie inside, the
// one after each must start right after it, and an index must come back
// from the subnet's offset; a split of up to 4096 subnets is walked whole.
#include "ip/set.h"
#include "tests/fuzz/network.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>

namespace {

using ip::uint128;

void Check(bool ok)
{
    if (!ok) __builtin_trap();
}

void CheckSubnet(const ip::Split &split, const ip::Prefix &network, int length, uint128 index)
{
    const ip::Prefix subnet = split.At(index);
    const ip::Family family = network.network.family;
    Check(subnet.network.family == family && subnet.length == length);
    Check(subnet.network.value == (subnet.network.value & ip::Mask(family, length)));
    Check(ip::Contains(network, subnet.network) && ip::Contains(network, ip::Last(subnet)));
    const int hostBits = ip::Bits(family) - length;
    if (hostBits < 128) Check((subnet.network.value - network.network.value) >> hostBits == index);
    if (index < split.LastIndex()) Check(split.At(index + 1).network.value == ip::Last(subnet).value + 1);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *bytes, std::size_t size)
{
    FuzzedDataProvider data(bytes, size);
    const ip::Prefix network = DrawNetwork(data);
    const int bits = ip::Bits(network.network.family);
    const int networkLength = network.length;
    const int length = data.ConsumeIntegralInRange(-2, bits + 2);

    const auto split = ip::Split::Of(network, length);
    Check(split.has_value() == (length >= networkLength && length <= bits));
    if (!split) return 0;

    const int indexBits = length - networkLength;
    Check(split->Count() == ip::PowerOfTwo(indexBits));
    Check(indexBits == 128 ? split->LastIndex() == ~uint128{0} : split->LastIndex() + 1 == uint128{1} << indexBits);
    Check(split->At(0).network == network.network);
    Check(ip::Last(split->At(split->LastIndex())) == ip::Last(network));

    if (split->LastIndex() < 4096) {
        for (uint128 i = 0; i <= split->LastIndex(); ++i) CheckSubnet(*split, network, length, i);
    } else {
        for (int probes = 0; probes < 16 && data.remaining_bytes() > 0; ++probes) {
            const uint128 index = (uint128{data.ConsumeIntegral<std::uint64_t>()} << 64 | data.ConsumeIntegral<std::uint64_t>())
                                & split->LastIndex();
            CheckSubnet(*split, network, length, index);
        }
        CheckSubnet(*split, network, length, split->LastIndex() - 1);
    }
    return 0;
}
