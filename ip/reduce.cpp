#include "ip/reduce.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <optional>
#include <vector>

namespace ip {
namespace {

// One family's prefixes, ascending and disjoint, as the leaves of a binary
// tree whose inner nodes are where two neighbours' common bits end (each
// has two children, since the leaves are disjoint). For each node and each
// k up to the budget, the fewest addresses that k prefixes covering its
// leaves add: one prefix, the node's own, adds all it holds beyond them;
// more split between the two children. Where neither choice can be bettered
// the node keeps the smaller k.
class Tree {
public:
    Tree(Family family, std::vector<Prefix> leaves, std::size_t budget)
        : family_(family), leaves_(std::move(leaves)), budget_(budget)
    {
        Build();
    }

    // waste[k - 1]: the fewest addresses added with at most k prefixes, for
    // k from 1 to the smaller of the budget and the leaves.
    const std::vector<uint128> &Waste()
    {
        if (waste_.empty()) waste_ = Solve(root_).waste;
        return waste_;
    }

    // The k prefixes that add waste[k - 1].
    void Cover(std::size_t k, AddressSet &cover) const { Emit(root_, k, cover); }

private:
    // A child: a node's index, or a leaf's index as ~index.
    using Child = std::int64_t;
    struct Node {
        Prefix prefix;           // the bits its leaves share
        Child left;              // its lower half's subtree
        Child right;             // its upper half's subtree
        std::size_t choices = 0; // where its choices start in choices_
    };
    struct Solved {
        std::vector<uint128> waste;
        uint128 held = 0; // the leaves' addresses less one
    };

    // The bits two different networks share from the top.
    int CommonBits(const Prefix &a, const Prefix &b) const
    {
        const uint128 differ = a.network.value ^ b.network.value;
        const auto high = static_cast<std::uint64_t>(differ >> 64);
        const int zeros = high != 0 ? std::countl_zero(high) : 64 + std::countl_zero(static_cast<std::uint64_t>(differ));
        return zeros - (128 - Bits(family_));
    }

    // The nodes as a Cartesian tree of the neighbours' common bits: fewest
    // bits at the root. A stack holds the right spine as it grows.
    void Build()
    {
        if (leaves_.size() == 1) {
            root_ = ~Child{0};
            return;
        }
        std::vector<std::size_t> spine;
        for (std::size_t i = 0; i + 1 < leaves_.size(); ++i) {
            const int length = CommonBits(leaves_[i], leaves_[i + 1]);
            Child left = ~static_cast<Child>(i);
            while (!spine.empty() && nodes_[spine.back()].prefix.length > length) {
                nodes_[spine.back()].right = left;
                left = static_cast<Child>(spine.back());
                spine.pop_back();
            }
            const Prefix shared = Prefix::Of(leaves_[i].network, length);
            nodes_.push_back(Node{shared, left, 0});
            spine.push_back(nodes_.size() - 1);
        }
        Child right = ~static_cast<Child>(leaves_.size() - 1);
        while (!spine.empty()) {
            nodes_[spine.back()].right = right;
            right = static_cast<Child>(spine.back());
            spine.pop_back();
        }
        root_ = right;
    }

    Prefix PrefixOf(Child child) const
    {
        return child < 0 ? leaves_[static_cast<std::size_t>(~child)] : nodes_[static_cast<std::size_t>(child)].prefix;
    }

    // Children first; at most 129 deep, since lengths grow on every path.
    Solved Solve(Child child)
    {
        if (child < 0) {
            const Prefix leaf = leaves_[static_cast<std::size_t>(~child)];
            return Solved{{0}, RangeOf(leaf).last.value - leaf.network.value};
        }
        Node &node = nodes_[static_cast<std::size_t>(child)];
        const Solved low = Solve(node.left);
        const Solved high = Solve(node.right);
        Solved solved;
        // Both halves' addresses less one each, and one of the two back.
        solved.held = low.held + high.held + 1;
        const uint128 size = RangeOf(node.prefix).last.value - node.prefix.network.value; // less one
        const std::size_t a = low.waste.size(), b = high.waste.size();
        const std::size_t most = std::min(a + b, budget_);
        solved.waste.resize(most);
        solved.waste[0] = size - solved.held;
        node.choices = choices_.size();
        choices_.resize(choices_.size() + most - 1);
        for (std::size_t k = 2; k <= most; ++k) {
            uint128 best = solved.waste[k - 2];
            std::uint32_t choice = 0; // as with k - 1
            const std::size_t from = k > b ? k - b : 1, to = std::min(a, k - 1);
            for (std::size_t i = from; i <= to; ++i) {
                const uint128 waste = low.waste[i - 1] + high.waste[k - i - 1];
                if (waste < best) {
                    best = waste;
                    choice = static_cast<std::uint32_t>(i);
                }
            }
            solved.waste[k - 1] = best;
            choices_[node.choices + k - 2] = choice;
        }
        return solved;
    }

    void Emit(Child child, std::size_t k, AddressSet &cover) const
    {
        if (child >= 0) {
            const Node &node = nodes_[static_cast<std::size_t>(child)];
            // k - 1 where no split at k did better than at k - 1.
            while (k >= 2 && choices_[node.choices + k - 2] == 0) --k;
            if (k >= 2) {
                const std::size_t low = choices_[node.choices + k - 2];
                Emit(node.left, low, cover);
                Emit(node.right, k - low, cover);
                return;
            }
        }
        cover.Add(RangeOf(PrefixOf(child)));
    }

    Family family_;
    std::vector<Prefix> leaves_;
    std::size_t budget_;
    std::vector<Node> nodes_;
    std::vector<std::uint32_t> choices_; // for each node, the lower half's share at k = 2, 3, …
    Child root_ = 0;
    std::vector<uint128> waste_;
};

std::vector<Prefix> PrefixesOf(const AddressSet &set, Family family)
{
    std::vector<Prefix> prefixes;
    set.ForEachRange([&](const Range &range) {
        if (range.first.family == family) ForEachPrefix(range, [&](const Prefix &p) { prefixes.push_back(p); });
    });
    return prefixes;
}

} // namespace

std::optional<Reduction> Reduce(const AddressSet &set, std::size_t budget)
{
    std::vector<Prefix> v4 = PrefixesOf(set, Family::V4);
    std::vector<Prefix> v6 = PrefixesOf(set, Family::V6);
    if (budget < (v4.empty() ? 0u : 1u) + (v6.empty() ? 0u : 1u)) return std::nullopt;
    if (v4.size() + v6.size() <= budget) return Reduction{set, Count()};

    // Each family present gets at least one prefix and at most what the
    // other leaves it; every share is tried.
    const std::size_t room4 = v4.empty() ? 0 : std::min(v4.size(), budget - (v6.empty() ? 0 : 1));
    const std::size_t room6 = v6.empty() ? 0 : std::min(v6.size(), budget - (v4.empty() ? 0 : 1));
    std::optional<Tree> tree4, tree6;
    if (room4 > 0) tree4.emplace(Family::V4, std::move(v4), room4);
    if (room6 > 0) tree6.emplace(Family::V6, std::move(v6), room6);
    const auto waste = [](std::optional<Tree> &tree, std::size_t k) {
        return k == 0 ? Count() : Count(tree->Waste()[k - 1]);
    };
    std::size_t best4 = 0, best6 = 0;
    std::optional<Count> best;
    for (std::size_t k4 = room4 == 0 ? 0 : 1; k4 <= room4; ++k4) {
        const std::size_t k6 = std::min(budget - k4, room6);
        const Count added = waste(tree4, k4) + waste(tree6, k6);
        if (!best || added < *best) {
            best = added;
            best4 = k4;
            best6 = k6;
        }
    }
    Reduction reduction{AddressSet(), *best};
    if (tree4) tree4->Cover(best4, reduction.cover);
    if (tree6) tree6->Cover(best6, reduction.cover);
    return reduction;
}

} // namespace ip
