#include "ip/registry.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>

namespace ip {
namespace {

constexpr Flag Y = Flag::Yes;
constexpr Flag N = Flag::No;
constexpr Flag NA = Flag::NotApplicable;
using enum Category;

constexpr Prefix V4(Octets octets, int length)
{
    return Prefix::Of({Family::V4, uint128{ValueOf(octets)}}, length);
}

// Groups left out at the end are zero: V6({0x2001, 0xdb8}, 32).
constexpr Prefix V6(std::array<std::uint16_t, 8> groups, int length)
{
    uint128 value = 0;
    for (const auto group : groups) value = value << 16 | group;
    return Prefix::Of({Family::V6, value}, length);
}

// The IANA IPv4 Special-Purpose Address Registry, then 224.0.0.0/4 with the
// blocks of the IANA IPv4 Multicast Address Space Registry; a block there that
// is not one prefix is given as the fewest prefixes that make it up, and its
// names are written as that registry writes them ("RESERVED"). The
// multicast registry has no Globally Reachable column: its rows take what
// their scope allows.
constexpr SpecialBlock kV4[] = {
    {V4({0, 0, 0, 0}, 8), ThisNetwork, "\"This network\"", "このネットワーク", "RFC 791", N},
    {V4({0, 0, 0, 0}, 32), Unspecified, "\"This host on this network\"", "このネットワーク上のこのホスト", "RFC 1122", N},
    {V4({10, 0, 0, 0}, 8), Private, "Private-Use", "プライベートアドレス", "RFC 1918", N},
    {V4({100, 64, 0, 0}, 10), Shared, "Shared Address Space", "共有アドレス空間", "RFC 6598", N},
    {V4({127, 0, 0, 0}, 8), Loopback, "Loopback", "ループバックアドレス", "RFC 1122", N},
    {V4({169, 254, 0, 0}, 16), LinkLocal, "Link Local", "リンクローカルアドレス", "RFC 3927", N},
    {V4({172, 16, 0, 0}, 12), Private, "Private-Use", "プライベートアドレス", "RFC 1918", N},
    {V4({192, 0, 0, 0}, 24), Protocol, "IETF Protocol Assignments", "IETFプロトコル割り当て", "RFC 6890", N},
    {V4({192, 0, 0, 0}, 29), Protocol, "IPv4 Service Continuity Prefix", "IPv4サービス継続プレフィックス", "RFC 7335", N},
    {V4({192, 0, 0, 8}, 32), Dummy, "IPv4 dummy address", "IPv4ダミーアドレス", "RFC 7600", N},
    {V4({192, 0, 0, 9}, 32), Global, "Port Control Protocol Anycast", "PCPエニーキャストアドレス", "RFC 7723", Y},
    {V4({192, 0, 0, 10}, 32), Global, "Traversal Using Relays around NAT Anycast", "TURNエニーキャストアドレス", "RFC 8155", Y},
    {V4({192, 0, 0, 170}, 32), Protocol, "NAT64/DNS64 Discovery", "NAT64/DNS64検出用アドレス", "RFC 8880, RFC 7050", N},
    {V4({192, 0, 0, 171}, 32), Protocol, "NAT64/DNS64 Discovery", "NAT64/DNS64検出用アドレス", "RFC 8880, RFC 7050", N},
    {V4({192, 0, 2, 0}, 24), Documentation, "Documentation (TEST-NET-1)", "文書用アドレス(TEST-NET-1)", "RFC 5737", N},
    {V4({192, 31, 196, 0}, 24), Global, "AS112-v4", "AS112用アドレス", "RFC 7535", Y},
    {V4({192, 52, 193, 0}, 24), Global, "AMT", "AMT用アドレス", "RFC 7450", Y},
    {V4({192, 88, 99, 0}, 24), Deprecated, "Deprecated (6to4 Relay Anycast)", "廃止(6to4リレーエニーキャスト)", "RFC 7526", NA},
    {V4({192, 168, 0, 0}, 16), Private, "Private-Use", "プライベートアドレス", "RFC 1918", N},
    {V4({192, 175, 48, 0}, 24), Global, "Direct Delegation AS112 Service", "AS112直接委任サービス", "RFC 7534", Y},
    {V4({198, 18, 0, 0}, 15), Benchmark, "Benchmarking", "ベンチマーク用アドレス", "RFC 2544", N},
    {V4({198, 51, 100, 0}, 24), Documentation, "Documentation (TEST-NET-2)", "文書用アドレス(TEST-NET-2)", "RFC 5737", N},
    {V4({203, 0, 113, 0}, 24), Documentation, "Documentation (TEST-NET-3)", "文書用アドレス(TEST-NET-3)", "RFC 5737", N},
    {V4({240, 0, 0, 0}, 4), Reserved, "Reserved", "予約済みアドレス", "RFC 1112", N},
    {V4({255, 255, 255, 255}, 32), Broadcast, "Limited Broadcast", "限定ブロードキャストアドレス", "RFC 8190, RFC 919", N},

    {V4({224, 0, 0, 0}, 4), Multicast, "Multicast", "マルチキャストアドレス", "RFC 5771", Y},
    {V4({224, 0, 0, 0}, 24), Multicast, "Local Network Control Block", "マルチキャストのローカルネットワーク制御ブロック", "RFC 5771", N},
    {V4({224, 0, 1, 0}, 24), Multicast, "Internetwork Control Block", "マルチキャストのインターネットワーク制御ブロック", "RFC 5771", Y},
    {V4({224, 0, 2, 0}, 23), Multicast, "AD-HOC Block I", "マルチキャストのアドホックブロックI", "RFC 5771", Y},
    {V4({224, 0, 4, 0}, 22), Multicast, "AD-HOC Block I", "マルチキャストのアドホックブロックI", "RFC 5771", Y},
    {V4({224, 0, 8, 0}, 21), Multicast, "AD-HOC Block I", "マルチキャストのアドホックブロックI", "RFC 5771", Y},
    {V4({224, 0, 16, 0}, 20), Multicast, "AD-HOC Block I", "マルチキャストのアドホックブロックI", "RFC 5771", Y},
    {V4({224, 0, 32, 0}, 19), Multicast, "AD-HOC Block I", "マルチキャストのアドホックブロックI", "RFC 5771", Y},
    {V4({224, 0, 64, 0}, 18), Multicast, "AD-HOC Block I", "マルチキャストのアドホックブロックI", "RFC 5771", Y},
    {V4({224, 0, 128, 0}, 17), Multicast, "AD-HOC Block I", "マルチキャストのアドホックブロックI", "RFC 5771", Y},
    {V4({224, 1, 0, 0}, 16), Multicast, "RESERVED", "予約済みマルチキャストアドレス", "RFC 5771", N},
    {V4({224, 2, 0, 0}, 16), Multicast, "SDP/SAP Block", "SDP/SAPマルチキャストブロック", "RFC 2974", Y},
    {V4({224, 3, 0, 0}, 16), Multicast, "AD-HOC Block II", "マルチキャストのアドホックブロックII", "RFC 5771", Y},
    {V4({224, 4, 0, 0}, 16), Multicast, "AD-HOC Block II", "マルチキャストのアドホックブロックII", "RFC 5771", Y},
    {V4({224, 5, 0, 0}, 16), Multicast, "RESERVED", "予約済みマルチキャストアドレス", "RFC 5771", N},
    {V4({224, 6, 0, 0}, 15), Multicast, "RESERVED", "予約済みマルチキャストアドレス", "RFC 5771", N},
    {V4({224, 8, 0, 0}, 13), Multicast, "RESERVED", "予約済みマルチキャストアドレス", "RFC 5771", N},
    {V4({224, 16, 0, 0}, 12), Multicast, "RESERVED", "予約済みマルチキャストアドレス", "RFC 5771", N},
    {V4({224, 32, 0, 0}, 11), Multicast, "RESERVED", "予約済みマルチキャストアドレス", "RFC 5771", N},
    {V4({224, 64, 0, 0}, 10), Multicast, "RESERVED", "予約済みマルチキャストアドレス", "RFC 5771", N},
    {V4({224, 128, 0, 0}, 10), Multicast, "RESERVED", "予約済みマルチキャストアドレス", "RFC 5771", N},
    {V4({224, 192, 0, 0}, 11), Multicast, "RESERVED", "予約済みマルチキャストアドレス", "RFC 5771", N},
    {V4({224, 224, 0, 0}, 12), Multicast, "RESERVED", "予約済みマルチキャストアドレス", "RFC 5771", N},
    {V4({224, 240, 0, 0}, 13), Multicast, "RESERVED", "予約済みマルチキャストアドレス", "RFC 5771", N},
    {V4({224, 248, 0, 0}, 14), Multicast, "RESERVED", "予約済みマルチキャストアドレス", "RFC 5771", N},
    {V4({224, 252, 0, 0}, 14), Multicast, "DIS Transient Groups", "DIS一時マルチキャストグループ", "RFC 5771", Y},
    {V4({225, 0, 0, 0}, 8), Multicast, "RESERVED", "予約済みマルチキャストアドレス", "RFC 5771", N},
    {V4({226, 0, 0, 0}, 7), Multicast, "RESERVED", "予約済みマルチキャストアドレス", "RFC 5771", N},
    {V4({228, 0, 0, 0}, 6), Multicast, "RESERVED", "予約済みマルチキャストアドレス", "RFC 5771", N},
    {V4({232, 0, 0, 0}, 8), Multicast, "Source-Specific Multicast Block", "送信元指定マルチキャストブロック", "RFC 4607", Y},
    {V4({233, 0, 0, 0}, 9), Multicast, "GLOP Block", "GLOPマルチキャストブロック", "RFC 3180", Y},
    {V4({233, 128, 0, 0}, 10), Multicast, "GLOP Block", "GLOPマルチキャストブロック", "RFC 3180", Y},
    {V4({233, 192, 0, 0}, 11), Multicast, "GLOP Block", "GLOPマルチキャストブロック", "RFC 3180", Y},
    {V4({233, 224, 0, 0}, 12), Multicast, "GLOP Block", "GLOPマルチキャストブロック", "RFC 3180", Y},
    {V4({233, 240, 0, 0}, 13), Multicast, "GLOP Block", "GLOPマルチキャストブロック", "RFC 3180", Y},
    {V4({233, 248, 0, 0}, 14), Multicast, "GLOP Block", "GLOPマルチキャストブロック", "RFC 3180", Y},
    {V4({233, 252, 0, 0}, 14), Multicast, "AD-HOC Block III", "マルチキャストのアドホックブロックIII", "RFC 5771", Y},
    {V4({233, 252, 0, 0}, 24), Multicast, "MCAST-TEST-NET", "文書用マルチキャストアドレス(MCAST-TEST-NET)", "RFC 5771, RFC 6676", N},
    {V4({234, 0, 0, 0}, 8), Multicast, "Unicast-Prefix-based IPv4 Multicast Addresses", "ユニキャストプレフィックスベースマルチキャストアドレス", "RFC 6034", Y},
    {V4({235, 0, 0, 0}, 8), Multicast, "RESERVED", "予約済みマルチキャストアドレス", "RFC 5771", N},
    {V4({236, 0, 0, 0}, 7), Multicast, "RESERVED", "予約済みマルチキャストアドレス", "RFC 5771", N},
    {V4({238, 0, 0, 0}, 8), Multicast, "RESERVED", "予約済みマルチキャストアドレス", "RFC 5771", N},
    {V4({239, 0, 0, 0}, 8), Multicast, "Administratively Scoped Block", "管理スコープマルチキャストアドレス", "RFC 2365", N},
    {V4({239, 192, 0, 0}, 14), Multicast, "Organization-Local Scope", "組織ローカルスコープマルチキャストアドレス", "RFC 2365", N},
    {V4({239, 255, 0, 0}, 16), Multicast, "IPv4 Local Scope", "ローカルスコープマルチキャストアドレス", "RFC 2365", N},
};

constexpr SpecialBlock kV4Global = {
    V4({0, 0, 0, 0}, 0), Global, "Global Unicast", "グローバルユニキャストアドレス", "RFC 791", Y};

// The IANA IPv6 Special-Purpose Address Registry, then the IANA IPv6 Address
// Space Registry's blocks around it, so that every address has a row: the
// global unicast space, the space reserved by the IETF and multicast, whose
// reach is its scope's (MulticastScope).
constexpr SpecialBlock kV6[] = {
    {V6({0, 0, 0, 0, 0, 0, 0, 1}, 128), Loopback, "Loopback Address", "ループバックアドレス", "RFC 4291", N},
    {V6({}, 128), Unspecified, "Unspecified Address", "未指定アドレス", "RFC 4291", N},
    {V6({0, 0, 0, 0, 0, 0xffff}, 96), Ipv4Mapped, "IPv4-mapped Address", "IPv4マップドアドレス", "RFC 4291", N},
    {V6({0x64, 0xff9b}, 96), Nat64, "IPv4-IPv6 Translat.", "IPv4/IPv6変換用アドレス", "RFC 6052", Y},
    {V6({0x64, 0xff9b, 1}, 48), Nat64, "IPv4-IPv6 Translat.", "IPv4/IPv6変換用ローカルアドレス", "RFC 8215", N},
    {V6({0x100}, 64), DiscardOnly, "Discard-Only Address Block", "破棄専用アドレス", "RFC 6666", N},
    {V6({0x100, 0, 0, 1}, 64), Dummy, "Dummy IPv6 Prefix", "IPv6ダミープレフィックス", "RFC 9780", N},
    {V6({0x2001}, 23), Protocol, "IETF Protocol Assignments", "IETFプロトコル割り当て", "RFC 2928", N},
    {V6({0x2001}, 32), Teredo, "TEREDO", "Teredoアドレス", "RFC 4380, RFC 8190", NA},
    {V6({0x2001, 1, 0, 0, 0, 0, 0, 1}, 128), Global, "Port Control Protocol Anycast", "PCPエニーキャストアドレス", "RFC 7723", Y},
    {V6({0x2001, 1, 0, 0, 0, 0, 0, 2}, 128), Global, "Traversal Using Relays around NAT Anycast", "TURNエニーキャストアドレス", "RFC 8155", Y},
    {V6({0x2001, 1, 0, 0, 0, 0, 0, 3}, 128), Global, "DNS-SD Service Registration Protocol Anycast Address", "DNS-SD SRPエニーキャストアドレス", "RFC 9665", Y},
    {V6({0x2001, 2}, 48), Benchmark, "Benchmarking", "ベンチマーク用アドレス", "RFC 5180", N},
    {V6({0x2001, 3}, 32), Global, "AMT", "AMT用アドレス", "RFC 7450", Y},
    {V6({0x2001, 4, 0x112}, 48), Global, "AS112-v6", "AS112用アドレス", "RFC 7535", Y},
    {V6({0x2001, 0x10}, 28), Deprecated, "Deprecated (previously ORCHID)", "廃止(旧ORCHID)", "RFC 4843", NA},
    {V6({0x2001, 0x20}, 28), Global, "ORCHIDv2", "ORCHIDv2アドレス", "RFC 7343", Y},
    {V6({0x2001, 0x30}, 28), Global, "Drone Remote ID Protocol Entity Tags (DETs) Prefix", "ドローンリモートIDエンティティタグ(DET)プレフィックス", "RFC 9374", Y},
    {V6({0x2001, 0xdb8}, 32), Documentation, "Documentation", "文書用アドレス", "RFC 3849", N},
    {V6({0x2002}, 16), SixToFour, "6to4", "6to4アドレス", "RFC 3056", NA},
    {V6({0x2620, 0x4f, 0x8000}, 48), Global, "Direct Delegation AS112 Service", "AS112直接委任サービス", "RFC 7534", Y},
    {V6({0x3fff}, 20), Documentation, "Documentation", "文書用アドレス", "RFC 9637", N},
    {V6({0x5f00}, 16), SegmentRouting, "Segment Routing (SRv6) SIDs", "SRv6 SID", "RFC 9602", N},
    {V6({0xfc00}, 7), UniqueLocal, "Unique-Local", "ユニークローカルアドレス", "RFC 4193, RFC 8190", N},
    {V6({0xfe80}, 10), LinkLocal, "Link-Local Unicast", "リンクローカルユニキャストアドレス", "RFC 4291", N},

    {V6({0x2000}, 3), Global, "Global Unicast", "グローバルユニキャストアドレス", "RFC 4291", Y},
    {V6({0xff00}, 8), Multicast, "Multicast", "マルチキャストアドレス", "RFC 4291", NA},
    {V6({0x0000}, 8), Reserved, "Reserved by IETF", "IETF予約済みアドレス", "RFC 4291", N},
    {V6({0x0100}, 8), Reserved, "Reserved by IETF", "IETF予約済みアドレス", "RFC 4291", N},
    {V6({0x0200}, 7), Reserved, "Reserved by IETF", "IETF予約済みアドレス", "RFC 4048", N},
    {V6({0x0400}, 6), Reserved, "Reserved by IETF", "IETF予約済みアドレス", "RFC 4291", N},
    {V6({0x0800}, 5), Reserved, "Reserved by IETF", "IETF予約済みアドレス", "RFC 4291", N},
    {V6({0x1000}, 4), Reserved, "Reserved by IETF", "IETF予約済みアドレス", "RFC 4291", N},
    {V6({0x4000}, 3), Reserved, "Reserved by IETF", "IETF予約済みアドレス", "RFC 4291", N},
    {V6({0x6000}, 3), Reserved, "Reserved by IETF", "IETF予約済みアドレス", "RFC 4291", N},
    {V6({0x8000}, 3), Reserved, "Reserved by IETF", "IETF予約済みアドレス", "RFC 4291", N},
    {V6({0xa000}, 3), Reserved, "Reserved by IETF", "IETF予約済みアドレス", "RFC 4291", N},
    {V6({0xc000}, 3), Reserved, "Reserved by IETF", "IETF予約済みアドレス", "RFC 4291", N},
    {V6({0xe000}, 4), Reserved, "Reserved by IETF", "IETF予約済みアドレス", "RFC 4291", N},
    {V6({0xf000}, 5), Reserved, "Reserved by IETF", "IETF予約済みアドレス", "RFC 4291", N},
    {V6({0xf800}, 6), Reserved, "Reserved by IETF", "IETF予約済みアドレス", "RFC 4291", N},
    {V6({0xfe00}, 9), Reserved, "Reserved by IETF", "IETF予約済みアドレス", "RFC 4291", N},
    {V6({0xfec0}, 10), Reserved, "Reserved by IETF", "IETF予約済みアドレス", "RFC 3879", N},
};

constexpr std::size_t kV6Global = 25;

static_assert(kV6[kV6Global].name == "Global Unicast");

constexpr std::string_view kTokens[] = {
    "global", "private", "shared", "loopback", "link-local", "multicast", "documentation", "benchmark",
    "reserved", "unspecified", "this-network", "broadcast", "ietf-protocol", "dummy", "deprecated",
    "ipv4-mapped", "nat64", "discard-only", "teredo", "6to4", "segment-routing", "unique-local",
};
static_assert(std::size(kTokens) == static_cast<std::size_t>(UniqueLocal) + 1, "a token for each category");

} // namespace

std::string_view Token(Category category)
{
    return kTokens[static_cast<std::size_t>(category)];
}

std::span<const SpecialBlock> SpecialBlocks(Family family)
{
    if (family == Family::V4) return kV4;
    return kV6;
}

const SpecialBlock &AddressSpace(const Address &address)
{
    const SpecialBlock *best = nullptr;
    for (const auto &row : SpecialBlocks(address.family)) {
        if (Contains(row.block, address) && (!best || row.block.length > best->block.length)) best = &row;
    }
    if (best) return *best;
    return address.family == Family::V4 ? kV4Global : kV6[kV6Global];
}

std::string_view MulticastScope(const Address &address)
{
    if (address.family != Family::V6 || address.value >> 120 != 0xFF) return {};
    switch (static_cast<unsigned>(address.value >> 112) & 0xF) {
    case 0x0: return "reserved";
    case 0x1: return "interface-local";
    case 0x2: return "link-local";
    case 0x3: return "realm-local";
    case 0x4: return "admin-local";
    case 0x5: return "site-local";
    case 0x8: return "organization-local";
    case 0xE: return "global";
    case 0xF: return "reserved";
    default: return "unassigned";
    }
}

std::optional<EmbeddedV4> Embedded(const Address &address)
{
    if (address.family != Family::V6) return std::nullopt;
    const uint128 value = address.value;
    const auto low = static_cast<std::uint32_t>(value);
    if (value >> 32 == 0xFFFF) return EmbeddedV4{"IPv4-mapped", {Family::V4, low}};
    if (value >> 32 == uint128{0x0064'ff9b} << 64) return EmbeddedV4{"NAT64", {Family::V4, low}};
    if (value >> 112 == 0x2002)
        return EmbeddedV4{"6to4", {Family::V4, static_cast<std::uint32_t>(value >> 80)}};
    if (value >> 96 == 0x2001'0000)
        return EmbeddedV4{"Teredo", {Family::V4, static_cast<std::uint32_t>(~low)}};
    return std::nullopt;
}

std::optional<char> ClassOf(const Address &address)
{
    if (address.family != Family::V4) return std::nullopt;
    // The leading ones, up to four, name the class.
    const auto top = static_cast<std::uint8_t>(address.value >> 24);
    return static_cast<char>('A' + std::min(std::countl_one(top), 4));
}

} // namespace ip
