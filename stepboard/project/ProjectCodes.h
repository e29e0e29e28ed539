// The coded attributes of a project and its survey, with the texts that stand for them in files.
#pragma once

#include <QString>

#include <algorithm>
#include <array>

enum class SurveyType { Undefined = 0, TwoD = 2, ThreeD = 3, CrookedLine = 4, Vsp = 5 };
enum class LengthUnits { Meters = 1, Feet = 2 };
enum class Acquisition { Land = 0, Marine = 1, Transition = 2 };
enum class DataComponents { One = 0, Two = 1, Three = 2, Four = 3 };

/// The point of the first bin that the grid's origin names.
enum class BinReference { Center = 0, Corner = 1 };

/// How a 3-D grid is laid out or, with the same codes, how a crooked line is fitted.
enum class LayoutMethod {
    OriginAndInlineAzimuth = 0,
    OriginAndCrosslineAzimuth = 1,
    ThreeCorners = 2,

    WeightedSum = 0,
    ManualLinear = 1,
};

template <typename Code, std::size_t Count>
struct CodeTexts
{
    struct Row
    {
        Code Value;
        const char* Text;
    };

    std::array<Row, Count> Rows;
    const char* OtherText = "Undefined";

    QString TextOf(Code code) const
    {
        const auto row = std::ranges::find(Rows, code, &Row::Value);
        return row != Rows.end() ? row->Text : OtherText;
    }

    /// A text that is not listed leaves `code` as it is.
    void Read(const QString& text, Code& code) const
    {
        const auto row = std::ranges::find_if(Rows, [&](const Row& each) { return text == each.Text; });
        if (row != Rows.end())
            code = row->Value;
    }
};

inline constexpr CodeTexts<SurveyType, 4> SurveyTypeTexts{{{{SurveyType::TwoD, "2D"},
                                                            {SurveyType::CrookedLine, "2.5D"},
                                                            {SurveyType::ThreeD, "3D"},
                                                            {SurveyType::Vsp, "VSP"}}}};
