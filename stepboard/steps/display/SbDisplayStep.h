// The base of this family's display steps. A step is a row of data over the shared settings: which of
// them it stores, in which order, and what its constructor gives them. From those rows come its flow
// parameters, its worker copy and its display link.
#pragma once

#include "engine/SbDisplay.h"
#include "steps/display/DisplaySettings.h"

#include <span>

class SbDisplayStep : public SbDisplay, public DisplaySettings
{
    Q_OBJECT

public:
    /// The numbered SPS file entries, written right after "UseSPS".
    static constexpr const char* SpsFileRows = "File%1";

    /// As stored; a step with a map file makes a relative name absolute against the Survey folder.
    virtual QString GetMapFileName() const;

    /// A link when this display can show what `source` describes; none otherwise. The link copies the
    /// settings now and never reads the step again.
    std::shared_ptr<DisplayLink> MakeLink(const SeismicData* source) const override;
    bool CapturesImages() const override { return CaptureImages; }

protected:
    explicit SbDisplayStep(const StepInfo& info);

    /// The stored settings in their order in the flow, by parameter name.
    virtual std::span<const char* const> StoredSettings() const = 0;
    /// Whether MapFileName is written relative to the Survey folder.
    virtual bool HasMapFile() const { return false; }
    /// Whether ColorScaleName is written relative to the colour-scale folder.
    virtual bool HasRelativeColorScale() const { return false; }
    /// Whether the background image's file and rectangles are written only while the image is used.
    virtual bool ImageOnlyWhenUsed() const { return false; }

    void Describe(ParameterTable& table) override;
};
