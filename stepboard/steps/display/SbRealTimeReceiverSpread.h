// The settings of a map of the receiver spread: each receiver is placed by its headers and judged by one
// monitored header against an acceptance criterion. Receivers and the extent of the map may come from SPS
// receiver files, and a background image may lie under it.
#pragma once

#include "steps/display/SbRealTimeAttribute.h"

#include <QStringList>

class SbRealTimeReceiverSpread : public SbRealTimeAttribute
{
public:
    static const StepInfo Info;

    /// The operators of the criterion, in the order of ItsAcceptanceType.
    const QStringList AcceptanceOperators{">", ">=", "<", "<=", "=", "!="};

    /// While the dialog is open: the background image was read, and its placement is known.
    bool IsImageLoaded = false;
    bool IsImageConfigured = false;

    SbRealTimeReceiverSpread();

    void EditParameters() override;

private:
    std::span<const char* const> StoredSettings() const override;
};
