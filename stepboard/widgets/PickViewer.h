// Browses the functions of a card, showing the two columns that the card plots. It changes nothing but the
// card's current function.
#pragma once

#include "widgets/form/FormDialog.h"

class KajCardData;

class PickViewer : public FormDialog
{
public:
    explicit PickViewer(KajCardData& card, QWidget* parent = nullptr);
};

/// Runs it modally.
void OpenPickViewer(KajCardData& card);
