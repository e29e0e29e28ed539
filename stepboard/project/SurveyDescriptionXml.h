// The survey description file, "Survey.xml": a flat list of named parameters.
#pragma once

#include "base/FileWriting.h"

#include <QString>
#include <QStringList>

#include <array>
#include <initializer_list>
#include <map>
#include <utility>
#include <vector>

struct SurveyRecord;

/// The project's survey file, as a path inside the project folder.
inline constexpr const char* SurveyFileInProject = "Survey/Survey.xml";

/// One parameter of the survey file, as the reader and the writer take it.
struct SurveyParameter
{
    QString Key; ///< Its name in the file.
    QString Type;
    QString Unit; ///< Empty for a text, a code or a plain number.
    QString Meaning;
    QString
        Unassigned; ///< What a survey holds when its file does not give the parameter, as the file writes it.
    QStringList Sections; ///< The surveys in whose files it is written: "every survey", "2D", "3D" and so on.
    QStringList SharesWith; ///< The keys that hold the same value, in surveys of other dimensions.
};

/// The parameters of the file, in the order of its sections.
const std::vector<SurveyParameter>& SurveyParameters();
bool IsSurveyParameter(const QString& key);

/// Every step that reads the survey sees these, whatever it declares.
inline const std::array<QString, 2> SeenByEveryStep{"SurveyIsDefined", "SurveyDimension"};

/// Every parameter with the text that the file would hold for it; a list's items stand on lines of their own.
std::map<QString, QString> SurveyParameterTexts(const SurveyRecord& survey);
/// The survey as a step sees it that reads only the parameters `keys` (and those SeenByEveryStep): every
/// other value is as a survey file without it would leave it. Values that the file does not hold stay.
SurveyRecord SurveyWithOnly(SurveyRecord survey, const QStringList& keys);
/// Why a step cannot go on: the survey parameters are unassigned or not positive. Names them, the survey
/// file `file` and `standIn`, the step's own parameter that may take their place, if there is one.
QString SurveyParameterFaultText(const QStringList& parameters, const QString& standIn = {},
                                 const QString& file = SurveyFileInProject);
/// The names of the values that are unassigned or not positive, in the order given.
QStringList UnassignedOrNotPositive(std::initializer_list<std::pair<const char*, double>> values);
/// The keys whose values differ, as the file would write them.
QStringList ChangedSurveyParameters(const SurveyRecord& before, const SurveyRecord& after);

/// The reason for a failure names the file.
class SurveyDescriptionXml
{
public:
    explicit SurveyDescriptionXml(QString path) : m_path(std::move(path)) {}

    /// A file that is missing, damaged or of another kind leaves the survey as it was.
    FileResult Read(SurveyRecord& survey) const;
    /// Of the geometry, only what belongs to the survey's dimension is written.
    FileResult Write(const SurveyRecord& survey) const;

    static QString Version() { return "1.0.0"; }

    static bool IsAssigned(int value);
    static bool IsAssigned(float value);
    static bool IsAssigned(double value);

private:
    QString m_path;
};
