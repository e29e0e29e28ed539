// The two loops that carry every element-wise operation, for vectors and matrices alike.
#pragma once

#include "voklib/containers/KAJmat.h"
#include "voklib/containers/KAJvec.h"

#include <algorithm>
#include <concepts>
#include <type_traits>

namespace kaj {

template <class C>
using ElementOf = typename C::value_type;

template <class C>
concept Container = std::same_as<C, KAJvec<ElementOf<C>>> || std::same_as<C, KAJmat<ElementOf<C>>>;

template <class A, class B>
bool sameShape(const KAJmat<A>& a, const KAJmat<B>& b)
{
    return a.rows == b.rows && a.cols == b.cols;
}

template <class Out, class In>
void resizeLike(KAJvec<Out>& out, const KAJvec<In>& model)
{
    out.resize(model.n);
}

template <class Out, class In>
void resizeLike(KAJmat<Out>& out, const KAJmat<In>& model)
{
    out.resize(model.rows, model.cols);
}

/// `out` takes the shape of `in`, which it may be, and function(element) of every element.
template <Container In, Container Out, class Function>
void mapInto(const In& in, Out& out, Function function)
{
    resizeLike(out, in);
    std::transform(in.begin(), in.end(), out.begin(), function);
}

/// A container of the same kind and shape that holds function(element) of every element.
template <template <class> class Kind, class T, class Function>
Kind<std::invoke_result_t<Function, T>> mapped(const Kind<T>& in, Function function)
{
    Kind<std::invoke_result_t<Function, T>> out;
    mapInto(in, out, function);
    return out;
}

/// out[k] = function(a[k], b[k]) for the positions that all three have. `out` may be `a` or `b`.
template <Container A, Container B, Container Out, class Function>
void combineInto(const A& a, const B& b, Out& out, Function function)
{
    std::transform(a.begin(), a.begin() + std::min({a.size(), b.size(), out.size()}), b.begin(), out.begin(),
                   function);
}

} // namespace kaj
