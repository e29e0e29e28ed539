// A complex value that turns by a fixed angle at each step, without a sine and cosine for each.
#pragma once

#include "numerics/Complex.h"

namespace numerics {

class Phasor
{
public:
    // The turn is held as exp(i step) - 1, which keeps its precision for small angles.
    Phasor(dcomplex start, double step)
        : m_value(start), m_turn(-2 * std::sin(step / 2) * std::sin(step / 2), std::sin(step))
    {}

    /// The present value; the next call gives it turned once more.
    dcomplex next()
    {
        const dcomplex value = m_value;
        m_value += product(value, m_turn);
        return value;
    }

    /// The present value, and exp(i step) - 1, for code that turns several phasors side by side.
    dcomplex value() const { return m_value; }
    dcomplex turn() const { return m_turn; }

private:
    dcomplex m_value;
    dcomplex m_turn;
};

} // namespace numerics
