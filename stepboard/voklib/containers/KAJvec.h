// The vector: an owned array with checked element access. It converts to std::span, and `p` is the
// unchecked way in for hot loops. Operations beyond the members are in the other headers of this folder,
// by topic, and are found by argument lookup.
#pragma once

#include "voklib/containers/Checks.h"
#include "voklib/containers/Storage.h"
#include "voklib/containers/VecError.h"

#include <algorithm>
#include <concepts>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <span>
#include <utility>

namespace kaj {

template <class T>
class KAJvec;

/// Index lists and integer tables.
using ivec = KAJvec<int>;
/// Masks, as comparisons give them.
using bvec = KAJvec<bool>;

/// New elements are zero. Ranges include `last`. Whatever part of a range or an index list lies outside
/// the vector reads as zero and is not written.
template <class T>
class KAJvec
{
public:
    using value_type = T;
    using iterator = T*;
    using const_iterator = const T*;

    /// The count, as it was given; below 1 the vector is empty. For reading only, like `p`.
    int n = 0;
    /// The elements; null when there are none.
    T* p = nullptr;

    KAJvec() = default;
    explicit KAJvec(int count) : n(count)
    {
        if (count > 0)
            m_storage = std::make_unique<T[]>(count);
        p = m_storage.get();
    }
    KAJvec(int count, const T& value) : KAJvec(count) { fill(value); }
    /// A template, so that a literal 0 is a fill value and not a null array.
    template <std::same_as<T> Element>
    KAJvec(int count, const Element* array) : KAJvec(count)
    {
        std::copy_n(array, size(), p);
    }
    explicit KAJvec(std::span<const T> values) : KAJvec(static_cast<int>(values.size()), values.data()) {}
    KAJvec(std::initializer_list<T> values) : KAJvec(static_cast<int>(values.size()), values.begin()) {}
    /// Empty, without a report, unless the whole range lies in `source`.
    KAJvec(const KAJvec& source, int first, int last)
    {
        if (detail::isRange(first, last, source.n))
            *this = KAJvec(last - first + 1, source.p + first);
    }

    KAJvec(const KAJvec& other) : KAJvec(other.n, other.begin()) {}
    KAJvec(KAJvec&& other) noexcept { *this = std::move(other); }
    KAJvec& operator=(const KAJvec& other)
    {
        if (this != &other) {
            resize(other.n);
            std::copy(other.begin(), other.end(), p);
        }
        return *this;
    }
    KAJvec& operator=(KAJvec&& other) noexcept
    {
        n = std::exchange(other.n, 0);
        p = std::exchange(other.p, nullptr);
        m_storage = std::move(other.m_storage);
        return *this;
    }
    /// Sets every element. A template, so that assigning `{}` empties the vector.
    template <std::convertible_to<T> Value>
    KAJvec& operator=(const Value& value)
    {
        fill(static_cast<T>(value));
        return *this;
    }

    int size() const { return std::max(n, 0); }
    bool empty() const { return n < 1; }
    T* data() { return p; }
    const T* data() const { return p; }
    T* begin() { return p; }
    const T* begin() const { return p; }
    T* end() { return p + size(); }
    const T* end() const { return p + size(); }

    /// A bad index is reported, and yields a zero that is no part of the vector.
    T& operator[](int i) { return element(i, checks::Vector<T>.Subscript); }
    const T& operator[](int i) const { return element(i, checks::Vector<T>.ConstSubscript); }

    /// The elements at the listed positions.
    KAJvec operator()(const ivec& positions) const
    {
        KAJvec gathered(positions.size());
        for (int k = 0; k < positions.n; ++k) {
            if (detail::isIndex(positions.p[k], n))
                gathered.p[k] = p[positions.p[k]];
        }
        return gathered;
    }

    KAJvec subset(int first, int last) const { return KAJvec(*this, first, last); }

    /// Writes exactly `count` values, padding with zeros; the whole vector for a count below 1.
    void copyTo(T* out, int count) const
    {
        const int copied = count < 1 ? size() : std::min(count, size());
        std::fill_n(std::copy_n(p, copied, out), std::max(count, copied) - copied, T{});
    }

    /// Keeps the contents only if the count is unchanged.
    void resize(int count)
    {
        if (count == n)
            return;
        *this = KAJvec(); // The old array goes first, so that the two never need room together.
        *this = KAJvec(count);
    }

    /// Keeps the leading elements.
    void resizekeep(int count)
    {
        if (count == n)
            return;
        KAJvec resized(std::max(count, 0));
        std::copy_n(p, std::min(size(), resized.n), resized.p);
        *this = std::move(resized);
    }

    void assign(int count, T value)
    {
        resize(count);
        fill(value);
    }

    void append(const KAJvec& tail)
    {
        if (!tail.empty())
            *this = concat(*this, tail);
    }

    void fill(T value) { std::fill(begin(), end(), value); }

    void setsubset(int first, int last, const KAJvec& source)
    {
        if (&source == this)
            return setsubset(first, last, KAJvec(source));
        // A mask must match the range; any other source may be longer.
        const std::int64_t length = std::int64_t{last} - first + 1;
        const bool sourceFits = std::same_as<T, bool> ? source.n == length : source.n >= length;
        if (verify(sourceFits, checks::Vector<T>.SourceLength))
            verify(first >= 0 && last < n, checks::Vector<T>.SourceRange);

        const std::int64_t end =
            std::min<std::int64_t>(size(), first + std::min<std::int64_t>(length, source.n));
        for (std::int64_t i = std::max(first, 0); i < end; ++i)
            p[i] = source.p[i - first];
    }

    void setsubset(int first, int last, T value)
    {
        verify(first >= 0 && last < n, checks::Vector<T>.ValueRange);
        for (int i = std::max(first, 0), top = std::min(last, size() - 1); i <= top; ++i)
            p[i] = value;
    }

    void setsubset(const ivec& positions, const KAJvec& source)
    {
        verify(positions.n == source.n, checks::Vector<T>.ListLength);
        scatter(positions, source);
    }

    void setsubset(const ivec& positions, T value) { setat(positions, value); }

    void setat(const ivec& positions, T value)
    {
        for (const int position : positions) {
            if (detail::isIndex(position, n))
                p[position] = value;
        }
    }

    void reverse() { std::reverse(begin(), end()); }
    /// Circular: element i moves to (i + places) mod n.
    void shift(int places) { detail::rotate<T>(*this, places); }
    /// Element i moves to i + places; the vacated elements take `fillValue`.
    void shift(int places, T fillValue) { detail::shiftAndFill<T>(*this, places, fillValue); }

    /// The lower bound is tested first. NaN passes.
    void clip(T low, T high)
    {
        for (T& value : *this)
            value = detail::clipped(value, low, high);
    }
    void clipbelow(T floor)
    {
        for (T& value : *this)
            value = std::max(value, floor);
    }
    void clipAbove(T ceiling)
    {
        for (T& value : *this)
            value = std::min(value, ceiling);
    }
    void clipBelow(T floor) { clipbelow(floor); }
    void limitBelow(T floor) { clipbelow(floor); }
    void limitAbove(T ceiling) { clipAbove(ceiling); }

    /// The free index() of Sorting.h, as a member of ivec.
    static ivec index(const ivec& values) requires std::same_as<T, int>;

private:
    template <class>
    friend class KAJmat;

    T& element(int i, const Check& check) const
    {
        if (detail::isIndex(i, n)) [[likely]]
            return p[i];
        return *detail::spareElements<T>(check, 1);
    }

    void scatter(const ivec& positions, const KAJvec& source)
    {
        if (&source == this)
            return scatter(positions, KAJvec(source));
        for (int k = 0; k < std::min(positions.n, source.n); ++k) {
            if (detail::isIndex(positions.p[k], n))
                p[positions.p[k]] = source.p[k];
        }
    }

    std::unique_ptr<T[]> m_storage;
};

template <class T>
KAJvec<T> concat(const KAJvec<T>& head, const KAJvec<T>& tail)
{
    KAJvec<T> joined(head.size() + tail.size());
    std::copy(tail.begin(), tail.end(), std::copy(head.begin(), head.end(), joined.p));
    return joined;
}

template <class T>
KAJvec<T> reverse(KAJvec<T> values)
{
    values.reverse();
    return values;
}

template <class T>
void reverse(const KAJvec<T>& values, KAJvec<T>& out)
{
    out = values;
    out.reverse();
}

} // namespace kaj

using kaj::bvec;
using kaj::ivec;
using kaj::KAJvec;
using kaj::vecError;
