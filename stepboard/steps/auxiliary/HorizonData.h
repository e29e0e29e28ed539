// The picked times of one horizon, for looking up by CMP line and location.
#pragma once

#include <span>
#include <vector>

class HorizonData
{
public:
    struct Pick
    {
        int FirstKey = 0;
        int SecondKey = 0;
        float Time = 0;
    };

    static constexpr float NoTime = -1;

    /// In ascending order of their keys.
    explicit HorizonData(std::vector<Pick> picks = {}) : m_picks(std::move(picks)) {}

    /// In a survey of dimension 2, the time of the pick whose keys enclose the location. In one of dimension
    /// 3, of the picks whose keys enclose the line, that of the first whose second key is the location.
    float GetTime(int line, int location, int dimension) const;

private:
    std::span<const Pick> Enclosing(int key) const;

    std::vector<Pick> m_picks;
};
