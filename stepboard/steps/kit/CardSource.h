// What a card step offers to the processing steps that are linked to it.
#pragma once

#include "voklib/cards/KajCardData.h"

#include <memory>

class CardSource
{
public:
    virtual ~CardSource() = default;

    /// A new card of the step's kind, on its file and with its columns. It is not loaded yet. Null, with
    /// the message given, when the columns cannot be had.
    virtual std::unique_ptr<KajCardData> MakeCard() const = 0;
    /// The rows of the flow by which the card is read where they are not its format's own, as
    /// "NumberOfCommentLines 0 (1 by default)"; empty where it is read as its format is.
    virtual QString FlowColumnsText() const { return {}; }
};
