// What is true of a step class whatever its parameters. Each class declares one, as `Info`.
#pragma once

/// The primary links that a processing step must have, as the flow editor checks them.
enum class RequiredLinks {
    InputAndOutput,
    Output, ///< Without one: "... is not properly connected."
    Input,  ///< Likewise.
    None,
};

struct StepInfo
{
    int Code = 0;             ///< The type code in flow files; its hundreds give the category.
    const char* Title = "";   ///< Of the step's dialog and its help entry.
    const char* Help = "";    ///< "Page.html#Anchor"
    const char* Summary = ""; ///< One sentence for the help page.
    bool MultiThread = false; ///< Copies of the step may run side by side.
    /// Not multi-thread, but the work of each record is shared among the job's threads (ShareWork).
    bool SharesRecordWork = false;
    bool Dataset = false; ///< The step stands for a dataset.
    /// Each record is one 2-D section. In 3-D data a record whose traces lie on more than one CMP line is
    /// refused: such data is read a record to a CMP line.
    bool TakesSection = false;
    RequiredLinks Links = RequiredLinks::InputAndOutput;
    int CodeVersion = 1;
    int ParameterVersion = 1;
    const char* Details = ""; ///< Paragraphs of HTML that follow the summary on the help page; often none.
    /// The step writes a card, a report or another file of its own (a dataset it stands for aside).
    bool WritesFiles = false;
    /// The parameters of the project's survey file that the step reads, by their names in the file, with
    /// spaces between them. The step sees no other (KajStep::Survey), and its help entry names them.
    const char* SurveyReads = "";
    /// Those that it changes in the project's survey, in a job or from its dialog.
    const char* SurveyWrites = "";
    /// The step's work on one sample reaches other samples of its trace or other traces of its record,
    /// through a transform or a window over the panel: it gives what the same record padded with zero
    /// traces at each side and zero samples before and after would give, cut back, but where its page
    /// says otherwise.
    bool SpansPanel = false;
};
