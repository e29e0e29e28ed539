// What a control shows and where Ok stores it: a member, or a getter and a setter in braces. What is
// bound must outlive the dialog. Flags, numbers and enums all travel as doubles.
#pragma once

#include "numerics/CheckedConversion.h"

#include <QString>

#include <algorithm>
#include <functional>
#include <type_traits>

namespace Ui {

template <class T>
concept Numeric = (std::is_arithmetic_v<T> || std::is_enum_v<T>)&&!std::is_const_v<T>;

/// A flag, a number or an enum, as a plain value.
struct Code
{
    template <Numeric T>
    Code(T value) : Number(static_cast<double>(value))
    {}

    /// Integers are truncated, and every type is held to its range.
    template <Numeric T>
    T As() const
    {
        if constexpr (std::is_same_v<T, bool>)
            return Number != 0;
        else if constexpr (std::is_enum_v<T>)
            return static_cast<T>(As<std::underlying_type_t<T>>());
        else if constexpr (std::is_integral_v<T>)
            return numerics::truncate_to<T>(Number);
        else
            return static_cast<T>(
                std::clamp<double>(Number, std::numeric_limits<T>::lowest(), std::numeric_limits<T>::max()));
    }

    double Number;
};

struct NumberBinding
{
    /// The control starts empty and is stored nowhere.
    NumberBinding();

    template <Numeric T>
    NumberBinding(T& member)
        : NumberBinding([&member] { return member; }, [&member](T value) { member = value; })
    {
        Member = &member;
    }

    template <std::invocable Getter, class Setter, class T = std::decay_t<std::invoke_result_t<Getter>>>
    NumberBinding(Getter get, Setter set)
        : Get([get] { return Code(get()).Number; }), Set([set](double value) { set(Code(value).As<T>()); }),
          IsWhole(!std::is_floating_point_v<T>), IsSingle(std::is_same_v<T, float>)
    {}

    ~NumberBinding();

    std::function<double()> Get;
    std::function<void(double)> Set;
    bool IsWhole = false;
    /// A float, which holds no real beyond single precision.
    bool IsSingle = false;
    /// The member that is bound, where it is one.
    const void* Member = nullptr;
};

struct TextBinding
{
    /// The control starts empty and is stored nowhere.
    TextBinding();
    TextBinding(QString& member);
    TextBinding(std::function<QString()> get, std::function<void(const QString&)> set);
    ~TextBinding();

    std::function<QString()> Get;
    std::function<void(const QString&)> Set;
};

/// The values of one table column: a vector of numbers, or one member of a vector of rows.
struct ListBinding
{
    ListBinding() = default;

    template <class List, Numeric T = typename List::value_type>
    ListBinding(List& list)
        : Size([&list] { return static_cast<int>(list.size()); }),
          Resize([&list](int size) { list.resize(size); }), At([&list](int row) -> NumberBinding {
              return {[&list, row]() -> T { return list[row]; },
                      [&list, row](T value) { list[row] = value; }};
          }),
          IsWhole(!std::is_floating_point_v<T>), IsSingle(std::is_same_v<T, float>)
    {}

    template <class List, class Entry, Numeric T>
    ListBinding(List& list, T Entry::*member)
        : Size([&list] { return static_cast<int>(list.size()); }),
          Resize([&list](int size) { list.resize(size); }),
          At([&list, member](int row) { return NumberBinding(list[row].*member); }),
          IsWhole(!std::is_floating_point_v<T>), IsSingle(std::is_same_v<T, float>)
    {}

    std::function<int()> Size;
    std::function<void(int)> Resize;
    std::function<NumberBinding(int row)> At;
    bool IsWhole = false;
    bool IsSingle = false;
};

/// A value that the control starts with and that is stored nowhere; the dialog reads it by name.
template <Numeric T>
NumberBinding Initially(T value)
{
    return {[value] { return value; }, [](T) {}};
}
TextBinding Initially(const QString& text);

/// On where the flag is off.
NumberBinding Inverted(const NumberBinding& flag);

} // namespace Ui
