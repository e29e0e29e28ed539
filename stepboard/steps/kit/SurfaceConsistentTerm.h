// One term of a surface-consistent model: a source, a receiver, a midpoint or an offset class. It gathers
// what a step measures on its traces, as one value or as a spectrum, and later carries the solution.
#pragma once

#include <array>
#include <compare>
#include <vector>

enum class TermKind { Source, Receiver, Midpoint, Offset };

inline constexpr std::array TermKinds{TermKind::Source, TermKind::Receiver, TermKind::Midpoint,
                                      TermKind::Offset};

/// One value for each kind of term, in the order of TermKinds.
template <class T>
struct ByTermKind
{
    std::array<T, TermKinds.size()> Values{};

    T& operator[](TermKind kind) { return Values[static_cast<int>(kind)]; }
    const T& operator[](TermKind kind) const { return Values[static_cast<int>(kind)]; }
    auto begin() const { return Values.begin(); }
    auto end() const { return Values.end(); }
};

/// A place on the step's grid. An offset class has its bin as the location, on line 0.
struct TermKey
{
    int Line = 0;
    int Location = 0;

    auto operator<=>(const TermKey&) const = default;
};

struct SurfaceConsistentTerm
{
    TermKey Key;

    // From the header of the term's first trace. An offset term has those of that trace's midpoint.
    double Line = 0;
    double Location = 0;
    double Easting = 0;
    double Northing = 0;

    /// The term's traces, numbered from 0 in the order in which the model got them.
    std::vector<int> TraceRefs;

    // The step's own: the sum over the term's traces, and the solution.
    float ValueSum = 0;
    float TermValue = 0;
    std::vector<float> SpectrumSum;
    std::vector<float> TermSpectrum;

    int TraceCount() const { return static_cast<int>(TraceRefs.size()); }
};
