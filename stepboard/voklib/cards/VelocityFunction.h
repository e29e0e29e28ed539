// The cards of velocity, gamma and eta functions: (time, value) picks at a line and location, which a
// lookup converts, samples and interpolates to any place.
//
//     std::vector<float> velocities(samplesPerTrace);
//     card.FunctionAtTrace(trace, dimension, {VelocityKind::Rms, sampleInterval}, velocities);
#pragma once

#include "voklib/cards/KajCardData.h"
#include "voklib/cards/VelocityConversion.h"
#include "voklib/containers/KAJmat.h"

class KajProject;
class SeismicTrace;
namespace kaj {
class trigrid;
}

/// What a lookup is to give. Sample i lies at the start plus i times the interval. Gamma and eta come as they
/// are, whichever kind is asked for.
struct VelocitySampling
{
    VelocityKind Kind = VelocityKind::Rms;
    float Interval = 0; ///< Milliseconds, or a length for a function of depth.
    bool InDepth = false;
    float Start = 0; ///< Of the first sample: a trace's delay.
};

/// Where a card is asked: by its two keys in a survey of dimension 2, else by the CMP's position.
struct VelocityLocation
{
    int Dimension = 0;
    double Key1 = 0;
    double Key2 = 0;
    double Easting = 0;
    double Northing = 0;

    bool operator==(const VelocityLocation&) const = default;
};

class VelocityFunction : public KajCardData
{
public:
    /// Every sample that a card without functions gives: so fast that there is no moveout.
    static constexpr float NoMoveoutVelocity = 1e7F;

    /// The layout's format type chooses between the card file (0) and a "CGG" listing (1). Both are saved
    /// as a card file.
    VelocityFunction(VokConsole* console, QString fileName,
                     const CardColumnLayout& layout = CardColumnLayout().SetVelocityDefaults());

    // Lookups. Each overwrites all its samples.

    /// Traces with equal locations have equal functions, so a step need only ask when this changes.
    VelocityLocation LocationOf(const SeismicTrace& trace, int dimension) const;
    void FunctionAtKeys(const VelocityLocation& location, const VelocitySampling& sampling,
                        std::span<float> samples) const;
    void FunctionAtTrace(const SeismicTrace& trace, int dimension, const VelocitySampling& sampling,
                         std::span<float> samples) const;
    /// The mean of all functions, in the card's output kind.
    void AverageFunction(float interval, std::span<float> samples) const;
    /// One row for each function, in the order of the index and of SetGridVertices.
    void SampleFunctions(const VelocitySampling& sampling, int sampleCount, KAJmat<float>& functions) const;
    /// Gives the grid the bin location (x) and line (y) of every function; for functions without such
    /// numbers, those of their coordinates in the project's survey. False, without a message, for an empty
    /// card, a survey that is neither 2-D nor 3-D or cannot place them, and several lines in a 2-D survey.
    [[nodiscard]] bool SetGridVertices(const KajProject& project, kaj::trigrid& grid) const;

    /// Also knows the records of constant-velocity stacks and migrations.
    std::vector<SeismicPick> PicksAtTrace(const SeismicRecord& record) const override;

    // The rows hold the input kind, which loading takes from the file's header; the output kind is what
    // ConvertFunctionsInPlace makes of them and the header that is written. A gamma or eta card keeps its
    // kind.

    VelocityKind InputKind() const { return m_conversion.InputKind; }
    bool InputInDepth() const { return m_conversion.InputInDepth; }
    VelocityKind OutputKind() const { return m_conversion.OutputKind; }
    /// These two set the output as well.
    void SetInputKind(VelocityKind kind) { SetInputKindAndDepth(kind, InputInDepth()); }
    void SetInputKindAndDepth(VelocityKind kind, bool inDepth);
    void SetOutputKind(VelocityKind kind);
    /// In samples, for the lookups that give interval velocities. Loading resets it to 0.
    void SetSmoothingLength(int length) { m_conversion.SmoothingLength = length; }

    TimeCurve
    ConvertCurrentFunction(VelocityKind kind, bool inDepth,
                           float minimumVelocity = VelocityConversion::DefaultMinimumVelocity) const;
    /// Afterwards the output kind is the input kind too.
    void ConvertFunctionsInPlace();
    /// Replaces the rows by these, in any order. Their first two sort keys become the card's.
    void CopyFunctionsFrom(std::vector<SeismicPick> rows);

    /// A pick that is not there is no failure.
    bool DeletePick(const SeismicPick& pick) override;

    QString HeaderText() const override;
    QString YAxisLabel() const override { return InputInDepth() ? "Depth" : KajCardData::YAxisLabel(); }

protected:
    /// `contents` is Gamma or Eta, or Rms for a card of any kind of velocity.
    VelocityFunction(VokConsole* console, QString fileName, const CardColumnLayout& layout,
                     VelocityKind contents);

private:
    bool ReadContents(ColumnReader& reader) override;
    bool ReadHeader(ColumnReader& reader) override;
    bool ReadListing(ColumnReader& reader);

    QPointF MapPosition(const SeismicPick& row) const override { return {row.CmpEasting, row.CmpNorthing}; }
    VelocityConversion ConversionTo(VelocityKind kind, bool inDepth) const;

    VelocityKind m_contents;
    VelocityConversion m_conversion;
};

/// The ratio of P to S velocity, for converted waves.
class GammaCard : public VelocityFunction
{
public:
    GammaCard(VokConsole* console, QString fileName,
              const CardColumnLayout& layout = CardColumnLayout().SetVelocityDefaults())
        : VelocityFunction(console, std::move(fileName), layout, VelocityKind::Gamma)
    {}
};

/// The parameter of nonhyperbolic moveout.
class EtaFunction : public VelocityFunction
{
public:
    EtaFunction(VokConsole* console, QString fileName,
                const CardColumnLayout& layout = CardColumnLayout().SetVelocityDefaults())
        : VelocityFunction(console, std::move(fileName), layout, VelocityKind::Eta)
    {}

    QStringList GetColumnNames() const override;
};
