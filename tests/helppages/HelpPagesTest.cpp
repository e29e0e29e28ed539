/*
 * Holds the help pages against the program that they describe. Where a test needs pages,
 * WriteHelpPages makes them into a scratch folder from a step registry and the written pages, and
 * the helpers here cut rows, sections, examples and links out of the HTML by its literal markup,
 * so a change to the markup calls for a change to these patterns. What is cut out is then compared
 * with live objects: a step's parameter table, the objections of a job, or the readers that load
 * an example from a page. Two tables further down pair sentences of the pages with the tests that
 * measure them, and what is left of each text may hold no other figure. The tests share no state
 * but constants, and each makes its own folder, so they can run in any order.
 */
#include "helppages/HelpPages.h"

#include "FigureFrame.h"
#include "engine/SbProcessingStep.h"
#include "project/SurveyDescriptionXml.h"
#include "project/SurveyRecord.h"
#include "steps/amplitude/SbAmpEqual.h"
#include "steps/amplitude/SbAutoGainControl.h"
#include "steps/amplitude/SbSphDivCorr.h"
#include "steps/amplitude/SbWinTrace.h"
#include "steps/amplitude/SbWindowedAGC.h"
#include "steps/catalogue/Catalogue.h"
#include "steps/decon/SbFKKShaping.h"
#include "steps/decon/SbQFilter.h"
#include "steps/decon/SbSpecWhite.h"
#include "steps/decon/WienerSteps.h"
#include "steps/editing/SbFXTraceInterp.h"
#include "steps/editing/SbSeismicResample.h"
#include "steps/filter/SbButterDipFilter.h"
#include "steps/filter/SbGaborDeconvolution.h"
#include "steps/filter/SbQuadratureFilter.h"
#include "steps/filter/SbVelocityGuidedRejectFilter.h"
#include "steps/frequencydata/SbTimeSliceToTrace.h"
#include "steps/geometry/SbSimpleMarineGeom.h"
#include "steps/kit/SurveyBinGrid.h"
#include "steps/migration/Sb2DPreStackPSPIMigration.h"
#include "steps/migration/Sb3DKirchhoffPreStackDepth.h"
#include "steps/migration/SbConstantVelocityPrestackMig.h"
#include "steps/migration/SbFKDMO.h"
#include "steps/migration/SbKirchhoffPostStack.h"
#include "steps/migration/SbKirchhoffPreStack.h"
#include "steps/migration/SbKirchhoffPreStackDepth.h"
#include "steps/migration/SbPSPIMigration.h"
#include "steps/migration/SbPhaseShftMig.h"
#include "steps/migration/SbStoltMigration.h"
#include "steps/multichannel/Sb2DDampedLeastSquares.h"
#include "steps/multichannel/Sb2DMedianFilter.h"
#include "steps/multichannel/Sb3DDiffusionFilter.h"
#include "steps/multichannel/SbDiffusionFilter.h"
#include "steps/multichannel/SbFKFilter.h"
#include "steps/multichannel/SbFKVelocityFilter.h"
#include "steps/multichannel/SbFXDeconvolution.h"
#include "steps/multichannel/SbFXNoiseAttenuation.h"
#include "steps/multichannel/SbFXYMedianFilter.h"
#include "steps/multichannel/SbFootprintFilter.h"
#include "steps/multichannel/SbHorizontalMedianFilter.h"
#include "steps/multicomponent/SbConstantGammaStacks.h"
#include "steps/multicomponent/SbMcDynCrookedLineCcpBinning.h"
#include "steps/multicomponent/SbMcReceiverStatics.h"
#include "steps/noise/SbCoherentNoiseAttenuation.h"
#include "steps/quality/SbAutoCorrelation.h"
#include "steps/quality/SbSignal2NoiseAttribute.h"
#include "steps/radon_taup/SbAdaptiveRadonDemultiple.h"
#include "steps/radon_taup/SbRadialTransformFilter.h"
#include "steps/radon_taup/SbRadonDemultiple.h"
#include "steps/radon_taup/SbTauPInverse.h"
#include "steps/radon_taup/SbTauPTransform.h"
#include "steps/radon_taup/SbWaveEqDemultiple.h"
#include "steps/raytracing/Sb2DParaxialRayTracing.h"
#include "steps/raytracing/Sb2DPrestackDatuming.h"
#include "steps/raytracing/SbFiniteDifferencesRayTracing.h"
#include "steps/raytracing/SbTimeDepth.h"
#include "steps/spectral/BandEnhancement.h"
#include "steps/spectral/LagDistributions.h"
#include "steps/spectral/SbFrequencySlice.h"
#include "steps/spectral/SbShortTimeFourier.h"
#include "steps/spectral/SbStockwell.h"
#include "steps/spectral/SbWaveletRecomposition.h"
#include "steps/stack/SbApplyTailMute.h"
#include "steps/statics/SbFirstArrivals.h"
#include "steps/statics/SbFirstBreakAutopicker.h"
#include "steps/statics/SbHorizontalAlignShots.h"
#include "steps/statics/SbTrimStatics.h"
#include "steps/velocity/SbConstantEtaStacks.h"
#include "steps/velocity/SbEtaSemblance.h"
#include "steps/velocity/SbResidualMoveoutAnalysis.h"
#include "steps/velocity/SbSemblance.h"
#include "steps/vsp/SbVspCalculateTraveltimes.h"
#include "steps/vsp/SbVspCdpTransform.h"
#include "steps/vsp/SbVspDecon.h"
#include "steps/vsp/SbVspWavefieldSeparation.h"
#include "support/core/Files.h"
#include "support/core/Pictures.h"
#include "support/core/RecordingConsole.h"
#include "voklib/cards/VspFirstArrivalTimes.h"
#include "voklib/geometry/SpsFormat.h"
#include "voklib/geometry/VspObserverCard.h"
#include "voklib/geometry/VspPointCard.h"
#include "voklib/segy/SegyFormatXml.h"
#include "widgets/OnlineDocumentation.h"

#include <QDirIterator>
#include <QRegularExpression>
#include <QScrollBar>
#include <QTextBrowser>

#include <gmock/gmock.h>

#include <cmath>
#include <complex>
#include <map>
#include <numbers>
#include <optional>
#include <set>
#include <tuple>

using testing::HasSubstr;

namespace {

// The folder of the pages written by hand. It is the second argument of each WriteHelpPages call
// here, with a scratch folder as the third, so a test's output does not land in the source tree.
// The test of the dialogs' figures reads this folder directly, without making any pages.
const QString Written = SourcePath("resources/Docs");

// A step with the irregular forms of a table: rows, an alias and a port.
class SampleStep : public SbProcessingStep
{
public:
    // The title holds angle brackets and the details hold real tags: the first test expects the
    // title escaped on the page and the details passed through as they are. In Help the part
    // before the # names the page and the part after it the anchor, so this step is looked for at
    // Sample on SampleSteps.html.
    static constexpr StepInfo Info{.Code = 9301,
                                   .Title = "Sample <Step>",
                                   .Help = "SampleSteps.html#Sample",
                                   .Summary = "Shows a table.",
                                   .Dataset = true,
                                   .Details = "<p>Told <i>at length</i>.</p>"};

    // The default argument lets one class serve two steps. Made without an argument it is step
    // 9301, while OtherStep passes its own Info and keeps the parameters, the port and the job
    // methods declared here. Info has to stay static, as a default argument cannot name an
    // ordinary member.
    explicit SampleStep(const StepInfo& info = Info) : SbProcessingStep(info) {}

    // The ampersand must come out as an entity in the default cell, which tells an escaped default
    // from one that is copied as it stands.
    QString Label = "a & b";
    // Two elements make two numbered parameters, Window1Start with 100 and Window2Start with
    // 250.5. Both values are exact in a float, so the texts expected on the page carry no rounding
    // digits.
    std::vector<float> Starts{100, 250.5F};
    // 9302 is the code of OtherStep. The first test registers both steps and expects this port's
    // line to give the title Other and a link to OtherPage.html, so a change of either code breaks
    // that link.
    AuxiliaryPort Velocities = AuxiliaryPort::Card("Velocity", 9302);

    // No test here runs this step in a job. The overrides succeed without touching a record, and
    // what the tests look at is the Info above and the table below.
    bool InitializeJob(SeismicRecord*, SeismicRecord*) override { return true; }
    bool ProcessRecord() override { return true; }
    void EditParameters() override {}

private:
    // The table filled here is what the entry's rows are checked against: name, type, default and
    // the words of the last argument. It holds three forms beyond a plain parameter, namely a
    // second name that is also read, a name with a number in it, and a port.
    void Describe(ParameterTable& table) override
    {
        table.Add("Label", Label, "what it says").Alias("OldLabel");
        // The %1 stands for the number of the row, and the first test expects the numbers to begin
        // at 1. Tests over the built-in steps fill it in with FirstNumber to find such a parameter
        // on its page.
        table.AddRows("Window%1Start", Starts, "ms");
        table.Add("UseVelocities", Velocities, "take velocities from the card");
    }
};

// The same parameters under another code and page. Its Help has no #, so the step is expected to
// have a page of its own that bears its title, Other, while the page that SampleStep reaches
// through an anchor is titled Other steps.
class OtherStep : public SampleStep
{
public:
    static constexpr StepInfo Info{
        .Code = 9302, .Title = "Other", .Help = "OtherPage.html", .Summary = "Stands alone."};

    OtherStep() : SampleStep(Info) {}
};

// The folder gives bytes, which are read as UTF-8, so that a letter outside ASCII compares equal
// to the same letter in a title or a literal.
QString Page(const ScratchFolder& docs, const QString& name) { return QString::fromUtf8(docs.Read(name)); }

// Keyed by the file name without its folder, such as FilteringSteps.html, which is the form that
// Help and the links use. A name that the map lacks is a page that is not in the folder. Pictures
// and the contents of subfolders are left out.
std::map<QString, QString> AllPages(const ScratchFolder& docs)
{
    std::map<QString, QString> pages;
    for (const QString& name : QDir(docs.Path()).entryList({"*.html"}, QDir::Files))
        pages[name] = Page(docs, name);
    return pages;
}

// An empty anchor counts as present, because a link or a Help without a # opens the page at its
// top. Any other has to stand as an anchor element with a name attribute directly after the tag's
// letter, and an id of the same text does not count.
bool HasAnchor(const QString& page, const QString& anchor)
{
    return anchor.isEmpty() || page.contains(QString("<a name=\"%1\">").arg(anchor));
}

// Page names that the program's code passes to the help browser, comments left out.
QSet<QString> PagesNamedInTheTree()
{
    // Takes a quoted page name with or without an anchor: "FilteringSteps.html#NotchFilter" gives
    // FilteringSteps.html as the first capture. The quotes on both sides keep out a name that is
    // only part of a longer string.
    static const QRegularExpression pageName(R"re("([A-Za-z_]+\.html)(#\w*)?")re");
    QSet<QString> names;
    for (QDirIterator files(SourcePath("stepboard"), {"*.cpp", "*.h"}, QDir::Files,
                            QDirIterator::Subdirectories);
         files.hasNext();) {
        QFile file(files.next());
        // EXPECT and not ASSERT, because the function returns a value and ASSERT can only leave a
        // void function. A file that does not open fails the calling test and adds no names.
        EXPECT_TRUE(file.open(QIODevice::ReadOnly | QIODevice::Text));
        for (const QString& line : QString::fromUtf8(file.readAll()).split('\n')) {
            // Each line is cut at its first // before it is searched, so a page named only in such
            // a comment need not exist. The cut takes the rest of the line with it, which is why
            // the text is split into lines first.
            for (auto match = pageName.globalMatch(line.section("//", 0, 0)); match.hasNext();)
                names << match.next().captured(1);
        }
    }
    return names;
}

/// The text of the <pre> of that id, as it reads on the page.
QString Example(const QString& page, const QString& id)
{
    // Built for each id, so it cannot be static as the fixed patterns are. The dot has to match
    // line ends because an example runs over several lines, and the lazy quantifier stops at the
    // first closing tag, so that a later example on the same page is not taken in.
    const QRegularExpression pre(QString(R"(<pre id="%1">(.*?)</pre>)").arg(id),
                                 QRegularExpression::DotMatchesEverythingOption);
    const QRegularExpressionMatch found = pre.match(page);
    // A missing example is reported here with its id, and the caller goes on with an empty text.
    EXPECT_TRUE(found.hasMatch()) << id.toStdString();
    // The entity of the ampersand is undone last. Were it first, a text that itself shows an
    // entity, with its ampersand escaped, would be decoded twice and come out as the bare
    // character.
    return found.captured(1)
        .replace("&lt;", "<")
        .replace("&gt;", ">")
        .replace("&quot;", "\"")
        .replace("&amp;", "&");
}

} // namespace

// Runs the writer on the two sample steps alone and looks for exact pieces of HTML, line breaks
// and cell order included. A change to the writer's markup therefore shows here first, on a small
// page, before the tests that read the built-in steps' pages by the same markup.
TEST(HelpPages, GiveEachStepItsEntryWithTypesDefaultsAndPorts)
{
    StepRegistry steps;
    steps.Add<SampleStep, OtherStep>();
    const ScratchFolder docs;
    // ASSERT ends the test when the pages cannot be written, since each later check would only
    // report a page that is not there.
    ASSERT_TRUE(WriteHelpPages(steps, Written, docs.Path()));

    const QString page = Page(docs, "SampleSteps.html");
    EXPECT_THAT(page.toStdString(), HasSubstr("<title>Other steps</title>"));
    EXPECT_THAT(page.toStdString(), HasSubstr("<h2><a name=\"Sample\"></a>Sample &lt;Step&gt;</h2>\n"
                                              "<p>Shows a table.</p>\n<p>Told <i>at length</i>.</p>\n"));
    EXPECT_THAT(page.toStdString(),
                HasSubstr("<tr><td><code>Label</code><br>also read as <code>OldLabel</code></td>"
                          "<td>String</td><td><code>a &amp; b</code></td><td>what it says</td>"));
    // The numbered parameters share one row: its first cell names the first two and goes on with
    // "and so on", while the default cell gives both elements of Starts.
    EXPECT_THAT(page.toStdString(),
                HasSubstr("<code>Window1Start</code>, <code>Window2Start</code> and so on</td>"
                          "<td>Float</td><td><code>100</code>, <code>250.5</code></td>"));
    EXPECT_THAT(page.toStdString(),
                HasSubstr("<li>Velocity: the card step <a href=\"OtherPage.html\">Other</a> "
                          "(type code 9302).</li>"));
    EXPECT_THAT(page.toStdString(), HasSubstr("IconType=\"1\""));
    // The example element is the flow writer's own.
    EXPECT_THAT(page.toStdString(),
                HasSubstr("&lt;StepParameter Name=&quot;Window2Start&quot; Type=&quot;Float&quot; "
                          "Value=&quot;250.5&quot;/&gt;"));
    EXPECT_THAT(Page(docs, "OtherPage.html").toStdString(), HasSubstr("<title>Other</title>"));
}

TEST(HelpPages, RemoveWhatTheyNoLongerMake)
{
    const ScratchFolder docs;
    docs.Write("Gone.html", "old");
    docs.Write("picture.png", "kept");
    ASSERT_TRUE(WriteHelpPages(StepRegistry(), Written, docs.Path()));
    EXPECT_FALSE(QFile::exists(docs.Path("Gone.html")));
    EXPECT_TRUE(QFile::exists(docs.Path("picture.png")));
    EXPECT_TRUE(QFile::exists(docs.Path("NoDocumentation.html")));
}

// Covers both ways in which a page is asked for: by the Help of a built-in step, and by a page
// name that stands in the program's sources. For a step the page must exist, hold the anchor, show
// the step's code and name each of its parameters.
TEST(HelpPages, HaveEveryBuiltInStepAndEveryPageThatTheProgramOpens)
{
    const ScratchFolder docs;
    ASSERT_TRUE(WriteHelpPages(BuiltInSteps(), Written, docs.Path()));
    const std::map<QString, QString> pages = AllPages(docs);

    for (const int code : BuiltInSteps().Codes()) {
        const std::unique_ptr<KajStep> step = BuiltInSteps().Make(code);
        // Help is a page with an anchor or a page alone. section('#', 0, 0) gives the page and
        // section('#', 1) the anchor: "SampleSteps.html#Sample" gives SampleSteps.html and Sample,
        // while "OtherPage.html" gives OtherPage.html and an empty anchor, which HasAnchor
        // accepts.
        const QString help = step->GetInfo().Help;
        SCOPED_TRACE(help.toStdString());
        // This has to be an ASSERT, as at() in the next line throws for a page that the map lacks.
        ASSERT_TRUE(pages.contains(help.section('#', 0, 0)));
        const QString& page = pages.at(help.section('#', 0, 0));
        EXPECT_TRUE(HasAnchor(page, help.section('#', 1)));
        EXPECT_TRUE(page.contains(QString("ID=\"%1\"").arg(code)));
        // The table is named in the loop's initialiser so that it lives until the loop ends;
        // entries taken from an unnamed table could outlive it. A numbered parameter is looked for
        // under the name of its first number, and names are escaped as they are on the page.
        for (const ParameterTable table = step->Parameters(); const auto& entry : table.Entries())
            EXPECT_TRUE(page.contains(
                (entry.IsRows() ? entry.Name().arg(entry.FirstNumber()) : entry.Name()).toHtmlEscaped()))
                << entry.Name();
    }
    // Page.html is let through although no such page is expected: it is the one name in the
    // sources that the test exempts.
    for (const QString& name : PagesNamedInTheTree())
        EXPECT_TRUE(pages.contains(name) || name == "Page.html") << name.toStdString();
}

// A page made for one step alone is not named for another step: the page that a reader opens by a step's name
// describes that step.
TEST(HelpPages, NoStepsOwnPageBearsTheNameOfAnotherStep)
{
    // Makes the page name that a title would give: "Velocity Semblance" becomes
    // velocitysemblance.html. Lower case has to come first, since the pattern would otherwise
    // remove the capitals as characters outside its set.
    const auto nameOf = [](const QString& title) {
        return title.toLower().remove(QRegularExpression("[^a-z0-9]")) + ".html";
    };
    std::map<QString, QString> stepOfName;
    for (const int code : BuiltInSteps().Codes()) {
        // The step lives only to the end of this statement, while info is used after it. What
        // GetInfo gives therefore has to outlast the step, as a static Info does.
        const StepInfo& info = BuiltInSteps().Make(code)->GetInfo();
        stepOfName[nameOf(info.Title)] = info.Title;
    }
    // A fixed point for nameOf. If it stopped making names in the form that the pages have, the
    // loop below would find no page in the map, skip each step and pass. at() throws for a missing
    // key, which fails the test as well.
    EXPECT_EQ(stepOfName.at("velocitysemblance.html"), QString("Velocity Semblance"));
    for (const int code : BuiltInSteps().Codes()) {
        const StepInfo& info = BuiltInSteps().Make(code)->GetInfo();
        const QString page = QString(info.Help).section('#', 0, 0);
        // A written page of a dialog that several steps open is not one step's page.
        if (QString(info.Help).contains('#') || !stepOfName.contains(page) || QDir(Written).exists(page))
            continue;
        // The title that gives this page name must be the title of the step that opens the page.
        // With two different steps here, a reader who looks a step up by its name would land on
        // the description of the other.
        EXPECT_EQ(stepOfName.at(page), QString(info.Title)) << page.toStdString() << " holds " << info.Title;
    }
}

namespace {

/// The section of a page that holds the step of that code, from its heading to the next.
QString StepSection(const QString& page, int code)
{
    // Splitting at the heading tag makes each piece start with a heading's text and end before the
    // next heading. The closing quote in the searched ID keeps codes apart, so that 220 is not
    // found in the section of 2203.
    for (const QString& section : page.split("<h2>")) {
        if (section.contains(QString("ID=\"%1\"").arg(code)))
            return section;
    }
    // An empty text stands for a step without a section. Callers either test for it or go on to
    // look for words in it, which then fails.
    return {};
}

/// The "Takes" cell of the parameter's row, as it reads.
std::optional<QString> TakesCell(const QString& section, const QString& name)
{
    // The closing code tag belongs to the searched text, so a parameter named Label does not find
    // the row of one whose name merely begins with Label.
    const QString start = "<tr><td><code>" + name.toHtmlEscaped() + "</code>";
    for (const QString& line : section.split('\n')) {
        // Only a row that stands whole on one line is read, from its opening tags to its closing
        // ones. The cut below depends on those last characters being there.
        if (!line.startsWith(start) || !line.endsWith("</td></tr>"))
            continue;
        // The closing cell and row tags are ten characters. Once they are off, the text after the
        // last opening cell tag is the last cell, and counting from the end means that the number
        // of cells before it does not matter.
        return line.chopped(10)
            .section("<td>", -1)
            .replace("&lt;", "<")
            .replace("&gt;", ">")
            .replace("&quot;", "\"")
            .replace("&amp;", "&");
    }
    // Having no row is kept apart from having an empty cell: an empty cell is a parameter for
    // which the page gives no range, while a missing row fails the test that asks for it.
    return std::nullopt;
}

/// What a "Takes" cell says of a number, as far as it gives numbers.
struct Said
{
    // An infinite end means that the cell gives none on that side. The probes ask isfinite before
    // they use an end, so the initial values must stay infinite and not become merely large
    // numbers.
    double Least = -HUGE_VAL, Most = HUGE_VAL;
    // AboveLeast says that the lower end is itself refused, as in "above 0" against "at least 0".
    // Relative says that a bound is given in words instead of a number; the value allowed is then
    // not known from the cell, so the probes test refusals but claim nothing about what is taken.
    bool AboveLeast = false, NotZero = false, Relative = false;
    // The values of a cell that lists codes, in the order of the page. An empty vector means that
    // the cell gives a range or nothing, and the probes choose their branch by it.
    std::vector<int> Codes;
};

Said ReadTakes(const QString& takes)
{
    Said said;
    // This pattern and the next two are anchored at both ends, so each has to account for a whole
    // condition. The words kept in the first capture decide later which end the number belongs to.
    static const QRegularExpression number(R"(^(above|at least|at most) (-?[0-9.e+]+)$)");
    static const QRegularExpression range(R"(^from (-?[0-9.e+]+) to (-?[0-9.e+]+)$)");
    static const QRegularExpression codes(R"(^(one of )?(-?\d+(, -?\d+)*)$)");
    // Open at its end, because what follows the first letter can be any wording. The letter after
    // the blank is what separates a bound in words from "at most 5", and the number pattern is
    // tried before this one in any case.
    static const QRegularExpression relative(R"(^(below|above|at most|at least) [A-Za-z])");
    // Conditions are joined by ", and " but the codes of a list by ", ", so the split leaves a
    // list whole. "above 0, and at most 5" becomes two parts, which give Least 0 with AboveLeast
    // set and Most 5.
    for (const QString& part : takes.split(", and ")) {
        if (const auto found = number.match(part); found.hasMatch()) {
            const double value = found.captured(2).toDouble();
            // "at most" sets the upper end alone. The other two words set the lower end together
            // with whether that end is itself refused: "above 2" gives 2 and true, "at least 2"
            // gives 2 and false.
            if (found.captured(1) == "at most")
                said.Most = value;
            else
                std::tie(said.Least, said.AboveLeast) = std::pair(value, found.captured(1) == "above");
        } else if (const auto found = range.match(part); found.hasMatch()) {
            // A range includes both its ends, so AboveLeast stays false: "from 1 to 10" has both 1
            // and 10 probed as values that are taken.
            said.Least = found.captured(1).toDouble();
            said.Most = found.captured(2).toDouble();
        } else if (const auto found = codes.match(part); found.hasMatch()) {
            // "one of 0, 1, 2" and a lone "2" both come here. The second capture is the list
            // without its opening words, so the first text gives the codes 0, 1 and 2 and the
            // second the code 2.
            for (const QString& code : found.captured(2).split(", "))
                said.Codes.push_back(code.toInt());
        } else if (part == "other than 0") {
            said.NotZero = true;
        } else if (relative.match(part).hasMatch()) {
            said.Relative = true;
        }
    }
    // A part that fits none of the patterns changes nothing. A cell made of such parts alone comes
    // back with infinite ends and no codes, and the caller then probes nothing for it.
    return said;
}

} // namespace

// A port whose matching a mode chooses is given on the page at each of the mode's codes, and at each the
// table matches a dataset on it as the page says.
TEST(HelpPages, GiveTheMatchingOfAPortAtEachModeThatChoosesIt)
{
    const ScratchFolder docs;
    ASSERT_TRUE(WriteHelpPages(BuiltInSteps(), Written, docs.Path()));
    // By the code of the step, the parameter that holds its mode and the values that the mode can
    // take. A step whose port gains such a mode, or a mode that gains a value, has to be entered
    // here to be checked.
    const std::map<int, std::pair<const char*, std::vector<int>>> modes{
        {520, {"PilotType", {0, 1}}}, {1330, {"PilotType", {0, 1}}}, {2307, {"SignatureType", {0, 1, 2}}}};
    for (const auto& [code, mode] : modes) {
        const std::unique_ptr<KajStep> step = BuiltInSteps().Make(code);
        const QString section =
            StepSection(Page(docs, QString(step->GetInfo().Help).section('#', 0, 0)), code);
        std::set<AuxiliaryPort::Matching> matchings;
        for (const int value : mode.second) {
            // One step object goes through the modes in turn. Its table is fetched again after
            // each change, because the matching that it reports is the one at the mode just set.
            step->SetParameters({{mode.first, QString::number(value)}});
            const ParameterTable table = step->Parameters();
            // front() below needs a port, and having exactly one means that the sentence on the
            // page can only be about this one.
            ASSERT_EQ(table.Ports().size(), 1U) << code;
            AuxiliaryPort port = *table.Ports().front();
            // The matching in force at this mode goes into a copy of the port, which MatchingText
            // then puts into words. The port that belongs to the step stays as it is for the next
            // mode.
            port.Matches = table.MatchingOf(*table.Ports().front());
            matchings.insert(port.Matches);
            const QString said = QString(" With %1 %2:").arg(mode.first).arg(value) + MatchingText(port);
            EXPECT_TRUE(section.contains(said)) << code << ": " << said.toStdString();
        }
        // A set keeps equal matchings once, so it is as large as the list of values only if each
        // value gives a matching of its own. Without this check the page could repeat one sentence
        // for all the modes and still agree with the table.
        EXPECT_EQ(matchings.size(), mode.second.size()) << code << ": a mode matches as another does";
    }
}

// What each step's page says that a number takes, read back from the page, is what the job refuses and
// takes: a value just beyond each end that it gives is refused, one just inside is taken.
TEST(HelpPages, EveryStepsTakesCellIsWhatItsJobRefusesAndTakes)
{
    const ScratchFolder docs;
    ASSERT_TRUE(WriteHelpPages(BuiltInSteps(), Written, docs.Path()));
    const std::map<QString, QString> pages = AllPages(docs);
    int probed = 0;
    for (const int code : BuiltInSteps().Codes()) {
        // made owns the step and the cast pointer only looks at it. The probes need
        // ParameterObjection of SbProcessingStep, so a step of another kind is passed over.
        const std::unique_ptr<KajStep> made = BuiltInSteps().Make(code);
        auto* const step = dynamic_cast<SbProcessingStep*>(made.get());
        if (!step)
            continue;
        const QString section = StepSection(pages.at(QString(step->GetInfo().Help).section('#', 0, 0)), code);
        ASSERT_FALSE(section.isEmpty()) << code;
        // Each probe starts from a copy of these values and changes one parameter, so an objection
        // that the defaults do not raise is caused by that change.
        StepParameterList defaults;
        step->GetParameters(defaults);
        const ParameterTable table = step->Parameters();
        for (const ParameterTable::Entry& entry : table.Entries()) {
            const std::optional<QString> takes =
                TakesCell(section, entry.IsRows() ? entry.Name().arg(entry.FirstNumber()) : entry.Name());
            ASSERT_TRUE(takes) << code << ' ' << entry.Name().toStdString();
            // Made for each entry, texts and numbered parameters included, before those that
            // cannot be probed are left out below. It ties the page to the table's own words,
            // while the probes tie those words to the job.
            EXPECT_EQ(*takes, entry.Takes()) << code << ' ' << entry.Name().toStdString();
            const Said said = ReadTakes(*takes);
            // Relies on the order of the enumeration: the types from Integer on are taken as
            // numbers. A type that is not a number has to be placed before Integer.
            const bool isNumber = entry.Type() >= ParameterType::Integer;
            if (!isNumber || entry.IsRows() || takes->isEmpty())
                continue;
            SCOPED_TRACE(testing::Message()
                         << code << ' ' << entry.Name().toStdString() << ": " << takes->toStdString());
            // A step whose defaults are refused, for a value that a flow must give, refuses whatever this
            // entry holds; its page is read back above, and its refusals are its own tests'.
            if (!static_cast<SbProcessingStep&>(*step).ParameterObjection(nullptr).isEmpty())
                continue;
            // A whole-numbered member keeps a real of the flow without its fraction.
            const bool isWhole = entry.Type() == ParameterType::Integer ||
                                 entry.Values().value(0).userType() == QMetaType::Int;
            // Asks a fresh step what it objects to when this one value replaces the default; an
            // empty text means that it takes the values. Seventeen digits bring a double back from
            // its text unchanged, so a probe close to an end is not rounded onto it. The
            // static_cast is valid because a step of the same code has passed the dynamic_cast
            // above.
            const auto objection = [&](double value) {
                StepParameterList parameters = defaults;
                for (StepParameter& parameter : parameters) {
                    if (parameter.Name == entry.Name())
                        parameter.Value = QString::number(value, 'g', 17);
                }
                const std::unique_ptr<KajStep> probe = BuiltInSteps().Make(code);
                probe->SetParameters(parameters);
                return static_cast<SbProcessingStep&>(*probe).ParameterObjection(nullptr);
            };
            // An objection that begins with the entry's name and "holds" is not counted as a
            // refusal of the range. Any other text counts, whichever parameter it names, since the
            // defaults raised none.
            const auto refusedFor = [&](double value) {
                const QString problem = objection(value);
                return !problem.isEmpty() && !problem.startsWith(entry.Name() + " holds");
            };
            // A check that only a mode of the step's uses is not made at its defaults.
            const double far = !said.Codes.empty()         ? std::ranges::max(said.Codes) + 1000.0
                               : std::isfinite(said.Least) ? said.Least - 1e6
                               : std::isfinite(said.Most)  ? said.Most + 1e6
                               : said.NotZero              ? 0.0
                                                           : NAN;
            // far lies well outside what the cell gives: codes up to 2 make it 1002, "at least 0"
            // makes it -1000000, "at most 5" makes it 1000005 and "other than 0" makes it 0. NAN
            // means that there is no number to probe. If even far is taken, the check is not in
            // force at the defaults, and nothing nearer could be refused either.
            if (std::isnan(far) || !refusedFor(far))
                continue;
            // The step just across an end. A whole number moves by at least 1, since a smaller
            // move would lose its fraction and land on the end or beside it; 1000000 moves by 10.
            // A real moves by a hundred-thousandth of itself, so 500 moves by 0.005, and 0 moves
            // by 0.00001.
            const auto nudge = [&](double value) {
                return isWhole ? std::max(1.0, std::round(std::abs(value) * 1e-5))
                               : std::max(std::abs(value) * 1e-5, 1e-5);
            };
            // One above the largest code must be refused, and the first code of the list must be
            // taken. When the cell also has a bound in words, that bound may rule the first code
            // out, so only the refusal is checked.
            if (!said.Codes.empty()) {
                EXPECT_TRUE(refusedFor(std::ranges::max(said.Codes) + 1));
                if (!said.Relative) {
                    EXPECT_FALSE(refusedFor(said.Codes.front()));
                }
            }
            if (std::isfinite(said.Least)) {
                // With "above 0" the value 0 itself has to be refused. With "at least 0" the probe
                // is -0.00001, or -1 for a whole number, as 0 is allowed.
                EXPECT_TRUE(refusedFor(said.AboveLeast ? said.Least : said.Least - nudge(said.Least)));
                // The value nearest the lower end that the cell allows: the end itself for "at
                // least", a nudge above it for "above". It is not tried when it lies over the
                // upper end, when it is the 0 that the cell excludes, or when codes or a bound in
                // words narrow the range further.
                const double inside = said.AboveLeast ? said.Least + nudge(said.Least) : said.Least;
                if (!said.Relative && said.Codes.empty() && inside <= said.Most &&
                    !(said.NotZero && inside == 0)) {
                    EXPECT_FALSE(refusedFor(inside)) << objection(inside).toStdString();
                }
            }
            if (std::isfinite(said.Most)) {
                // The upper end is always one that is taken, as "at most" and a range are the only
                // words that set it. The value just beyond it is refused and the end itself is
                // taken, unless the end is an excluded 0.
                EXPECT_TRUE(refusedFor(said.Most + nudge(said.Most)));
                if (!said.Relative && said.Codes.empty() && !(said.NotZero && said.Most == 0)) {
                    EXPECT_FALSE(refusedFor(said.Most)) << objection(said.Most).toStdString();
                }
            }
            // 0 can lie inside the range that the ends allow, so neither of the two end probes is
            // sure to meet it, and it is asked for by itself.
            if (said.NotZero) {
                EXPECT_TRUE(refusedFor(0));
            }
            ++probed;
        }
    }
    // An entry is counted only when its far value was refused and its ends were tried, so a run in
    // which each entry was skipped fails here. The count also goes into the test's report, where a
    // drop shows that entries have ceased to be probed.
    EXPECT_GT(probed, 0);
    RecordProperty("probed", probed);
}

// Follows each href of each page in the folder, written pages as well as steps' pages. The target
// must be one of these pages, so a link that leads out of the help, or to a file that is not an
// HTML page, stops the test.
TEST(HelpPages, LinkOnlyToPagesAndAnchorsThatThereAre)
{
    const ScratchFolder docs;
    ASSERT_TRUE(WriteHelpPages(BuiltInSteps(), Written, docs.Path()));
    const std::map<QString, QString> pages = AllPages(docs);
    // The first capture is the page and the second the anchor without its #. Either can be empty:
    // "#Sample" has no page and "OtherPage.html" no anchor.
    static const QRegularExpression link(R"re(href="([^"#]*)(?:#([^"]*))?")re");
    for (const auto& [name, text] : pages) {
        for (auto match = link.globalMatch(text); match.hasNext();) {
            const QRegularExpressionMatch found = match.next();
            // A link with an anchor alone stays on its own page, so the page that holds it becomes
            // the target.
            const QString target = found.captured(1).isEmpty() ? name : found.captured(1);
            SCOPED_TRACE((name + " links to " + found.captured(0)).toStdString());
            // ASSERT guards the at() below, which throws for an unknown page. A second capture
            // that did not take part in the match is empty, and HasAnchor accepts it.
            ASSERT_TRUE(pages.contains(target));
            EXPECT_TRUE(HasAnchor(pages.at(target), found.captured(2)));
        }
    }
}

// Opens a real page in the real widget, and shows that the part of the address after the # is
// followed and not only the page. The window's title must give the title of the page.
TEST(HelpPages, OpenInTheHelpBrowserAtTheStepsAnchor)
{
    const ScratchFolder docs;
    ASSERT_TRUE(WriteHelpPages(BuiltInSteps(), Written, docs.Path()));
    // Declared after docs, so it is destroyed before the folder object whose pages it shows.
    OnlineDocumentation help(docs.Path(), "FilteringSteps.html#NotchFilter", nullptr, true);
    help.resize(780, 720);
    help.show();
    // The text is laid out and scrolled while events are handled, so the scroll bar is read only
    // after this call.
    QApplication::processEvents();

    auto* const view = help.findChild<QTextBrowser*>();
    EXPECT_EQ(help.windowTitle(), "Online Documentation: Filtering steps");
    // A value above 0 means that the view has left the top of the page. It depends on the size set
    // above: in a window tall enough to show the whole page there would be nothing to scroll.
    EXPECT_GT(view->verticalScrollBar()->value(), 0);
    SavePicture(help, "FilteringSteps");
}

// The expected bytes are set down here by hand from the standard, not taken from the program's
// layout, so a mistake in the layout cannot agree with itself. An empty registry is enough, as the
// page of header keys depends on no step.
TEST(HelpPages, GiveEachHeaderKeyTheBytesOfTheStandardTraceHeader)
{
    const ScratchFolder docs;
    ASSERT_TRUE(WriteHelpPages(StepRegistry(), Written, docs.Path()));
    const QString page = Page(docs, "headerkeys.html");
    // Captures the key's code from the first cell and the bytes from the fourth, and skips the two
    // cells between. The cells may hold no tags, or the row is not matched and the count below
    // falls short.
    static const QRegularExpression row(R"(<tr><td>(\d+)</td><td>[^<]*</td><td>[^<]*</td><td>([^<]*)</td>)");
    std::map<int, QString> bytes;
    for (auto match = row.globalMatch(page); match.hasNext();) {
        const QRegularExpressionMatch found = match.next();
        bytes[found.captured(1).toInt()] = found.captured(2);
    }
    // One entry for each code that has a row. A row that the pattern misses and a code that is
    // given twice both lower the count.
    ASSERT_EQ(bytes.size(), 75U);

    // The trace header of the SEG-Y standard: field record number, trace number within it, CDP ensemble
    // number, trace identification code, offset, receiver group elevation, source depth, uphole time at
    // the source, source X, group Y, CDP X, in-line and cross-line number.
    const std::pair<int, const char*> standard[] = {
        {1, "9-12, 4-byte integer"},
        {2, "13-16, 4-byte integer"},
        {3, "21-24, 4-byte integer"},
        {13, "29-30, 2-byte integer"},
        {10, "37-40, 4-byte integer"},
        {31, "41-44, 4-byte integer, scaled by the elevation scalar of bytes 69-70"},
        {19, "49-52, 4-byte integer, scaled by the elevation scalar of bytes 69-70"},
        {18, "95-96, 2-byte integer"},
        {26, "73-76, 4-byte integer, scaled by the coordinate scalar of bytes 71-72"},
        {30, "85-88, 4-byte integer, scaled by the coordinate scalar of bytes 71-72"},
        {23, "181-184, 4-byte integer, scaled by the coordinate scalar of bytes 71-72"},
        {4, "189-192, 4-byte integer"},
        {5, "193-196, 4-byte integer"},
    };
    // operator[] makes an empty text for a code without a row, so a missing row shows as a failed
    // comparison with its code and not as an exception.
    for (const auto& [code, expected] : standard)
        EXPECT_EQ(bytes[code], expected) << code;
    // Key 15 is kept in no word of the trace header, and the page must say so instead of leaving
    // the cell empty.
    EXPECT_EQ(bytes[15], "none");
    // Only the keys of 2-byte words, of floats and of no word are held in single precision.
    static const QRegularExpression single("These keys are held in single precision: ([^.]*)\\.");
    // The list runs to the first full stop after the colon. If the sentence is missing, the
    // capture is empty and the startsWith below fails, so the loop of names that must be absent
    // cannot pass on an empty list unnoticed.
    const QString singleKeys = single.match(page).captured(1);
    EXPECT_TRUE(singleKeys.startsWith("Gain, Static time, Uphole time, ")) << singleKeys.toStdString();
    // contains looks for parts of names, so "CMP" also rules out a longer name in which it stands.
    for (const char* exact : {"CMP", "Offset", "Azimuth", "Receiver Location", "Attribute", "VSP", "Monitor"})
        EXPECT_FALSE(singleKeys.contains(exact)) << exact;
    // The layout's own name for the bytes of the key CMP, and the field name that moves the key.
    EXPECT_TRUE(
        page.contains("<td>21-24, 4-byte integer</td><td>CMP location</td><td><code>CMP</code></td>"));
}

// Takes the example off the page as a reader would copy it, writes it to a file and loads it with
// the program's own reader. The expected values are those that the page tells of the example, so
// the page, the example and the reader have to change together.
TEST(HelpPages, TheLayoutFilesExampleReadsAsItsPageSays)
{
    const ScratchFolder docs;
    ASSERT_TRUE(WriteHelpPages(StepRegistry(), Written, docs.Path()));
    docs.Write("example.xml", Example(Page(docs, "segyformats.html"), "LayoutExample").toUtf8());
    SegyFormatXml reader(docs.Path("example.xml"));
    ASSERT_TRUE(reader.Read());
    const SegyFormat& format = reader.Format();

    EXPECT_EQ(format.ByteOrder, SegyByteOrder::LittleEndian);
    // The byte order above is stated by the file. This flag must be off, or the order would be
    // taken from the data and the stated one would not decide.
    EXPECT_FALSE(format.ByteOrderFromData);
    EXPECT_EQ(format.TextHeaderCode, SegyTextCode::Ascii);
    EXPECT_TRUE(format.SampleFormatWord.Override);
    EXPECT_EQ(format.SampleFormatWord.OverrideValue, SampleFormat::IbmFloat);
    EXPECT_FALSE(format.SampleIntervalWord.Override);
    // Two keys may read the same bytes: the CMP line and the field file both start at byte 9 here.
    // The CMP location is moved from its place of 21 on the header keys' page to 13, while the
    // offset is read at 37, its place on that page.
    EXPECT_EQ(format.Word(SegyKeyWord::CmpLine), (SegyWordLocation{9, SegyDataType::Int32}));
    EXPECT_EQ(format.Word(SegyKeyWord::CmpLocation), (SegyWordLocation{13, SegyDataType::Int32}));
    EXPECT_EQ(format.Word(SegyKeyWord::FieldFile), (SegyWordLocation{9, SegyDataType::Int32}));
    EXPECT_EQ(format.Word(SegyKeyWord::Offset), (SegyWordLocation{37, SegyDataType::Int32}));
}

namespace {

// The eight columns of the survey page's table, as HTML text with entities and tags still in it.
// The members stand in the order of the captures in SurveyRows, which fills them by position, so a
// member cannot be moved without moving its capture.
struct SurveyRow
{
    QString Key, Type, Unit, Meaning, Unassigned, Sections, ReadBy, WrittenBy;
};

std::vector<SurveyRow> SurveyRows(const QString& page)
{
    // Eight captures: the anchor's name, which is the parameter's key, and the seven cells after
    // the first. The raw string needs its own delimiter, because a closing parenthesis followed by
    // a quote stands inside the pattern and would end a plain one.
    static const QRegularExpression row(
        R"re(<tr><td><a name="(\w+)"></a><code>\w+</code></td><td>(.*?)</td><td>(.*?)</td><td>(.*?)</td>)re"
        R"re(<td>(.*?)</td><td>(.*?)</td><td>(.*?)</td><td>(.*?)</td></tr>)re",
        QRegularExpression::DotMatchesEverythingOption);
    std::vector<SurveyRow> rows;
    for (auto match = row.globalMatch(page); match.hasNext();) {
        const QRegularExpressionMatch found = match.next();
        rows.push_back({found.captured(1), found.captured(2), found.captured(3), found.captured(4),
                        found.captured(5), found.captured(6), found.captured(7), found.captured(8)});
    }
    return rows;
}

// Takes its argument by value, as replace changes the string in place. The entity of the ampersand
// is last for the same reason as in Example.
QString Unescaped(QString text)
{
    return text.replace("&lt;", "<").replace("&gt;", ">").replace("&quot;", "\"").replace("&amp;", "&");
}

// A value of the row's type other than the one that it has when unassigned.
QString OtherValue(const SurveyRow& row)
{
    // Reads the choices that the Type cell gives between escaped quotes. With the choices A and B,
    // and A when unassigned, the loop passes over A and returns B, so the file made from it is
    // bound to change the parameter.
    static const QRegularExpression choice("&quot;(.*?)&quot;");
    for (auto match = choice.globalMatch(row.Type); match.hasNext();) {
        const QString text = match.next().captured(1);
        if (!row.Unassigned.contains(text))
            return text;
    }
    // For a type without choices a number serves whole and real parameters alike, and a letter
    // serves the rest.
    return row.Type == "integer" || row.Type == "real" ? "7" : "x";
}

} // namespace

// The page is the reader's table: the reader takes each parameter that it names, a file without it leaves
// what the page says, and each step that declares a parameter stands beside it.
TEST(HelpPages, TheSurveyPageGivesEachParameterAsTheFileIsRead)
{
    // Loads two files for comparison, an empty description once and one with a single parameter
    // for each row. The difference between the two records shows that the reader takes the key
    // that the row names, and the empty record shows what the row has to give as unassigned.
    const ScratchFolder docs;
    ASSERT_TRUE(WriteHelpPages(BuiltInSteps(), Written, docs.Path()));
    const std::vector<SurveyRow> rows = SurveyRows(Page(docs, "surveyfile.html"));
    // The loop below walks the page's rows and the reader's table with one index, so the two must
    // be of the same length, and in the same order.
    ASSERT_EQ(rows.size(), SurveyParameters().size());

    SurveyRecord empty(docs.Write("Empty.xml", "<SurveyDescription/>"));
    ASSERT_TRUE(empty.Load());
    const std::map<QString, QString> unassigned = SurveyParameterTexts(empty);
    for (std::size_t index = 0; index < rows.size(); ++index) {
        const SurveyRow& row = rows[index];
        const SurveyParameter& parameter = SurveyParameters()[index];
        SCOPED_TRACE(row.Key.toStdString());
        EXPECT_EQ(row.Key, parameter.Key);
        EXPECT_EQ(Unescaped(row.Unit), parameter.Unit);
        EXPECT_THAT(Unescaped(row.Meaning).toStdString(), HasSubstr(parameter.Meaning.toStdString()));
        const QString& start = unassigned.at(row.Key);
        // The file holds this one parameter, with a value that differs from the unassigned one, so
        // its key must be among those that changed. Given.xml is written over for each row.
        SurveyRecord given(docs.Write("Given.xml", QString(R"(<SurveyDescription><Parameter Name="%1" )"
                                                           R"(Value="%2"/></SurveyDescription>)")
                                                       .arg(row.Key, OtherValue(row))
                                                       .toUtf8()));
        ASSERT_TRUE(given.Load());
        // Both files set this parameter by being read, so it neither keeps its unassigned value in
        // the record of the empty file nor differs between the two. Its key, unit and meaning have
        // been checked above.
        if (row.Key == "SurveyIsDefined") // which reading any file sets
            continue;
        // A parameter without a value has to be shown by the word empty in italics, so that the
        // reader of the page does not see a blank cell; any other value stands as code.
        EXPECT_EQ(row.Unassigned, start.isEmpty() ? "<i>empty</i>" : "<code>" + start + "</code>");
        EXPECT_TRUE(ChangedSurveyParameters(empty, given).contains(row.Key));
    }

    for (const int code : BuiltInSteps().Codes()) {
        const std::unique_ptr<KajStep> step = BuiltInSteps().Make(code);
        // Both directions run through the same body: each pair joins the keys that a step declares
        // to the column that must name the step, given as a pointer to a member of SurveyRow.
        for (const auto& [declared, column] : {std::pair{step->SurveyReads(), &SurveyRow::ReadBy},
                                               std::pair{step->SurveyWrites(), &SurveyRow::WrittenBy}}) {
            for (const QString& key : declared) {
                // ASSERT, because the next line dereferences the iterator. A key that a step
                // declares and the reader's table does not hold has no row.
                const auto row = std::ranges::find(rows, key, &SurveyRow::Key);
                ASSERT_NE(row, rows.end()) << code << " declares " << key.toStdString();
                // A step is recognised in the cell by its code in parentheses with a blank before
                // it, so that 220 is not found in the entry of 2203.
                EXPECT_THAT(((*row).*column).toStdString(),
                            HasSubstr(QString(" (%1)").arg(code).toStdString()))
                    << key.toStdString();
            }
        }
    }
}

// Loads each example of the page and asks the grid made from it for positions whose answers are
// worked out by hand. Whole numbers are the edges of bins, so the centre of a bin lies at its
// number plus a half.
TEST(HelpPages, TheSurveyExamplesGiveTheGridsThatTheirPageTells)
{
    const ScratchFolder docs;
    ASSERT_TRUE(WriteHelpPages(BuiltInSteps(), Written, docs.Path()));
    const QString page = Page(docs, "surveyfile.html");

    SurveyRecord line(docs.Write("Line.xml", Example(page, "LineExample").toUtf8()));
    ASSERT_TRUE(line.Load());
    EXPECT_EQ(SurveyBinGridFault(line, SurveyType::TwoD), "");
    const BinGrid along = SurveyBinGrid(line, SurveyType::TwoD).value();
    // The centre of the last bin, of the 192 from the start. The origin is a bin's corner; the binning adds a
    // hundred-thousandth of a bin.
    EXPECT_NEAR(ConvertToBinGrid(502400 - 6.25, 6000000, along).Location, 101 + 191 + 0.5, 1e-4);

    SurveyRecord area(docs.Write("Area.xml", Example(page, "GridExample").toUtf8()));
    ASSERT_TRUE(area.Load());
    EXPECT_EQ(SurveyBinGridFault(area, SurveyType::ThreeD), "");
    const BinGrid grid = SurveyBinGrid(area, SurveyType::ThreeD).value();
    const BinPosition farCorner = ConvertToBinGrid(500750 - 12.5, 6000600 - 6.25, grid);
    EXPECT_NEAR(farCorner.Line, 30.5, 1e-4);
    EXPECT_NEAR(farCorner.Location, 48.5, 1e-4);

    // The land survey: the centres of its first and last bins, line 1 location 1 at the south-west, line 15
    // location 72 at the north-east; locations run east, lines north.
    SurveyRecord land(docs.Write("Land.xml", Example(page, "LandExample").toUtf8()));
    ASSERT_TRUE(land.Load());
    EXPECT_EQ(land.SurveyDimension, SurveyType::ThreeD);
    EXPECT_EQ(SurveyBinGridFault(land, SurveyType::ThreeD), "");
    const BinGrid bins = SurveyBinGrid(land, SurveyType::ThreeD).value();
    for (const auto& [easting, northing, line, location] :
         {std::tuple{600143.75 + 6.25, 4999950 + 12.5, 1.5, 1.5},
          std::tuple{600143.75 + 71.5 * 12.5, 4999950 + 14.5 * 25, 15.5, 72.5},
          std::tuple{600143.75 + 71.5 * 12.5, 4999950 + 12.5, 1.5, 72.5}}) {
        const BinPosition at = ConvertToBinGrid(easting, northing, bins);
        EXPECT_NEAR(at.Line, line, 1e-4) << easting << " " << northing;
        EXPECT_NEAR(at.Location, location, 1e-4) << easting << " " << northing;
    }
    // The record holds a number, so this looks at the text itself: the page's example shows the
    // bin size with four decimals.
    EXPECT_THAT(Example(page, "LandExample").toStdString(),
                HasSubstr("<Parameter Name=\"InlineBinSize\" Value=\"12.5000\"/>"));

    // A step that reads the survey links to the page from its entry.
    EXPECT_THAT(
        Page(docs, "GeometrySteps.html").toStdString(),
        HasSubstr("It reads these parameters of the <a href=\"surveyfile.html\">survey description</a>: "
                  "<code>OriginEasting</code>"));
}

// A step sees the survey through KajStep::Survey, which hands it only what its Info declares; one that took
// the project's survey itself could read a parameter that neither it nor its help entry names.
TEST(HelpPages, StepsTakeTheSurveyOnlyAsTheirInfoDeclaresIt)
{
    // Finds the project's survey taken through either spelling, with blanks allowed around the
    // arrow. The lookahead lets one question through, whether the survey is defined at all, since
    // that gives no parameter's value.
    static const QRegularExpression projectSurvey(
        R"re((Project\(\)|project)\s*->\s*Survey\(\)(?!\.SurveyIsDefined))re");
    // The files are collected and reported together, so that one run names each of them instead of
    // stopping at the first.
    QStringList takers;
    for (QDirIterator files(SourcePath("stepboard/steps"), {"*.cpp", "*.h"}, QDir::Files,
                            QDirIterator::Subdirectories);
         files.hasNext();) {
        QFile file(files.next());
        ASSERT_TRUE(file.open(QIODevice::ReadOnly | QIODevice::Text));
        if (projectSurvey.match(QString::fromUtf8(file.readAll())).hasMatch())
            takers << file.fileName();
    }
    EXPECT_TRUE(takers.isEmpty()) << takers.join(", ").toStdString();
}

namespace {

/// The columns and the field of each row of the layout table of the step's file.
std::vector<std::pair<QString, QString>> LayoutRows(const QString& page, int code)
{
    // The table is found by the step's code in its id, as one page can hold the layouts of two
    // steps: 2206 and 2207 are both on spspointrecord.html.
    const QRegularExpression table(QString(R"(<table id="Layout%1"[^>]*>(.*?)</table>)").arg(code),
                                   QRegularExpression::DotMatchesEverythingOption);
    // Only rows whose first cell is a pair of columns such as 9-16 are taken, which leaves the
    // heading row out.
    const QRegularExpression row(R"(<tr><td>(\d+-\d+)</td><td>([^<]*)</td>)");
    std::vector<std::pair<QString, QString>> rows;
    // If the page lacks the table, the capture is empty and so is the list, which the caller's
    // comparison of sizes reports.
    for (auto match = row.globalMatch(table.match(page).captured(1)); match.hasNext();) {
        const QRegularExpressionMatch found = match.next();
        rows.emplace_back(found.captured(1), found.captured(2));
    }
    return rows;
}

// The form in which the tables of the pages give columns, such as 9-16, also used as the key of
// the expected records. LayoutRows captures the same form, so the two can be compared as text.
QString ColumnsText(int first, int last) { return QString("%1-%2").arg(first).arg(last); }

/// The text of the line in the columns "first-last", blanks taken off.
QString Cut(const QString& line, const QString& columns)
{
    // Columns count from 1 and include both ends, while mid counts from 0 and takes a length:
    // "9-16" becomes mid(8, 8). In a line that ends earlier, only what is there is returned.
    const int first = columns.section('-', 0, 0).toInt(), last = columns.section('-', 1).toInt();
    return line.mid(first - 1, last - first + 1).trimmed();
}

// One file of a VSP step: where its page gives the layout and the example, what the reader's
// default layout says the columns are, and what the first record must hold in them.
struct VspFileCase
{
    int Code;
    const char* Page;
    /// The layout that the reader starts from, as columns and field names.
    std::vector<std::pair<QString, QString>> Layout;
    /// The first record of the example, by the table's columns; a column that is not there is not checked.
    std::map<QString, QString> FirstRecord;
};

// Turns the reader's default layout into the rows that the page must show, in the reader's order.
// The fields give their last column themselves, so nothing has to be derived from a width.
std::vector<std::pair<QString, QString>> SurveyLayout(const SurveyColumnLayout& layout)
{
    std::vector<std::pair<QString, QString>> rows;
    for (const SurveyColumnLayout::Field& field : layout.Fields)
        rows.emplace_back(ColumnsText(field.StartColumn, field.EndColumn), field.Name);
    return rows;
}

std::vector<VspFileCase> VspFileCases()
{
    // The layout of the first arrival file keeps a start and a width, so the last column is start
    // + width - 1: a field from 9 with a width of 8 gives 9-16. The names are left empty, which
    // tells the test to compare columns alone.
    std::vector<std::pair<QString, QString>> picks;
    const CardColumnLayout pickLayout = CardColumnLayout().SetVspFirstArrivalDefaults();
    for (const CardColumnLayout::Field& field : pickLayout.Fields) {
        // The fields of these three roles have no row in the page's table, so they are left out
        // before the rows are compared by position.
        if (field.Role != CardField::SourceCount && field.Role != CardField::ReceiverCount &&
            field.Role != CardField::Count)
            picks.emplace_back(
                ColumnsText(field.Columns.Start, field.Columns.Start + field.Columns.Width - 1), QString());
    }
    // The VSP depth and the pick flag close the page's table and are added here by hand, with
    // their names. They have to follow the fields of the layout, as rows are compared one by one
    // in order.
    picks.emplace_back("126-131", "VSP depth");
    picks.emplace_back("140-141", "Pick flag");
    return {
        {2203,
         "firstbreaktimes.html",
         picks,
         {{"1-8", "1"},
          {"9-16", "101"},
          {"17-27", "500000.0"},
          {"28-38", "6000000.0"},
          {"39-46", "50.0"},
          {"55-62", "7"},
          {"63-70", "1"},
          {"71-81", "500100.0"},
          {"101-106", "125.0"},
          {"107-117", "100.00"},
          {"118-125", "80.04"},
          {"126-131", "125.00"},
          {"132-139", "1"},
          {"140-141", "1"}}},
        {2207,
         "spspointrecord.html",
         SurveyLayout(SurveyColumnLayout().SetVspPointDefaults()),
         {{"1-1", "S"},
          {"2-17", "1"},
          {"18-25", "101"},
          {"47-55", "499800.0"},
          {"56-65", "6000000.0"},
          {"66-71", "50.0"},
          {"72-77", "0.0"}}},
        {2206,
         "spspointrecord.html",
         SurveyLayout(SurveyColumnLayout().SetVspPointDefaults()),
         {{"1-1", "R"},
          {"2-17", "7"},
          {"18-25", "1"},
          {"47-55", "500000.0"},
          {"66-71", "50.0"},
          {"72-77", "125.0"}}},
        {2205,
         "spsrelationrecord.html",
         SurveyLayout(SurveyColumnLayout().SetVspRelationDefaults()),
         {{"1-1", "X"},
          {"8-11", "1"},
          {"14-29", "1"},
          {"30-37", "101"},
          {"39-42", "1"},
          {"43-46", "40"},
          {"47-47", "1"},
          {"48-63", "7"},
          {"64-71", "1"},
          {"72-79", "40"},
          {"80-80", "1"}}},
    };
}

/// Loads the example as a job does, and gives its records' count.
int LoadedRecords(int code, const QString& path, VokConsole* console)
{
    // The code decides the reader, since the files have no common class here. Each branch gives -1
    // when the file does not load, which cannot be mistaken for a count of records, not even for
    // that of an empty file.
    if (code == 2203) {
        VspFirstArrivalTimes card(console, path);
        return card.Load() ? static_cast<int>(card.GetPicks().size()) : -1;
    }
    if (code == 2205) {
        VspObserverCard card(console, path, SurveyColumnLayout().SetVspRelationDefaults());
        return card.Load() ? static_cast<int>(card.Records().size()) : -1;
    }
    // The two codes that are left, 2207 for the sources and 2206 for the receivers, share a layout
    // and differ in the kind that the reader is told to expect.
    VspPointCard card(console, code == 2207 ? SurveyFileKind::Sources : SurveyFileKind::Receivers, path,
                      SurveyColumnLayout().SetVspPointDefaults());
    return card.Load() ? static_cast<int>(card.Records().size()) : -1;
}

} // namespace

// Checks three things that can part from each other: the columns on the page against the reader's
// defaults, the first record of the example against those columns, and the whole example against
// the reader itself.
TEST(HelpPages, TheVspFilesPagesGiveTheColumnsThatTheirReadersTakeAndAnExampleInThem)
{
    const ScratchFolder docs;
    ASSERT_TRUE(WriteHelpPages(BuiltInSteps(), Written, docs.Path()));
    for (const VspFileCase& file : VspFileCases()) {
        SCOPED_TRACE(file.Code);
        const QString page = Page(docs, file.Page);
        const std::vector<std::pair<QString, QString>> rows = LayoutRows(page, file.Code);
        // Must hold before the loop, which reads both lists with one index.
        ASSERT_EQ(rows.size(), file.Layout.size());
        for (std::size_t index = 0; index < rows.size(); ++index) {
            EXPECT_EQ(rows[index].first, file.Layout[index].first);
            // A row without an expected name is one of the first arrival fields, whose columns
            // alone are known here.
            if (!file.Layout[index].second.isEmpty()) {
                EXPECT_EQ(rows[index].second, file.Layout[index].second);
            }
        }

        const QString example = Example(page, QString("Example%1").arg(file.Code));
        const QStringList lines = example.split('\n', Qt::SkipEmptyParts);
        // The index counts lines that are not empty, because the split drops the others. The
        // records of the first arrival file start at its tenth such line, those of the other three
        // files at the first.
        const QString first = lines.at(file.Code == 2203 ? 9 : 0);
        for (const auto& [columns, text] : file.FirstRecord)
            EXPECT_EQ(Cut(first, columns), text) << columns.toStdString();

        RecordingConsole console;
        // Each of the four examples holds three records. The file is written over for each case,
        // and the reader reports to a console that keeps its messages.
        EXPECT_EQ(LoadedRecords(file.Code, docs.Write("example.txt", example.toUtf8()), &console), 3);
        // A reader may load a file and still complain, so the example also has to be read without
        // an error or a warning.
        EXPECT_EQ(console.ErrorText() + console.WarningText(), "");
    }
}

namespace {

/// The entry of the step of that title, from its heading to the next, with its markup left out.
QString EntryText(const QString& page, const QString& title)
{
    // A step's heading opens its anchor, or stands alone on a page of its own.
    qsizetype start = page.indexOf("</a>" + title + "</h2>");
    // The second form starts at the heading tag itself and the first one after it, so the search
    // for the next heading below begins one character on; from start itself it would find this
    // heading again and give an empty entry.
    if (start < 0)
        start = page.indexOf("<h2>" + title + "</h2>");
    if (start < 0)
        return {};
    const qsizetype end = page.indexOf("<h2>", start + 1);
    static const QRegularExpression markup("<[^>]*>");
    // Tags go before the entities are decoded, or a decoded character could be taken for part of a
    // tag. simplified turns line breaks and runs of blanks into single blanks, so a sentence is
    // found however the page's source is wrapped.
    return QString(page.mid(start, end < 0 ? -1 : end - start))
        .remove(markup)
        .replace("&quot;", "\"")
        .replace("&#39;", "'")
        .replace("&amp;", "&")
        .simplified();
}

} // namespace

// What a user of these steps must know and cannot see from their parameters.
TEST(HelpPages, StepsSayWhatTheirParametersDoNot)
{
    const ScratchFolder docs;
    ASSERT_TRUE(WriteHelpPages(BuiltInSteps(), Written, docs.Path()));
    // A title can stand in several rows, one for each sentence that must be there. The sentences
    // are plain text with single blanks, as EntryText gives them.
    const struct
    {
        const char* Page;
        const char* Title;
        const char* Says;
    } cases[] = {
        {"StaticsSteps.html", "First Break Autopicker", "The pick is the onset of the first arrival"},
        {"firstbreaktimes.html", "VSP First Arrival Times",
         "It is the point of the wavelet at which the data's time stands: the peak of a zero-phase wavelet, "
         "the onset of a minimum-phase one."},
        {"firstbreaktimes.html", "VSP First Arrival Times",
         "written over the pick flag's columns, which hold it in every file that the program writes"},
        {"VSPSteps.html", "Calculate VSP Traveltimes", "With a zero-phase wavelet, pick the peaks"},
        {"VSPSteps.html", "VSP Corridor Stack", "Pick the peaks of a zero-phase wavelet"},
        {"VSPSteps.html", "VSP CMP Transform",
         "A VSP of one offset so gives a trace a bin from the well out"},
        {"StaticsSteps.html", "First Break Autopicker",
         "16 to 17 ms before the peak of a 30 Hz Ricker wavelet on 1 ms samples"},
        {"VSPSteps.html", "Calculate VSP Traveltimes",
         "A pick is made vertical along the straight ray from the source to the receiver"},
        {"MigrationSteps.html", "FK Dip Moveout",
         "a geometry step (Geometry Definition, the marine and UKOOA geometry steps) sets to half the group "
         "interval"},
        {"MigrationSteps.html", "2D Kirchhoff Pre-Stack Depth Migration",
         "the velocity field first, then the pre-stack data"},
        {"MigrationSteps.html", "2D Kirchhoff Pre-Stack Depth Migration",
         "sorted by CMP line, CMP location and receiver location (for shot gathers)"},
        {"GeometrySteps.html", "Crooked Line Binning",
         "a midpoint is kept within half of it across the line"},
        {"auxiliarydialog.html", "Line Definition", "22 KAJ 3.0 Line Definition File"},
        {"auxiliarydialog.html", "Gamma Function", "15 KAJ 3.0 Gamma File"},
        {"MulticomponentSteps.html", "CCP Binning - Dynamic", "its asymptotic conversion point"},
    };
    // A title that the page does not have gives an empty entry, so a renamed step fails here as a
    // missing sentence, under a trace of its title.
    for (const auto& [page, title, says] : cases) {
        SCOPED_TRACE(title);
        EXPECT_THAT(EntryText(Page(docs, page), title).toStdString(), HasSubstr(says));
    }
    // A page of its own.
    EXPECT_THAT(Page(docs, "vspdeconvolution.html").toStdString(), HasSubstr("best 6 ms early"));
}

// Each SPS page's description of revision 2.1 is named for that page's own file, and read beside it gives
// the columns of revision 2.1.
TEST(HelpPages, TheSpsPagesDescribeRevisionTwoPointOneForTheirOwnFile)
{
    const ScratchFolder docs;
    ASSERT_TRUE(WriteHelpPages(BuiltInSteps(), Written, docs.Path()));
    const QString page = Page(docs, "spspointrecord.html");
    // The code in the id of the block, the name of the file to describe and the kind of points
    // that it holds. The same columns must come out for both.
    for (const auto& [code, file, kind] : {std::tuple{309, "line.s", SurveyFileKind::Sources},
                                           std::tuple{302, "line.r", SurveyFileKind::Receivers}}) {
        SCOPED_TRACE(file);
        const qsizetype start = page.indexOf(QString("<pre id=\"Sps21%1\">").arg(code));
        ASSERT_GE(start, 0);
        // The file's name is looked for in the 200 characters before the block, so the words that
        // introduce the description have to stand directly above it.
        const QString before = page.mid(start - 200, 200);
        EXPECT_THAT(before.toStdString(), HasSubstr(QString("<code>%1.fmt</code>").arg(file).toStdString()));
        const qsizetype open = page.indexOf('>', start) + 1;
        QString description = page.mid(open, page.indexOf("</pre>", open) - open);
        description.replace("&lt;", "<").replace("&gt;", ">").replace("&quot;", "\"").replace("&amp;", "&");
        EXPECT_THAT(description.toStdString(), HasSubstr(QString("Name=\"%1.fmt\"").arg(file).toStdString()));

        // The points file can be empty, because only its format is read. The description goes
        // beside it under the same name with .fmt added, line.s and line.s.fmt, which is where the
        // page tells the reader to put it.
        const QString sps = docs.Write(file, "");
        docs.Write(QString(file) + ".fmt", description.toUtf8());
        // The layout starts with the defaults, over which the description is read. Line name in
        // 2-11 and point number in 12-21 are what it must leave behind.
        SurveyColumnLayout layout = SurveyColumnLayout().SetSpsPointDefaults();
        ASSERT_TRUE(SpsFormat(sps, kind).ReadPointFormat(layout));
        const SurveyColumnLayout::Field& line = *layout.Find("Line name");
        const SurveyColumnLayout::Field& point = *layout.Find("Point number");
        EXPECT_EQ(std::pair(line.StartColumn, line.EndColumn), std::pair(2, 11));
        EXPECT_EQ(std::pair(point.StartColumn, point.EndColumn), std::pair(12, 21));
    }
}

namespace {

/// The heading's text and the section under it, for every anchor that a page opens.
std::map<QString, std::pair<QString, QString>> HeadingsByAnchor(const QString& page)
{
    // Takes only headings that hold an anchor and no other tag. The heading's text stays escaped,
    // so callers compare it with an escaped title or with the equally escaped text of a link.
    static const QRegularExpression heading(R"re(<h2><a name="([^"]*)"></a>([^<]*)</h2>)re");
    std::map<QString, std::pair<QString, QString>> headings;
    for (auto match = heading.globalMatch(page); match.hasNext();) {
        const QRegularExpressionMatch found = match.next();
        const qsizetype next = page.indexOf("<h2>", found.capturedEnd());
        headings[found.captured(1)] = {found.captured(2),
                                       page.mid(found.capturedEnd(), next - found.capturedEnd())};
    }
    return headings;
}

} // namespace

// A link of the contents names a step; it must open that step's heading, and the step's own help button
// must open it too.
TEST(HelpPages, EveryStepHasAnAnchorOfItsOwnAndEveryContentsLinkOpensTheHeadingItNames)
{
    const ScratchFolder docs;
    ASSERT_TRUE(WriteHelpPages(BuiltInSteps(), Written, docs.Path()));
    const std::map<QString, QString> pages = AllPages(docs);

    // The first step that asks for a page and anchor becomes their owner. The whole Help is the
    // key, so the same anchor may stand on two pages, but two steps may not open the same heading.
    std::map<QString, int> owners;
    for (const int code : BuiltInSteps().Codes()) {
        const std::unique_ptr<KajStep> step = BuiltInSteps().Make(code);
        const QString title = step->GetInfo().Title;
        const QString help = step->GetInfo().Help;
        SCOPED_TRACE(QString("%1 %2 asks for %3").arg(code).arg(title, help).toStdString());
        // A Help without an anchor opens a page at its top, where there is no heading to compare,
        // so such steps are not looked at here.
        const QString anchor = help.section('#', 1);
        if (anchor.isEmpty())
            continue;
        // emplace leaves an entry that is already there as it is, so owner still points to the
        // earlier step, whose code goes into the message.
        const auto [owner, isNew] = owners.emplace(help, code);
        EXPECT_TRUE(isNew) << "which step " << owner->second << " has";
        const auto headings = HeadingsByAnchor(pages.at(help.section('#', 0, 0)));
        ASSERT_TRUE(headings.contains(anchor));
        // The heading must bear the step's own title, and the section under it the step's own
        // code. Either check alone would pass for a section that had been put under the wrong
        // heading.
        EXPECT_EQ(headings.at(anchor).first, title.toHtmlEscaped());
        EXPECT_THAT(headings.at(anchor).second.toStdString(),
                    HasSubstr(QString("ID=\"%1\"").arg(code).toStdString()));
    }

    // A family page's contents give each title with its type code; the index gives the titles alone.
    static const QRegularExpression link(R"re(<a href="([^"#]*)#([^"]+)">([^<]*)</a>(?: \((\d+)\))?)re");
    int contentsLinks = 0;
    for (const auto& [name, text] : pages) {
        // The index is contents from top to bottom. On any other page the contents are what stands
        // before the first heading; links in the entries themselves may use other words than the
        // heading that they open, and are not held to this.
        const QString contents = name == "index.html" ? text : text.section("<h2>", 0, 0);
        for (auto match = link.globalMatch(contents); match.hasNext();) {
            const QRegularExpressionMatch found = match.next();
            const QString target = found.captured(1).isEmpty() ? name : found.captured(1);
            SCOPED_TRACE((name + ": " + found.captured(0)).toStdString());
            ASSERT_TRUE(pages.contains(target));
            const auto headings = HeadingsByAnchor(pages.at(target));
            ASSERT_TRUE(headings.contains(found.captured(2)));
            // Both texts come from pages and are escaped alike, so they are compared as they are.
            EXPECT_EQ(headings.at(found.captured(2)).first, found.captured(3));
            // A link that is followed by a code in parentheses must lead to the section with that
            // code. The capture is empty for links without one, such as those of the index.
            if (!found.captured(4).isEmpty()) {
                EXPECT_THAT(headings.at(found.captured(2)).second.toStdString(),
                            HasSubstr(QString("ID=\"%1\"").arg(found.captured(4)).toStdString()));
            }
            ++contentsLinks;
        }
    }
    // Shows that the pattern still finds the contents' links. If their markup changed, the loops
    // would have nothing to check and pass.
    EXPECT_GT(contentsLinks, 2 * 200);
}

namespace {

/// A sentence of a step's page that gives a figure for what the step does, and the test that measures it
/// on the model that the sentence describes, within the page's rounding. A figure that the page derives from
/// the step's own values is worked out by
/// HelpPages.TheFiguresThatPagesDeriveFromTheStepsValuesFollowFromThem. A sentence that a row of the figure
/// frame holds stands there alone: the frame checks it against the page, and its figures count as measured.
struct PageFigure
{
    // Step is a reference, so it needs an Info that lives as long as the table, which the static
    // Info members do. Says must stand word for word in the step's entry, and Test has to be the
    // full name of a test in the tree, suite and name with a point between.
    const StepInfo& Step;
    const char* Page;
    const char* Says;
    const char* Test;
};

/// A figure that a row of the figure frame measures on the model that the page's sentence beside it states.
constexpr const char* FigureFrameTest = "FigureFrame.EachRowIsMeasuredByItsRoadOnItsModelAndItsNeighbours";
/// The drawn test, whose kept entries hold the figures of the steps that it finds off where their pages say.
constexpr const char* DrawnTest =
    "DrawnRecords.SettingsDrawnInsideTheirRangesOnFieldRecordsGiveWhatThePaddedRecordGives";

/// The semblance scans share their page's words of the denominator's floor, whose models the figure frame
/// holds whole.
constexpr const char* SemblanceFloorFigures =
    "a constant level of 0.1 comes out at 0.194, a 25 Hz sine of that peak at 0.109";

// Each sentence is compared after EntryText has dropped the tags, joined the blanks and decoded
// quotes and ampersands. Other entities stay as the page writes them, which is why omega appears
// by its entity here, and a superscript is left as plain characters. Where a literal is broken
// over lines, the blank between two words has to stand inside one of the pieces.
const PageFigure Figures[] = {
    {SbBandAid::Info, "SpectralAttributesSteps.html",
     "At 9 harmonics and 4 passes, a reflectivity of 2 s through a 30 Hz Ricker wavelet with each sample "
     "changed by up to a part in a million comes out more than 0.02 of its peak off, and the same trace with "
     "500 ms of zeros either side, whose transform has another length, more than 0.05 off; at one pass of 9 "
     "harmonics, or 4 passes of 2, neither reaches 0.001.",
     "BandAid.ManyHarmonicsOverSeveralPassesFollowTheLeastChangeOfTheTrace"},
    // The drawn records hold the step's findings near the trace's ends to this figure.
    {SbWindowedWigner::Info, "windowedwignervilledistribution.html",
     "on records of 1 s at 2 and 8 ms with a trace a hundred times as strong as its neighbours, up to 0.5 of "
     "the padded trace's output peak off that of the same trace with zeros beyond its ends.",
     "DrawnRecords.SettingsDrawnInsideTheirRangesOnFieldRecordsGiveWhatThePaddedRecordGives"},
    // The drawn records hold these steps' findings to these figures.
    {SbAmpEqual::Info, "AmplitudeAdjustmentSteps.html",
     "On records of 24 to 257 traces of 2 and 8 ms, of reflectors dipping up to 5 ms a trace through a 30 Hz "
     "Ricker wavelet, with noise at a tenth of the peak and a direct arrival three times as strong, so padded, "
     "the output lies up to 23.3 of the padded record's largest output amplitude off it; where both windows "
     "hold samples of the traces, up to 2.1.",
     "DrawnRecords.SettingsDrawnInsideTheirRangesOnFieldRecordsGiveWhatThePaddedRecordGives"},
    {SbAmpEqual::Info, "AmplitudeAdjustmentSteps.html",
     "traces recorded from 1500 ms, with the window at 0 ms, are measured over their first samples, while the "
     "same traces with 250 ms of zeros in front of them are measured over the zeros",
     "DrawnRecords.SettingsDrawnInsideTheirRangesOnFieldRecordsGiveWhatThePaddedRecordGives"},
    {SbFXDeconvolution::Info, "FilteringSteps.html",
     "on records of 24 to 257 traces of 2 and 8 ms, of reflectors dipping up to 5 ms a trace through a 30 Hz "
     "Ricker wavelet, with noise at a tenth of the peak, a direct arrival three times as strong and one trace a "
     "hundred times, padded with 48 zero traces at each side, the output lies up to 1.67 of the padded "
     "record's largest output amplitude off it with SpecifyWidth, and up to 0.22 off without it, most within "
     "23 traces of a side; time windows of a sample or two, which hold nothing of an event's frequencies that "
     "could tell it from the copies, carry it to 0.27.",
     "DrawnRecords.SettingsDrawnInsideTheirRangesOnFieldRecordsGiveWhatThePaddedRecordGives"},
    {SbHorizontalAlignShots::Info, "StaticsSteps.html",
     "on records of 24 to 257 traces of 2 and 8 ms, of reflectors dipping up to 5 ms a trace through a 30 Hz "
     "Ricker wavelet, with noise at a tenth of the peak and a direct arrival three times as strong, padded "
     "with 250 samples of zeros, up to 1.56 of the padded record's largest output amplitude off in eighty "
     "draws of its settings, whether the traces start at -100, 0 or 1500 ms, and never more than 2, a trace "
     "less itself shifted.",
     "DrawnRecords.SettingsDrawnInsideTheirRangesOnFieldRecordsGiveWhatThePaddedRecordGives"},
    {SbPSPIMigration::Info, "MigrationSteps.html",
     "with the sixth of 257 CMPs a hundred times as strong as the rest, the two differ by up to 0.97 of the "
     "padded line's largest image amplitude 40 CMPs in, and by up to 0.92 on 96 CMPs.",
     "DrawnRecords.SettingsDrawnInsideTheirRangesOnFieldRecordsGiveWhatThePaddedRecordGives"},
    // The drawn records hold the step's findings beside their trace of a hundred times to this figure.
    {SbRadialTransformFilter::Info, "FilteringSteps.html",
     "beside a trace a hundred times as strong as its neighbours, on 24 to 257 traces of 2 and 8 ms, the "
     "filtered gather and that of the same gather with 250 ms of zeros appended differ by up to 1.4 times the "
     "neighbours' own peak.",
     "DrawnRecords.SettingsDrawnInsideTheirRangesOnFieldRecordsGiveWhatThePaddedRecordGives"},
    {SbMcDynCrookedLineCcpBinning::Info, "MulticomponentSteps.html",
     "A trace with its source at 400 m and its receiver at 600 m along a straight line from 0 to 3000 m, at "
     "the defaults (a constant velocity of 2000 and a gamma of 2, locations 25 m apart from 1000 at the line's "
     "start) with a LineWidth of 12.5, passes on the gather of location 1024, near the receiver, which its "
     "samples reach from the direct arrival on, and the same trace recorded from 500 ms that of location 1021, "
     "near the asymptotic conversion point two thirds of the way to the receiver.",
     "DynamicCrookedLineCcpBinning.PassesOnTheGatherOfTheLastLocationThatTheRecordReaches"},
    {SbRadonDemultiple::Info, "FilteringSteps.html",
     "a flat 20 Hz Ricker primary at 600 ms on the same traces, of 500 samples of 4 ms, with a multiple of "
     "0.8 its amplitude at 1000 ms and 200 ms of parabolic moveout at 2300 m, keeps 0.83 and 0.64 at the "
     "nearest and the farthest trace.",
     "RadonDemultiple.PrimariesAreThoseOfALeastSquaresRadon"},
    {Sb2DPrestackDatuming::Info, "MigrationSteps.html",
     "a shot at 300 m into 41 receivers from 100 to 500 m every 10 m, of 500 ms at 2 ms, each trace a 25 Hz "
     "Ricker wavelet at 300 ms, datumed 200 m down or up through straight-ray tables in 2000 m/s with a "
     "MigLateralAperature of 250 and a MigAngleAperature of 90, lies up to 0.087 of the padded shot's largest "
     "output on the shot's own times from what the same shot with 500 ms of zeros before and after it gives "
     "at a FreqHighCut of 6.3 Hz (0.088 datumed up), 0.042 at 12.5 Hz, 0.017 at 25 Hz and 0.0005 at 50 Hz, "
     "and within 0.000001 from 100 Hz, the default of 250 among them: figures that follow the wavelet's frequency, as the high "
     "cut's place in its spectrum sets them.",
     "PrestackDatuming.APaddedShotIsFilteredOtherwiseTheMoreTheLowerTheHighCutAsThePageSays"},
    {SbFKFilter::Info, "FilteringSteps.html",
     "an event flat across all N traces keeps about (1 - N/K)/2 of its amplitude in the middle of the record "
     "with UsePositiveK, and (1 + N/K)/2 with UseNegativeK, where K is at least 2N: about a quarter and "
     "three quarters.",
     "FkFilter.AFlatEventKeepsTheShareOfItsHalf"},
    {SbDiffusionFilter::Info, "FilteringSteps.html", "data whose gradients lie well below 0.03 a sample,",
     "HelpPages.TheFiguresThatPagesDeriveFromTheStepsValuesFollowFromThem"},
    {Sb3DDiffusionFilter::Info, "FilteringSteps.html",
     "On a cube of 7 lines by 24 locations of 500 ms at 4 ms, with 25 Hz Ricker events flat at 8 and 40 ms "
     "and 10 ms before its end and one dipping 4 ms a line and a location from 300 ms, the output lies at the "
     "defaults up to 0.087 of the padded output's largest magnitude from what the same cube padded by hand "
     "with two zero lines and locations at each side gives on the four corner traces, 0.070 on the other "
     "traces of the outermost lines and locations, 0.015 on the next ones in, 0.002 on those two in and "
     "0.0003 further in; the same within 0.002 at 2 ms, and with the dipping event at 330 ms but for the "
     "corner traces, 0.073 there, a figure that follows the event's time.",
     "Diffusion3D.TheCubesSidesDifferFromThePaddedCubesMostAtTheCornersAsThePageSays"},
    {SbWinTrace::Info, "AmplitudeAdjustmentSteps.html",
     "with windows of 500 ms from 0, 500 and 1000 ms on a trace from -100 to 900 ms, the second is measured over "
     "its first 400 ms and the third is left out.",
     "WindowedTraceBalance.AWindowIsMeasuredOverThePartOfItThatTheTraceHolds"},
    {SbSimpleMarineGeom::Info, "GeometrySteps.html", "4 for the defaults of 50 and 12.5,",
     "HelpPages.TheFiguresThatPagesDeriveFromTheStepsValuesFollowFromThem"},
    {SbGaborDeconvolution::Info, "FilteringSteps.html",
     "a trace that holds only the wavelet at 1990 ms gives it 0.64 as strong as one that holds only the "
     "wavelet at 40 ms gives that.",
     "GaborDeconvolution.WhatAnEventInTheLastSamplesBecomesDependsOnTheTracesOtherEvents"},
    {SbStoltMigration::Info, "MigrationSteps.html", "(the default 0.6, W = 1.4, at 0.85 of it)",
     "HelpPages.TheFiguresThatPagesDeriveFromTheStepsValuesFollowFromThem"},
    {SbStoltMigration::Info, "MigrationSteps.html",
     "A diffraction of 25 Hz Ricker wavelets of one height along its hyperbola, its apex at 800 ms in 2000 "
     "m/s under the middle of 201 traces 10 m apart, of 1.6 s at 4 ms, focuses to an envelope that peaks at 9 "
     "times its input's height, and holds half of that over 3 traces, at 1; at 6.4 times at 0.8 or 1.2; and "
     "at 5 times, over 5 traces, at 0.6 or 1.4. The image's own largest magnitude there is 8.6 times its "
     "input's height at 1, 6.1 and 5.1 times at 0.8 and 1.2, and 4.9 and 4.3 times at 0.6 and 1.4.",
     "StoltMigration.AStretchFactorOtherThanOneBlursAConstantVelocitysFocus"},
    {SbStoltMigration::Info, "MigrationSteps.html",
     "(an envelope of 10.8 times and a largest magnitude of 10.3 times on 401 traces)",
     "StoltMigration.AStretchFactorOtherThanOneBlursAConstantVelocitysFocus"},
    {SbStoltMigration::Info, "MigrationSteps.html",
     "Under a velocity that varies with time, 0.8 suits steep dips best.", FigureFrameTest},
    {SbKirchhoffPostStack::Info, "MigrationSteps.html",
     "a 2-D job whose survey does not assign MidpointDimension is refused, naming it, whatever the CMP "
     "coordinates hold, unless SpecifyTraceGeometry gives the spacing in TraceSpacingValue.",
     "KirchhoffPostStack.RefusesWhatCannotMigrate"},
    {SbKirchhoffPreStack::Info, "MigrationSteps.html",
     "along a line of receivers by (-i&omega;)-1/2, 45 degrees;",
     "HelpPages.TheFiguresThatPagesDeriveFromTheStepsValuesFollowFromThem"},
    {SbKirchhoffPreStack::Info, "MigrationSteps.html",
     "with shots every 50 m into split spreads of receivers every 25 m out to 750 m, where the velocity rises "
     "from 1800 m/s at the surface by 0.5 m/s for every metre down, with MigrateZeros and the shots' images "
     "stacked by CMP, a 25 Hz plane of 30 "
     "degrees through a level reflector's depth of 500 m comes out within 0.04 of the level reflector's "
     "height at the CMPs 8 and 16 before and 8 after that of their crossing, and one of 45 degrees at 0.70 to "
     "0.81 of it (within 0.08 with ApplyAntiAlias off).",
     "KirchhoffPreStackTimeInVz.TheAntiAliasFilterCostsASteepPlaneTheLevelThatItsPageSays"},
    {SbKirchhoffPreStackDepth::Info, "MigrationSteps.html",
     "A sum along a traveltime curve over a line of traces turns a wavelet by (-i&omega;)-1/2, 45 degrees,",
     "HelpPages.TheFiguresThatPagesDeriveFromTheStepsValuesFollowFromThem"},
    {SbKirchhoffPreStackDepth::Info, "MigrationSteps.html",
     "a point diffractor, whose contributions all meet in phase, keeps the filter's 45 degrees.",
     "KirchhoffPreStackDepth.AReflectorComesOutZeroPhaseAtItsDepth"},
    {SbKirchhoffPreStackDepth::Info, "MigrationSteps.html",
     "where the velocity rises from 1800 m/s at the surface by 0.5 m/s for every metre down, shots every 50 m "
     "into split spreads of receivers every 25 m out to 750 m, their tables made by 2D Paraxial ray tracing at "
     "its defaults from a velocity dataset of a trace every 12.5 m and depths every 10 m, their images sorted "
     "by CMP and stacked by CMP Stack, image a 25 Hz plane of 45 degrees through a level reflector's depth of "
     "500 m 0.75 as high at 300 m "
     "as the level reflector, and 1.13 as high at 600 m; one of 30 degrees, from 385 to 560 m, 0.93 to 1.01 as "
     "high.",
     "PreStackDipsInVz.PlanesComeOutAtTheLevelsThatTheirPagesGive"},
    {Sb3DKirchhoffPreStackDepth::Info, "MigrationSteps.html",
     "over an area of receivers (of sources, in receiver gathers) by (-i&omega;)-1, 90 degrees; along a line of "
     "them by (-i&omega;)-1/2, 45 degrees.",
     "HelpPages.TheFiguresThatPagesDeriveFromTheStepsValuesFollowFromThem"},
    {Sb3DKirchhoffPreStackDepth::Info, "MigrationSteps.html",
     "where the velocity rises from 1800 m/s at the surface by 0.5 m/s for every metre down, shots every 50 m "
     "along a line into split spreads of receivers every 25 m out to 750 m, their tables made by 3D "
     "finite-difference ray tracing at its defaults from a velocity cube sampled every 12.5 m along, across "
     "and down, their images sorted by CMP and stacked by CMP Stack, image a 25 Hz plane of 45 degrees, "
     "dipping along the line through a level reflector's depth of 500 m, 0.82 as high at 300 m as the level "
     "reflector, and 1.30 as high at 600 m; one of 30 degrees, from 385 to 560 m, 0.99 to 1.06 as high.",
     "PreStackDipsInVz.PlanesComeOutAtTheLevelsThatTheirPagesGive"},
    {SbFiniteDifferencesRayTracing::Info, "MigrationSteps.html",
     "where the velocity rises from 2000 m/s at the surface by 0.5 m/s for every metre down, in a cube of 41 "
     "locations on 5 lines sampled every 25 m along, across and down, the table of a source at the surface on "
     "the middle line, above the middle location, holds the times of the gradient's circular rays within 0.02 "
     "% straight below the source and is nowhere more than 0.1 % early; elsewhere it is up to 4.9 % late "
     "within 4 meshes of the source, 3.4 % from 4 to 8 meshes and 2.4 % beyond, least along the grid's axes "
     "and diagonals and falling with the distance. The lateness is the method's, counted in meshes of the "
     "grid, not the gradient's: it is the same where the velocity rises by 0.25 m/s a metre, or from 1800 m/s "
     "by 1 m/s a metre on a grid of 20 m.",
     "FiniteDifferencesRayTracing.TablesOfAVelocityGradientHoldItsTraveltimes"},
    {SbConstantVelocityPrestackMig::Info, "MigrationSteps.html",
     "in the panel of 2000 m/s, under a shot in the middle of a line of 97 receivers every 25 m, a 25 Hz "
     "reflector at 400 ms in 2000 m/s keeps some 16 degrees at the CMPs within 50 m of the shot's, one at 700 "
     "ms some 9.",
     "KirchhoffPreStackWavelet.TheVelocityPanelAtTheTrueVelocityIsTheReflectorsWaveletAtItsTime"},
    {SbConstantVelocityPrestackMig::Info, "MigrationSteps.html",
     "Where the velocity rises from 1800 m/s at the surface by 0.5 m/s for every metre down, the panel of the "
     "RMS velocity at a level reflector's time (1924 m/s at 520 ms) alone (FirstVelocity 1924, "
     "NumberOfVelocities 1), of split-spread shots every 50 m into receivers every 25 m out to 750 m, its "
     "traces read back by CMP and stacked by CMP Stack, images a plane of 15 degrees through that reflector "
     "within 1.2 ms and 6 degrees of its place and phase, 0.99 to 1.02 as high; one of 30 degrees, from 406 "
     "to 576 ms, 0.85 to 1.21 as high and up to 4 ms from its place.",
     "PreStackDipsInVz.PlanesComeOutAtTheLevelsThatTheirPagesGive"},
    {Sb2DPreStackPSPIMigration::Info, "MigrationSteps.html",
     "the level falls about as the cosine of the dip to the power 1.5:",
     "HelpPages.TheFiguresThatPagesDeriveFromTheStepsValuesFollowFromThem"},
    {Sb2DPreStackPSPIMigration::Info, "MigrationSteps.html",
     "on a line of 201 CMPs 10 m apart, of 1500 ms at 4 ms, whose gathers of 31 offsets from -300 to 300 m hold "
     "a 25 Hz plane in 2000 m/s through 500 m under the 91st CMP, by the road above with Frequency Slices' "
     "UseTraceBinning at a BinningValueIncrement of 20 m, MaxTime 640, Padding 24 and UseConstantVelocity at "
     "2000 m/s, with a MigrationStep of 1, planes of 15, 30 and 45 degrees come out 0.95, 0.80 and 0.59 as high "
     "there as a level reflector at that depth.",
     "PreStackPspiDips.PlanesComeOutAtTheLevelThatGatheringTheOffsetsGives"},
    {Sb2DPreStackPSPIMigration::Info, "MigrationSteps.html",
     "Where the velocity rises from 1800 m/s at the surface by 0.5 m/s for every metre down, on a line of 151 "
     "CMPs 12.5 m apart, of 1000 ms at 4 ms, whose gathers of 61 offsets from -750 to 750 m hold a 25 Hz plane "
     "through 500 m under the 76th CMP, by the road above with Frequency Slices' UseTraceBinning at a "
     "BinningValueIncrement of 25 m and the velocity from an interval card, at the default step, with MaxTime "
     "1000 (or in depth MaxDepth 1000 and DzOut 4), at the 60th, 68th, 76th and 84th CMPs a plane of 15 "
     "degrees comes out 0.91 to 0.97 as high as a level reflector at the 76th, in time or depth, one of 30 degrees 0.71 to 0.79 as "
     "high, and one of 45 degrees 0.36 to 0.47 as high, up to 12 ms (in depth 13.4 m) from its place and "
     "turned by up to 83 degrees.",
     "PreStackDipsInVz.PlanesComeOutAtTheLevelsThatTheirPagesGive"},
    {Sb2DPreStackPSPIMigration::Info, "MigrationSteps.html",
     "Gathering the offsets at zero half-offset turns a reflection's wavelet by 45 degrees, as a Kirchhoff "
     "summation along a line does;",
     "HelpPages.TheFiguresThatPagesDeriveFromTheStepsValuesFollowFromThem"},
    {SbTimeDepth::Info, "MigrationSteps.html", "3.6 % and 1.8 % shallow.",
     "HelpPages.TheFiguresThatPagesDeriveFromTheStepsValuesFollowFromThem"},
    {SbVspCalculateTraveltimes::Info, "VSPSteps.html",
     "at its defaults 16 to 17 ms before the peak of a 30 Hz Ricker wavelet on 1 ms samples, 14 to 16 ms on "
     "2 ms samples,",
     "FirstBreakAutopicker.PicksAZeroPhaseWaveletsOnsetFourteenToSeventeenMillisecondsBeforeItsPeak"},
    {SbVspCalculateTraveltimes::Info, "VSPSteps.html",
     "in four layers of 1800, 2400, 3000 and 3600 m/s below 0, 400, 800 and 1200 m, with receivers every 100 m "
     "from 100 to 1500 m, it is exact in the first layer and below it up to 0.8 ms early at 300 m of offset, "
     "1.5 to 2.1 ms at 500 m and 8 to 14 ms at 1200 m.",
     "VspTraveltimes.AnOffsetPickMadeVerticalAlongTheStraightRayIsEarlyBelowTheFirstLayer"},
    {SbWaveEqDemultiple::Info, "waveequationdemultiple.html",
     "The line of 48 receivers of the step's own page (2 s at 4 ms under 200 m of water) recorded from 500 ms "
     "comes out after 500 ms within 0.08 of the input's peak of what the same line recorded from 0 ms gives "
     "with its samples before 500 ms set to 0, whose cut the band limit rings into the prediction, and up to "
     "0.58 of that peak apart from what the line from 0 ms gives, for want of the sea-bottom reflection that "
     "predicts its first multiple.",
     "WaveEqDemultiple.ShotsRecordedFromALaterTimeComeOutAsWithTheEarlierSamplesSetTo0"},
    {SbWaveEqDemultiple::Info, "waveequationdemultiple.html",
     "So is a record on three quarters of whose traces the reflection peaks in the data more than 4 ms "
     "after or before the time that its picks give it, within 40 ms, as at picks of its onset",
     "WaveEqDemultiple.RefusesPicksOffTheReflectionsPeak"},
    {SbFXTraceInterp::Info, "EditingSteps.html",
     "the overlap transforms each trace about WindowWidth / (WindowWidth - 2 FilterOrder) times, 2.4 at the "
     "defaults.",
     "HelpPages.TheFiguresThatPagesDeriveFromTheStepsValuesFollowFromThem"},
    {SbAutoGainControl::Info, "AmplitudeAdjustmentSteps.html",
     "with a window of 500 ms the trace's first 250 ms are divided by the sum of the absolute amplitudes of "
     "its first 500 ms but the trace's first sample, over the count of samples in 500 ms, and its last 250 ms "
     "by that of its last 500 ms but their first sample.",
     "AutoGainControl.GainsTheTracesEndsByItsFirstAndLastWindowsAsItsPageSays"},
    {SbCoherentNoiseAttenuation::Info, "EditingSteps.html",
     "a neighbour whose RMS is under 5 % of the mean disables the test, so the ratio stays below 290 %:",
     "HelpPages.TheFiguresThatPagesDeriveFromTheStepsValuesFollowFromThem"},
    {SbSpikingDecon::Info, "WaveletShapingSteps.html",
     "with Moveout1Velocity 2000, the gate of 0 to 1000 ms on a trace of 1000 ms at an offset of 1000 m "
     "designs from the whole trace, and on the same trace with zeros after it from 500 ms on.",
     "WienerSteps.ADesignWindowThatItsMoveoutCarriesPastTheTracesEndIsMovedBackIntoTheTrace"},
    {SbSpikingDecon::Info, "WaveletShapingSteps.html",
     "on a trace from 1500 ms the gate of 0 to 1000 ms designs from 1500 to 2500 ms, and on the same trace "
     "with 250 ms of zeros before it from 1250 to 2250 ms.",
     "WienerSteps.AGateThatHoldsNoneOfTheTraceIsMovedIntoItAndTheJobSaysWhere"},
    {SbPredictiveDecon::Info, "WaveletShapingSteps.html",
     "with Moveout1Velocity 2000, the gate of 0 to 1000 ms on a trace of 1000 ms at an offset of 1000 m "
     "designs from the whole trace, and on the same trace with zeros after it from 500 ms on.",
     "WienerSteps.ADesignWindowThatItsMoveoutCarriesPastTheTracesEndIsMovedBackIntoTheTrace"},
    {SbPredictiveDecon::Info, "WaveletShapingSteps.html",
     "on a trace from 1500 ms the gate of 0 to 1000 ms designs from 1500 to 2500 ms, and on the same trace "
     "with 250 ms of zeros before it from 1250 to 2250 ms.",
     "WienerSteps.AGateThatHoldsNoneOfTheTraceIsMovedIntoItAndTheJobSaysWhere"},
    {SbSpikingMultiChannelDecon::Info, "WaveletShapingSteps.html",
     "with Moveout1Velocity 2000, the gate of 0 to 1000 ms on a trace of 1000 ms at an offset of 1000 m "
     "designs from the whole trace, and on the same trace with zeros after it from 500 ms on.",
     "WienerSteps.ADesignWindowThatItsMoveoutCarriesPastTheTracesEndIsMovedBackIntoTheTrace"},
    {SbSpikingMultiChannelDecon::Info, "WaveletShapingSteps.html",
     "on a trace from 1500 ms the gate of 0 to 1000 ms designs from 1500 to 2500 ms, and on the same trace "
     "with 250 ms of zeros before it from 1250 to 2250 ms.",
     "WienerSteps.AGateThatHoldsNoneOfTheTraceIsMovedIntoItAndTheJobSaysWhere"},
    {SbPredictiveMultiChannelDecon::Info, "WaveletShapingSteps.html",
     "with Moveout1Velocity 2000, the gate of 0 to 1000 ms on a trace of 1000 ms at an offset of 1000 m "
     "designs from the whole trace, and on the same trace with zeros after it from 500 ms on.",
     "WienerSteps.ADesignWindowThatItsMoveoutCarriesPastTheTracesEndIsMovedBackIntoTheTrace"},
    {SbPredictiveMultiChannelDecon::Info, "WaveletShapingSteps.html",
     "on a trace from 1500 ms the gate of 0 to 1000 ms designs from 1500 to 2500 ms, and on the same trace "
     "with 250 ms of zeros before it from 1250 to 2250 ms.",
     "WienerSteps.AGateThatHoldsNoneOfTheTraceIsMovedIntoItAndTheJobSaysWhere"},
    {SbVspCdpTransform::Info, "VSPSteps.html",
     "at 500 m of offset, a receiver 400 m down and a reflector 1400 m down, the point 208.3 m from the well "
     "lies in the bin of Offset 200, with a BinSize of 10.",
     "VspCdpTransform.SpreadsAnOffsetVspFromTheWellOverItsPointsOfReflection"},
    {SbVspCdpTransform::Info, "VSPSteps.html",
     "In four layers of 1800, 2400, 3000 and 3600 m/s, with boundaries at 400, 800 and 1200 m, a 25 Hz Ricker "
     "reflection on 2 ms samples, zero-offset receivers every 100 m from 100 to 1500 m giving each level's "
     "average velocity exact, and a BinSize of 1: at 300 m of offset, a receiver 1100 m down and a reflector "
     "1600 m down, the image lies 18 m nearer the well and 2 ms early; at 1200 m of offset, 79 m nearer and "
     "28 ms early for a receiver 700 m down over a reflector 1200 m down, and 98 m and 56 ms for one 500 m "
     "down over one 800 m down.",
     "VspCdpTransform.PutsALayeredEarthsOffsetReflectionNearerTheWellAndEarlier"},
    {SbPSPIMigration::Info, "MigrationSteps.html",
     "on a line of 41 CMPs 25 m apart, of 256 samples of 4 ms, in 2000 m/s at the step's defaults, a 25 Hz "
     "Ricker plane dipping 20 degrees, whose image runs from 320 ms at the updip end to 684 ms at the downdip "
     "end, comes out 0.47 as high 12 CMPs from the downdip end as in the middle of a line of 81 CMPs that "
     "holds it, 0.85 as high 15 CMPs from that end, and 1.02 to 1.05 as high from 18 to 20 CMPs in.",
     "PspiMigration.ADippingPlaneWeakensTowardsTheDownDipEndOfAShortLine"},
    {SbWigner::Info, "wignervilledistribution.html",
     "On a trace of 1000 samples of 2 ms with 25 Hz Ricker wavelets at 8, 40 and 1990 ms, at output "
     "frequencies of 10 to 60 Hz every 10 Hz, at the defaults it lies up to 0.6 of the largest value of the "
     "padded trace's output from that of the same trace padded with 250 zero samples at each end and "
     "decomposed over the whole of it, from a ProcessingStartTime of -500 to a ProcessingEndTime of 2500 ms, "
     "a figure that follows the sample interval, the wavelet and the events' times, which place the "
     "cross-term; away from such cross-terms the two agree. The lag window of the Windowed Wigner-Ville "
     "Decomposition and the kernel of Cohen's Class, at their defaults, keep to within 0.03 of it.",
     "DecompositionPages.GiveHowFarTheOutputLiesFromThePaddedTrace"},
    {SbWindowedWigner::Info, "windowedwignervilledistribution.html",
     "on a trace of 1000 samples of 2 ms with 25 Hz Ricker wavelets at 8, 40 and 1990 ms, at output "
     "frequencies of 10 to 60 Hz every 10 Hz, with a WindowLength of 4000 ms, twice the trace's length, the "
     "output lies up to 0.18 of the largest value of the padded trace's output from that of the same trace "
     "padded with 250 zero samples at each end and decomposed over the whole of it, from a "
     "ProcessingStartTime of -500 to a ProcessingEndTime of 2500 ms, a figure that follows the sample "
     "interval, the wavelet and the events' times, which place the cross-term, and with WindowLength as long "
     "as the trace within 0.01.",
     "DecompositionPages.GiveHowFarTheOutputLiesFromThePaddedTrace"},
    {SbCohensClass::Info, "c-classtransform.html",
     "on a trace of 1000 samples of 2 ms with 25 Hz Ricker wavelets at 8, 40 and 1990 ms, at output "
     "frequencies of 10 to 60 Hz every 10 Hz, with KernelWidth at 0 the output lies up to 0.53 of the "
     "largest value of the padded trace's output from that of the same trace padded with 250 zero samples at "
     "each end and decomposed over the whole of it, from a ProcessingStartTime of -500 to a "
     "ProcessingEndTime of 2500 ms (0.53 within 0.01 at 1 ms, for wavelets of 20 and 30 Hz and with the "
     "events 10 % later), and with KernelHeight at 0 within 0.03, as with the kernel's defaults,",
     "DecompositionPages.GiveHowFarTheOutputLiesFromThePaddedTrace"},
    {SbShortTimeFourier::Info, "shorttermfouriertransform.html",
     "on a trace of 1000 samples of 2 ms with 25 Hz Ricker wavelets at 8, 40 and 1990 ms, at output "
     "frequencies of 10 to 60 Hz every 10 Hz, the output lies within 0.005 of the largest value of the "
     "padded trace's output from that of the same trace padded with 250 zero samples at each end and "
     "decomposed over the whole of it, from a ProcessingStartTime of -500 to a ProcessingEndTime of 2500 ms, "
     "with every taper, the rectangle (WindowType 5) among them, and within 0.006 at 1 ms, for wavelets of "
     "20 and 30 Hz and with the events 10 % later.",
     "DecompositionPages.GiveHowFarTheOutputLiesFromThePaddedTrace"},
    {SbStockwell::Info, "stockwelltransform.html",
     "A window that the trace's ends cut to a few samples gives the same voices: on that trace with Ricker "
     "wavelets at 4, 40 and 1990 ms, from a ProcessingStartTime of -1000 ms to a ProcessingEndTime of 4 to 60 "
     "ms, or from 1960 or 1993 ms to 3000 ms, at K values of 1 to 3.5, the output lies within 0.00001 of the "
     "largest value of the padded trace's output from that of the same trace padded with 500 zero samples in "
     "front; a small K widens the Gaussian in frequency over 0 Hz, where the analytic spectrum ends, and at a "
     "K of 0.06 they lie up to 0.02 apart.",
     "Stockwell.AWindowThatTheTracesEndsCutShortGivesTheVoicesOfTheTracePaddedByHand"},
    {SbCohensClass::Info, "c-classtransform.html",
     "on records of reflectivity through a wavelet, with noise, at 2 and 8 ms, a window cut to a few samples "
     "lies up to 0.8 of the padded trace's output peak from it. A KernelWidth below the spacing of such a "
     "window's rows, or of the padded window's, gives the mean along time over a transform's length, the one "
     "over the record's window, the other over the padded window or the kernel's reach along it, and the two "
     "lie apart in the ratio of those lengths, which the window's start and end set: over 300 runs of draws, "
     "up to 8.9 times that peak off.",
     DrawnTest},
    {SbShortTimeFourier::Info, "shorttermfouriertransform.html",
     "A processing window that the trace's ends cut to a few tens of samples, or a taper long beside the "
     "window, gives frequencies farther apart, between which the interpolation lies up to 0.15 of that largest "
     "value from the output of the trace padded with zeros, whose window is longer.",
     DrawnTest},
    {SbWigner::Info, "wignervilledistribution.html",
     "On records of reflectivity through a wavelet, with noise, at 2 and 8 ms, at output frequencies and "
     "processing and output windows anywhere in their ranges, the cross-terms lie up to 0.90 of that largest "
     "value from those of the padded trace.",
     DrawnTest},
    {SbAutoCorrelation::Info, "QualityAnalysisSteps.html",
     "Against the same trace padded with zeros, whose window is whole, a WindowLength longer than the trace or "
     "a StartTime that cuts the window gives lags up to 0.55 of their peak apart, and with UseVelocity, where "
     "the moveout carries the far traces' windows past the trace's end, the record's traces no longer share "
     "one axis of lags, up to 1.75 of the peak apart at zero lag.",
     DrawnTest},
    {SbWindowedAGC::Info, "AmplitudeAdjustmentSteps.html", "No gain is above 20", FigureFrameTest},
    {SbWindowedAGC::Info, "AmplitudeAdjustmentSteps.html", "(26 dB)",
     "HelpPages.TheFiguresThatPagesDeriveFromTheStepsValuesFollowFromThem"},
    {SbQuadratureFilter::Info, "FilteringSteps.html", "advances its phase by 90 degrees", FigureFrameTest},
    {SbSemblance::Info, "VelocitiesSteps.html", SemblanceFloorFigures, FigureFrameTest},
    {SbEtaSemblance::Info, "etasemblance.html", SemblanceFloorFigures, FigureFrameTest},
};

/// Texts of these pages that hold a number and give no figure for what the step does: the words of a file,
/// a rule of the method, a setting.
const std::map<QString, QStringList> NoFigure{
    {SbStoltMigration::Info.Title, {"\"13 KAJ 3.0 RMS (Stacking) Velocity File\"", "UKOOA P1/90"}},
    {SbKirchhoffPostStack::Info.Title, {"Diffraction times beyond 0.97 of the record length"}},
    {SbAmpEqual::Info.Title,
     {"at the defaults, a window of 1000 ms on traces of 1000 ms",
      "the same trace padded with 250 ms of zeros"}},
    {Sb3DDiffusionFilter::Info.Title, {"raised to 1.4 times a line's largest"}},
    {SbConstantEtaStacks::Info.Title, {"etas such as 0.1 and 0.2"}},
    {SbConstantGammaStacks::Info.Title, {"gammas such as 1.8 and 2.2"}},
    {SbTimeSliceToTrace::Info.Title, {"a spacing of more than 65.535 ms"}},
    {SbSimpleMarineGeom::Info.Title, {"2 for shots every 25 on groups of 12.5"}},
    {Sb2DParaxialRayTracing::Info.Title, {"holds 1.0e12 ms"}},
    {SbFrequencySlice::Info.Title, {"less than 1 Hz apart"}},
    {SbMcDynCrookedLineCcpBinning::Info.Title, {"recorded from 500 ms later"}},
    {SbResidualMoveoutAnalysis::Info.Title, {"is raised to at least 0.01,"}},
    {SbFKKShaping::Info.Title, {"with the zeros by which it extended it, 250 ms at the least"}},
    {SbKirchhoffPreStackDepth::Info.Title,
     {"a velocity field with a trace every 25 m over data with a CMP every 12.5 m"}},
    {"Gamma Function", {"15 KAJ 3.0 Gamma File"}},
    {"Line Definition", {"22 KAJ 3.0 Line Definition File"}},
    {"Velocity Function", {"13 KAJ 3.0 RMS (Stacking) Velocity File", "3 3 512.5 0"}},
    {"Trace Header Math", {"such as 2 or 0.5"}},
    {SbSignal2NoiseAttribute::Info.Title, {"User defined 10, 11 and 12 (49 to 51)"}},
    {SbPhaseShftMig::Info.Title,
     {"\"13 KAJ 3.0 Interval Velocity File\"", "\"13 KAJ 3.0 RMS (Stacking) Velocity File\"",
      "cos&sup2;&theta; + 0.2"}},
    {SbWaveEqDemultiple::Info.Title,
     {"in each window of 0.2 s", "in each window of 28 ms", "within 0.6 and 1.5 times"}},
};

/// A sentence of a dialog's or tool's own page that gives a figure for what a step or tool does, and the
/// test that measures it, as for a step's page.
struct DialogPageFigure
{
    // The page is a file name in the folder of written pages, not a step's title, as the sentence
    // can stand anywhere on the page.
    const char* Page;
    const char* Says;
    const char* Test;
};

// Rows of one page must not overlap: the test takes each sentence out of the text before it looks
// for the next, so a sentence that is given twice, or that lies inside an earlier row, is no
// longer found. Blanks are single, as PlainPage leaves them.
const DialogPageFigure DialogPageFigures[] = {
    {"waveequationdemultiple.html",
     "a pick 15 ms early puts it 11 m shallow at 1500 m/s and the predicted multiples 15 ms early",
     "HelpPages.TheFiguresThatPagesDeriveFromTheStepsValuesFollowFromThem"},
    {"waveequationdemultiple.html",
     "On a line of flat layers made by rays (200 m of water at 1500 m/s over sediments at 1800 m/s, a water "
     "bottom that reflects 0.4, 20 shots 25 m apart into receivers 12.5 m apart from 25 m offset, 2 s at 4 ms, "
     "a 25 Hz Ricker wavelet, the water-bottom multiples to the third order and the peg-legs of two primaries "
     "to the second, picks at the sea-bottom reflection's peak), of each event's energy in 20 ms about it on "
     "every trace, the step at its defaults leaves, with 48 receivers, 0.003 of the first water-bottom "
     "multiple, 0.002 of the second and 0.007 of the third, 0.002 to 0.004 of the peg-legs, and keeps 1.00 and "
     "0.99 of the two primaries, measured along them against the line without multiples (1.00 of their stack "
     "without multiples).",
     "WaveEqDemultiple.WhatItLeavesOfEachEventOfALayeredMarineLine"},
    {"waveequationdemultiple.html",
     "With 96 receivers, to 1200 m offset, it leaves 0.01, 0.005 and 0.010 of the multiples and 0.003 to 0.09 "
     "of the peg-legs, and keeps 1.00 and 0.98 of the primaries (1.00 and 0.99 of their stack)",
     "WaveEqDemultiple.RemovesTheMultiplesOfFarTracesToo"},
    {"waveequationdemultiple.html",
     "A record on three quarters of whose traces the reflection peaks in the data more than 4 ms after or "
     "before the time that its picks give it (sought within 40 ms of it) is refused, naming the card, the "
     "traces and how far off the peak lies.",
     "WaveEqDemultiple.RefusesPicksOffTheReflectionsPeak"},
    {"waveequationdemultiple.html",
     "Picks at the onset, 15 ms early, it refuses, as it refuses picks 15 ms late; picks 3 ms early it "
     "takes.",
     "WaveEqDemultiple.RefusesPicksOffTheReflectionsPeak"},
    {"waveequationdemultiple.html",
     "The First Break Autopicker at its defaults, its card linked as the \"Seabottom Picking\", picks the "
     "sea-bottom reflection up to 31 ms before its peak (up to 58 ms on the far traces of lines under 42 "
     "and 43 m of water, and on one line a hair, 0.6 ms, after it), a pick on every trace, on 360 lines "
     "drawn as below (from the seeds 1000 to 1029, 2000 to 2029, 3000 to 3029 and 4000 to 4029, and 80 "
     "from each of 900000, 910000 and 920000). On 240 lines more (from the seeds 970000 to 970099, 980000 "
     "to 980099 and 1000000 to 1000039), under 41 to 78 m of water, on 44 of them, most picks of a record "
     "lie before their offset over 1500 m/s and the step refuses the card; on 192, under 46 to 788 m of "
     "water (every line under 64 to 103 m among them), the reflection peaks 3 to 29 ms after the picks, "
     "more than 4 ms on three quarters of the traces, and the step refuses the card, naming the traces "
     "and how far off the peak lies, where it would leave most of every multiple; on the other 4, whose "
     "picks lie from 1 ms after the peak to 11 ms before it, it takes the card, leaves 0.55 to 0.75 of a "
     "water-bottom multiple and up to 0.77 of a peg-leg, and keeps 0.99 of the primaries.",
     "WaveEqDemultipleLines.WhatTheAutopickersPicksLeaveOnLinesDrawnAfresh"},
    {"waveequationdemultiple.html",
     "On 120 lines more (from the seeds 33000000 to 33000119), it refuses the card on 21 for picks before "
     "their offset over 1500 m/s and on 98 for picks off the peak, and takes it on one, under 104 m of water "
     "dipping 3 degrees, whose picks lie from 0.9 ms after the peak to 3.8 ms before it, where it leaves 0.93 "
     "of a water-bottom multiple and 0.89 of a peg-leg (0.15 and 0.30 with picks at the peak), and keeps 1.00 "
     "of the primaries.",
     "WaveEqDemultipleLines.WhatTheAutopickersPicksLeaveOnLinesDrawnAfresh"},
    {"waveequationdemultiple.html",
     "On 600 m of water over 765 m at 1800 m/s, 715 m at 2200 m/s and 2800 m/s below (a water bottom that "
     "reflects 0.3, primaries of 0.3 and 0.25 at 1.65 and 2.3 s, 24 shots 25 m apart into 120 receivers 12.5 m "
     "apart from 100 m offset, 4 s at 4 ms, a 30 Hz Ricker wavelet, the multiples to the third order and the "
     "first peg-legs), where the primary at 1.65 s comes within 15 ms of the first multiple beyond about 1.2 "
     "km of offset, the two primaries keep 0.92 and 1.00 of their energy on every trace, measured along them "
     "against the line without multiples (0.96 and 1.00 of their stack), and where the events lie 40 ms or "
     "more apart the step leaves 0.002, 0.01 and 0.05 of the multiples and 0.003 and 0.002 of the peg-legs.",
     "WaveEqDemultiple.KeepsThePrimariesThatCrossTheMultiples"},
    {"waveequationdemultiple.html",
     "Under 80 m of water over 450 m at 1800 m/s and 2200 m/s below (the same spread and wavelet, 2 s, the "
     "multiples to the fourth order and the peg-legs to the second), the primaries keep 1.01 and 1.00 of their "
     "energy and 1.00 of their stack; where the events lie apart, the step leaves 0.04, 0.06, 0.06 and 0.10 of "
     "the first four water-bottom multiples and 0.005 to 0.015 of the peg-legs. Of the fourth, a hundredth of "
     "the wavelet, 0.03 of its amplitude is left;",
     "WaveEqDemultiple.KeepsThePrimariesUnderShallowWater"},
    {"waveequationdemultiple.html",
     "Under 200 m of water over 400 m at 1900 m/s and 2500 m/s below (as the line under 600 m, but 96 receivers "
     "from 150 m offset), where each primary crosses a water-bottom multiple at the far offsets, the primaries "
     "keep 0.96 and 0.99 of their energy (0.98 and 0.99 of their stack), and where the events lie apart the "
     "step leaves 0.017 and 0.016 of the first two multiples, under 0.03 of the third and 0.01 of each "
     "peg-leg.",
     "WaveEqDemultiple.KeepsThePrimariesUnderTwoHundredMetresOfWater"},
    {"waveequationdemultiple.html",
     "The line under 600 m of water rebuilt from these words, of three of its shots, with one pick a "
     "record (the sea bottom's two-way time below the source), gives the same figures; its third multiple "
     "never lies 40 ms from the other events there. The same line at 2 ms, with spherical spreading (each "
     "event's amplitude falling as 1/t), leaves 0.0003 and 0.002 of the first two multiples and 0.0002 and "
     "0.0005 of the peg-legs, and the primary at 1.65 s keeps 0.89 of its energy (0.94 of its stack), the "
     "one at 2.3 s 1.00. The line of 48 receivers at 2 ms and with a 30 Hz wavelet leaves 0.002, 0.002 "
     "and 0.003 of the multiples and 0.001 to 0.003 of the peg-legs, and keeps 1.00 of the primaries.",
     "WaveEqDemultipleLines.ThePagesLinesRebuiltFromItsWordsAndMovedALittle"},
    {"waveequationdemultiple.html",
     "On 66 lines drawn at random (from the seeds 1000 to 1021, 2000 to 2021 and 3000 to 3021 of the "
     "tests' marine lines: 40 to 800 m of water, a sea floor flat or dipping up to 3 degrees either way "
     "that reflects 0.2 to 0.5, two layers of 150 to 600 m at 1650 to 2600 m/s whose bases reflect 0.1 to "
     "0.3, three shots 25 m apart into 48 receivers 12.5 m apart from 25 to 150 m, 2 or 4 ms, a Ricker "
     "wavelet of 20 to 35 Hz, spherical spreading or none, the water-bottom multiples to the eighth order "
     "and the peg-legs to the third (the second over a dipping floor) within the record, one pick a "
     "record or one on every trace at the reflection's peak), measured against the same line without "
     "multiples, events weaker than a hundredth of the wavelet left out: over a flat floor each primary "
     "that lies 30 ms or more from every multiple at least a quarter as strong keeps at least 0.90 of its "
     "energy and 0.95 of its stack, and one under such a multiple at least 0.5; where the events lie 40 "
     "ms or more apart the step leaves at most 0.1 of a water-bottom multiple and 0.02 of a peg-leg, but "
     "where the nearest receiver lies more than 2.4 times the water's depth from the source, as on a "
     "shelf under 50 m of water with the nearest receiver at 120 m or more, it leaves up to 0.25 of the "
     "first multiple (0.23 under 48 m with the nearest receiver at 144 m), whose paths on the near traces "
     "turn at the surface within the gap that the nearest trace fills. Over a dipping floor, with both "
     "sides of the peg-legs predicted, a primary apart from the multiples keeps at least 0.7 of its energy "
     "(0.85 of its stack), one under a multiple at least 0.5, and the step leaves up to 0.25 of a "
     "water-bottom multiple with picks on every trace and up to 1.0 times its energy with one pick a "
     "record, whose dip comes from the next shots' picks alone, and up to 0.5 of a peg-leg's energy, but "
     "1.95 of one under 236 m of water dipping 2.6 degrees.",
     "WaveEqDemultipleLines.HoldsThePagesFiguresOnLinesDrawnAfresh"},
    {"waveequationdemultiple.html",
     "Of 66 lines more, drawn the same way (from the seeds 5000 to 5031 and 6000 to 6031, and two of one "
     "run), four do worse, and the tests keep them: over a flat floor the step leaves 0.11 of the third "
     "multiple under 122 m, and at most 0.018 of a peg-leg (0.0008 of the one that lies alone at 1.79 s "
     "under 551 m of water with one pick a record); on three lines of other runs, under 273 m with the "
     "nearest receiver at 149 m, it leaves 0.23 of the second multiple, under 104 m 0.26 of the fifth, and "
     "under 85 m a primary keeps 0.89 of its energy (0.946 of its stack); over a floor dipping 2 to 3 "
     "degrees with picks on every trace "
     "it leaves up to 0.37 of a water-bottom multiple, and on a line of a later run, under 147 m dipping 1.6 "
     "degrees, 0.60 of the fifth; over one dipping 1.8 degrees with one pick a record a primary under a "
     "multiple keeps 0.41 of its energy.",
     "WaveEqDemultipleLines.HoldsThePagesFiguresOnLinesDrawnAfresh"},
    {"waveequationdemultiple.html",
     "Of 160 lines more, drawn the same way (from the seeds 700000 to 700079 and 710000 to 710079), eight do "
     "worse than that, and the tests keep them: over a flat floor a primary under a multiple keeps as little "
     "as 0.17 of its energy (0.43 of its stack) under 286 m of water, 0.28 under 146 m and 0.37 under 386 m, "
     "and the step leaves 0.075 of a peg-leg under 189 m and 0.18 of a water-bottom multiple under 71 m; over "
     "a floor dipping 2.6 degrees under 374 m a primary under a multiple keeps 0.084 of its energy (0.31 of "
     "its stack), over one dipping 0.9 degrees under 149 m a primary under a multiple keeps 0.69, and over "
     "one dipping 1.4 degrees under 78 m a primary keeps 0.71 of its energy (0.849 of its stack).",
     "WaveEqDemultipleLines.HoldsThePagesFiguresOnLinesDrawnAfresh"},
    {"waveequationdemultiple.html",
     "Of 1280 lines more, drawn the same way (from the seeds 720000 to 720079, 730000 to 730079, 740000 to "
     "740079, 750000 to 750079, 760000 to 760079, 770000 to 770079, 780000 to 780079, 790000 to 790079, "
     "800000 to 800079, 810000 to 810079, 820000 to 820079, 830000 to 830079, 840000 to 840079, 850000 to "
     "850079, 860000 to 860079 and 870000 to 870079), twenty-six do worse than that, and the tests keep "
     "them. Nineteen lie over a flat floor: a primary keeps as little as 0.66 of its energy (0.81 of its "
     "stack) under 319 m of water with one pick a record, where it lies within 15 ms of the first "
     "multiple, a little under a quarter as strong, and 0.71 (0.85 of its stack) under 61 m; the step "
     "leaves all of the third multiple under 89 m, 0.36 of the fourth under 136 m, 0.33 of the fourth "
     "under 68 m and 0.26 of the second under 100 m, and 0.62 of a peg-leg under 189 m, 0.50 under 59 m, "
     "0.27 under 87 m and 0.17 under 112 m. Over a floor dipping 0.07 degrees under 103 m a primary keeps "
     "0.59 of its energy (0.78 of its stack). Six, all over a floor taken as dipping, do worse than any "
     "other: where the fourth or fifth multiple, of strength 0.013 to 0.022, lay apart from the events "
     "that the lines hold, they showed 29 times its energy under 92 m dipping 0.04 degrees, 16 times under "
     "59 m dipping 0.3, 8.0 under 68 m dipping 1.8 and 5.7 under 148 m dipping 3; and over floors dipping "
     "1.4 and 2.1 degrees under 332 and 253 m, with one pick a record, a primary apart from the multiples "
     "kept 0.34 and 0.54 of its energy (0.59 and 0.74 of its stack). Of 183 lines drawn after those, three "
     "more did as those six did (3.0 and 38 times the energy of a fourth or fifth multiple of strength "
     "0.012 and 0.011, and a primary kept 0.50 of its energy with one pick a record). The many times the "
     "energy of a weak multiple was no event of the step's: over a dipping floor the drawn lines hold the "
     "peg-legs to the second order only, and the step predicts the third from the second and subtracts it "
     "from a line that lacks it, where it lies on the weak multiple (under 83 m dipping 0.5 degrees the "
     "first primary's third peg-leg, about 0.08 of the wavelet, on the fifth multiple). Measured where the "
     "multiples lie 40 ms from the peg-legs that the lines leave out too, the step leaves at most 0.05 of "
     "those multiples. The primaries that kept 0.54 and 0.50 keep 0.88 (0.94 of their stack) now that the "
     "source's side takes the receiver's gain. The one that keeps 0.34 (0.59 of its stack) lies within 10 "
     "ms of the first multiple, a quarter as strong: every trace's gain is fitted most where the first "
     "multiple's prediction is strongest, which is where that primary lies, and the same line keeps 0.35 "
     "of it with a pick on every trace and 0.27 over a flat floor. Of 181 lines more, one over a flat "
     "floor under 271 m keeps 0.11 of a primary under a multiple (0.35 of its stack), where the page says "
     "above that such a primary may lose most of its energy. Of 100 lines more (from the seeds 990000 to "
     "990099), seven do worse than most, and the tests keep them: a primary under a multiple kept 0.20 of "
     "its energy (0.45 of its stack) over floors dipping 2.4 and 3 degrees under 158 and 264 m with one "
     "pick a record, within a wavelet of the source's side of the first primary's peg-leg, and keeps 0.92 "
     "and 0.73 (0.96 and 0.86) now that that side takes the receiver's gain and no more than its "
     "prediction holds; with a pick on every trace they kept as little; a primary under a multiple keeps "
     "0.50 (0.71) over a flat floor under 364 m; one apart from the multiples keeps 0.78 (0.89) under 121 "
     "m; the step leaves 0.20 and 0.10 of a water-bottom multiple under 74 and 78 m, and 0.07 of a peg-leg "
     "under 93 m. Of 300 lines more (from the seeds 32000000 to 32000299), measured where the multiples "
     "lie 40 ms from the peg-legs that the lines leave out too, none does worse than the page says any "
     "line does and 24 do worse than most; the tests keep eight of them: over a flat floor a primary under "
     "a multiple keeps 0.45 of its energy (0.69 of its stack) and one apart from the multiples 0.89 "
     "(0.95), and the step leaves 0.20 of a weak water-bottom multiple; over a dipping floor a primary "
     "under a multiple keeps 0.28 (0.52) under a floor dipping 0.11 degrees with one pick a record, 0.41 "
     "and 0.49 under floors dipping 1.4 and 1.3 degrees, one apart from the multiples 0.66 (0.83) under a "
     "floor dipping 0.57 degrees with one pick a record, and the step leaves 0.27 and 0.26 of a weak "
     "water-bottom multiple and 0.14 of a peg-leg. Over the dipping floors of those 300 lines the step "
     "leaves at most 0.38 of a water-bottom multiple, 0.28 of one weaker than 0.03, and 0.62 of a peg-leg; "
     "a primary keeps at least 0.66 of its energy apart from the multiples (a twentieth keep less than "
     "0.94) and 0.28 under one (a twentieth less than 0.49). The tests name such lines, to be looked at "
     "and kept, and fail one that keeps less than 0.3 of a primary apart from the multiples (0.55 of its "
     "stack) or 0.05 of one under a multiple (0.2 of its stack). Apart from such lines, no line drawn "
     "afresh may do worse than this: a primary keeps at least 0.55 of its energy (0.75 of its stack); over "
     "a flat floor one under a multiple keeps at least 0.12, and the step leaves at most 1.01 of a "
     "water-bottom multiple's energy and 0.7 of a peg-leg's; over a dipping floor one under a multiple "
     "keeps at least 0.08, and the step leaves at most 1.0 of a water-bottom multiple's energy with one "
     "pick a record, 1.01 with picks on every trace, and 2.0 of a peg-leg's. A multiple whose paths come "
     "within 10 ms of the record's end is not measured there.",
     "WaveEqDemultipleLines.HoldsThePagesFiguresOnLinesDrawnAfresh"},
};

/// Texts of the dialogs' and tools' own pages that hold a number and give no figure for what a step or tool
/// does.
const std::map<QString, QStringList> DialogPageNoFigure{
    {"auxiliarydialog.html", {"4 KAJ 3.0 Early Mute File", "as 1.9000E+03 in E notation"}},
    {"flowfiles.html",
     {"<?xml version=\"1.0\" encoding=\"UTF-8\"?>", "<StepBoard Version=\"4.0.1010\">", "(5, 5.0, 5e0)"}},
    {"segyformats.html", {"<?xml version=\"1.0\" encoding=\"UTF-8\"?>", "Version=\"2.0.1\""}},
    {"waveequationdemultiple.html",
     {"one in each window of 0.2 s", "in each window of 28 ms", "within 0.6 and 1.5 times",
      "A value of 0 or below gives 1500 m/s", "whose two paths lie 8 ms or more apart",
      "in the windows of 28 ms where it leaves at most half", "no more than 0.7 of the energy"}},
};

/// A page's text without its markup, its entities read, its blanks simplified.
QString PlainPage(const QString& page)
{
    // Tags go first, so that an escaped bracket in an example is not taken for one. Unlike
    // EntryText this also decodes the angle brackets and the fixed blank, so the exceptions above
    // can quote a line of XML as it reads.
    static const QRegularExpression markup("<[^>]*>");
    return QString(page)
        .remove(markup)
        .replace("&lt;", "<")
        .replace("&gt;", ">")
        .replace("&quot;", "\"")
        .replace("&nbsp;", " ")
        .replace("&amp;", "&")
        .simplified();
}

/// A fraction, a time, a level, a phase or a cost.
const QRegularExpression& FigurePattern()
{
    // Takes any decimal number, a whole number followed by one of the listed units or words, and a
    // whole number followed by a blank and a number in parentheses. "2.4" and "250 ms" are found,
    // while "0 ms" is not, as a whole number has to begin with 1 to 9. The lookbehind keeps out
    // digits that follow a letter, a point or a hyphen.
    static const QRegularExpression figure(
        R"((?<![\w.-])(\d+\.\d+|[1-9][\d,]*\s?(?:times|ms|s|Hz|dB|degrees|m/s|%|of)\b|[1-9][\d,]*(?= \(\d)))");
    return figure;
}

/// The names of the tests that the tree defines, "Suite.Name", parameterised ones too.
QSet<QString> TestsInTheTree()
{
    // Gives the names in the form of the tables, such as HelpPages.RemoveWhatTheyNoLongerMake. The
    // word boundary asks for the macro's name to begin with TEST, and blanks, line breaks
    // included, may stand between the suite and the name.
    static const QRegularExpression test(R"(\bTEST(?:_P|_F)?\(\s*(\w+),\s*(\w+)\))");
    QSet<QString> names;
    for (QDirIterator files(SourcePath("tests"), {"*.cpp"}, QDir::Files, QDirIterator::Subdirectories);
         files.hasNext();) {
        QFile file(files.next());
        EXPECT_TRUE(file.open(QIODevice::ReadOnly | QIODevice::Text));
        for (auto match = test.globalMatch(QString::fromUtf8(file.readAll())); match.hasNext();) {
            const QRegularExpressionMatch found = match.next();
            names << found.captured(1) + "." + found.captured(2);
        }
    }
    return names;
}

} // namespace

// Each figure that a step's page gives for what the step does stands in the table beside the test that
// measures it on the model that the sentence describes; no page gives another.
TEST(HelpPages, EveryFigureOfAStepsPageStandsBesideTheTestThatMeasuresIt)
{
    // Works by taking away: the text of each step loses the sentences that a test measures, then
    // the listed texts that are no figures, and what is left must hold nothing that FigurePattern
    // finds. A new figure on a page fails here until it has a row and a test.
    const ScratchFolder docs;
    ASSERT_TRUE(WriteHelpPages(BuiltInSteps(), Written, docs.Path()));
    const QSet<QString> tests = TestsInTheTree();
    std::map<QString, QString> left; // each step's details without the table's sentences
    // The sentences of the table and of the frame, whose test measures each by its road, the longest first,
    // so that a sentence that holds another's is taken whole.
    std::vector<std::pair<const StepInfo*, QString>> sentences;
    for (const PageFigure& figure : Figures) {
        SCOPED_TRACE(figure.Says);
        // Made on the page itself, before any sentence is removed, so rows that overlap do not
        // disturb each other's check.
        EXPECT_THAT(EntryText(Page(docs, figure.Page), figure.Step.Title).toStdString(),
                    HasSubstr(figure.Says));
        // A renamed or deleted test would leave the sentence without anything that measures it, so
        // the name is looked up among the tests of the sources.
        EXPECT_TRUE(tests.contains(figure.Test)) << figure.Test;
        sentences.emplace_back(&figure.Step, figure.Says);
    }
    for (const figures::Row& row : figures::Rows())
        sentences.emplace_back(&row.Step, row.Says);
    // Were a shorter sentence removed first, a longer one that contains it would no longer be
    // found, and its other figures would be left over. The order among sentences of equal length
    // does not matter, since two different ones cannot contain each other.
    std::ranges::sort(sentences,
                      [](const auto& a, const auto& b) { return a.second.size() > b.second.size(); });
    for (const auto& [step, says] : sentences) {
        // The text is taken once, at the first sentence of the step. Taking it again for a later
        // one would bring back what has been removed.
        if (!left.contains(step->Title))
            left[step->Title] = figures::PlainDetails(*step);
        left[step->Title].remove(says);
    }
    // Every other page is held to no figure; a page of the table keeps what its rows left.
    for (const int code : BuiltInSteps().Codes()) {
        const StepInfo& step = BuiltInSteps().Make(code)->GetInfo();
        // try_emplace keeps the text of a step that the table has already worked on and adds the
        // full text of any other, so a step without a row is held to having no figure at all.
        left.try_emplace(step.Title, figures::PlainDetails(step));
    }
    // A fraction, a time, a level, a phase or a cost, in what is left.
    const QRegularExpression& figure = FigurePattern();
    for (auto& [title, text] : left) {
        // The exceptions are found by the step's title and removed only after the measured
        // sentences, so that they cannot break one of those apart.
        for (const QString& words : NoFigure.contains(title) ? NoFigure.at(title) : QStringList())
            text.remove(words);
        QStringList found;
        for (auto match = figure.globalMatch(text); match.hasNext();)
            found << match.next().captured(1);
        // The message gives each figure and the text that is left, from which the sentence can be
        // found that needs a row in the table or an exception.
        EXPECT_TRUE(found.isEmpty()) << title.toStdString() << " gives " << found.join(", ").toStdString()
                                     << " that no test of the table measures: " << text.toStdString();
    }
    // The pages that gave a shot's times give the step's growth, and leave the times to the performance
    // notes.
    for (const StepInfo* step :
         {&SbRadonDemultiple::Info, &SbFirstBreakAutopicker::Info, &SbMcReceiverStatics::Info,
          &SbKirchhoffPreStack::Info, &SbVelocityGuidedRejectFilter::Info, &SbFXTraceInterp::Info})
        EXPECT_THAT(step->Details, HasSubstr("docs/performance.md gives the times of a")) << step->Title;
}

// The figures that the pages derive from the steps' own values or from a rule of the method, which the
// table's rows name.
TEST(HelpPages, TheFiguresThatPagesDeriveFromTheStepsValuesFollowFromThem)
{
    // The turns of (-i omega)^(-1/2) and (-i omega)^(-1).
    EXPECT_NEAR(std::arg(std::pow(std::complex<double>(0, -1), -0.5)) * 180 / std::numbers::pi, 45, 1e-9);
    // The angle of -i is -90 degrees, and the power multiplies it: by -1/2 it gives 45 degrees, by
    // -1 it gives 90.
    EXPECT_NEAR(std::arg(std::pow(std::complex<double>(0, -1), -1.0)) * 180 / std::numbers::pi, 90, 1e-9);
    // A shot every SourceInterval on groups of GroupInterval is an increment of 4 stations at the defaults.
    const SbSimpleMarineGeom marine;
    // 50 / 12.5 = 4, taken from the step's own members, so a change of either default fails here
    // before the page's words go stale.
    EXPECT_EQ(marine.SourceInterval / marine.GroupInterval, 4);
    // Two strengths of squared gradients of 0.03 a sample multiply to about the threshold of 1e-6.
    EXPECT_NEAR(std::pow(0.03, 4), 1e-6, 2e-7);
    // A gain of 20 is 26 dB.
    EXPECT_NEAR(20 * std::log10(20.0), 26, 0.05);
    // The same 25 is missing from 700 and from 1400, so the share halves: 25 / 700 is 3.57 in a
    // hundred and 25 / 1400 is 1.79, which the page for SbTimeDepth rounds to 3.6 and 1.8.
    EXPECT_NEAR(100.0 * (700 - 675) / 700, 3.6, 0.05);
    EXPECT_NEAR(100.0 * (1400 - 1375) / 1400, 1.8, 0.05);
    // About the cosine of the dip to the power 1.5: the stationary-phase levels of the PSPI page's planes.
    for (const auto& [degrees, level] : {std::pair{15.0, 0.95}, std::pair{30.0, 0.80}, std::pair{45.0, 0.60}})
        EXPECT_NEAR(std::pow(std::cos(degrees * std::numbers::pi / 180), 1.5), level, 0.01) << degrees;
    // A trace's RMS is at most 3 - 2 x 0.05 times the mean of its own and two neighbours' that are each at
    // least 0.05 of that mean.
    EXPECT_NEAR(100 * (3 - 2 * 0.05), 290, 1e-9);
    // The default stretch factor of 0.6 gives W = 2 - 0.6 = 1.4, and 1 / sqrt(1.4) = 0.845, just
    // inside the tolerance of the page's 0.85. The value is read from the step, so another default
    // fails here.
    EXPECT_NEAR(1 / std::sqrt(2 - SbStoltMigration().StretchFactor), 0.85, 0.005);
    const SbFXTraceInterp interpolation;
    // The cast comes before the division, so that whole-numbered members do not lose the fraction
    // that the 2.4 of the page is about. The divisor is what a window has left after the filter's
    // length is taken off at both ends.
    EXPECT_NEAR(double(interpolation.WindowWidth) /
                    (interpolation.WindowWidth - 2 * interpolation.FilterOrder),
                2.4, 0.05);

    // A sea-bottom pick 15 ms early puts the sea bottom 11 m shallow in water of 1500 m/s.
    EXPECT_NEAR(0.015 / 2 * 1500, 11, 0.5);
}

// The same for the pages of the dialogs and tools: each figure that such a page gives for what a step or a
// tool does stands in its table beside the test that measures it.
TEST(HelpPages, EveryFigureOfADialogsPageStandsBesideTheTestThatMeasuresIt)
{
    // Reads the written pages from the source tree, without WriteHelpPages, and holds the whole
    // text of each to the rule, not one entry as for a step. Pages in this folder that have no row
    // in the table must therefore give no figure outside the listed exceptions.
    const QSet<QString> tests = TestsInTheTree();
    std::map<QString, QString> left;
    for (const QString& name : QDir(Written).entryList({"*.html"}, QDir::Files)) {
        QFile file(QDir(Written).filePath(name));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly | QIODevice::Text)) << name.toStdString();
        left[name] = PlainPage(QString::fromUtf8(file.readAll()));
    }
    for (const DialogPageFigure& figure : DialogPageFigures) {
        SCOPED_TRACE(figure.Says);
        // ASSERT, because operator[] below would add an empty page for a name that is not in the
        // folder, and the checks would go on with it.
        ASSERT_TRUE(left.contains(figure.Page)) << figure.Page;
        EXPECT_THAT(left[figure.Page].toStdString(), HasSubstr(figure.Says));
        EXPECT_TRUE(tests.contains(figure.Test)) << figure.Test;
        // Removed at once, so that the loop below sees only what no row accounts for.
        left[figure.Page].remove(figure.Says);
    }

    // The exceptions go by the page's file name here. A page without any still has to pass, so an
    // empty list stands in for it.
    for (auto& [name, text] : left) {
        for (const QString& words :
             DialogPageNoFigure.contains(name) ? DialogPageNoFigure.at(name) : QStringList())
            text.remove(words);
        QStringList found;
        for (auto match = FigurePattern().globalMatch(text); match.hasNext();)
            found << match.next().captured(1);
        EXPECT_TRUE(found.isEmpty()) << name.toStdString() << " gives " << found.join(", ").toStdString()
                                     << " that no test of the table measures: " << text.toStdString();
    }
}
