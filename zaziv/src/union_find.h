#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

namespace LibZaziv {

// Disjoint sets over the numbers 0 to n - 1, each set rooted at its
// smallest member, so that numbering sets by their first member follows the
// original order.
class UnionFind {
public:
    explicit UnionFind(std::size_t count) : parent_(count) {
        for (std::size_t i = 0; i < count; ++i) parent_[i] = uint32_t(i);
    }

    uint32_t root(uint32_t i) {
        while (parent_[i] != i) {
            parent_[i] = parent_[parent_[i]];
            i = parent_[i];
        }
        return i;
    }

    void join(uint32_t a, uint32_t b) {
        a = root(a);
        b = root(b);
        if (a != b) parent_[std::max(a, b)] = std::min(a, b);
    }

private:
    std::vector<uint32_t> parent_;
};

}  // namespace LibZaziv
