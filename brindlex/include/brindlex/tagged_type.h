#pragma once

#include <utility>

namespace brindlex {

// A value of type T that carries its meaning in its type (the Tag), so two
// arguments of the same plain type cannot be swapped by mistake.
template <typename Tag, typename T>
class TaggedType {
public:
    using ValueType = T;

    TaggedType() : value_() {}
    explicit TaggedType(T value) : value_(std::move(value)) {}

    const T& value() const { return value_; }
    operator const T&() const { return value_; }

    bool operator==(const TaggedType& other) const { return value_ == other.value_; }
    bool operator!=(const TaggedType& other) const { return !(value_ == other.value_); }
    bool operator<(const TaggedType& other) const { return value_ < other.value_; }

private:
    T value_;
};

}  // namespace brindlex
