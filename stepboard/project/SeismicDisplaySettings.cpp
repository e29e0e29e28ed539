/*
 * Keeps the display parameters of traces in the application's settings store. Save and Load walk
 * one shared list of keys and members, so they cannot disagree on a name. Members outside that
 * list are not stored.
 */
#include "project/SeismicDisplaySettings.h"

#include "numerics/CheckedConversion.h"
#include "project/KajProject.h"

#include <QSettings>

namespace {

constexpr const char* SettingsGroup = "SeismicDisplay";
constexpr double SmallestHorizontalScale = 0.1;

template <typename Settings, typename Visit>
void ForEachStored(Settings& settings, Visit visit)
{
    visit("amplitudeMethod", settings.amplitudeMethod);
    visit("displayGain", settings.displayGain);
    visit("windowLength", settings.windowLength);
    visit("traceDisplayType", settings.traceDisplayType);
    visit("polarity", settings.polarity);
    visit("orientation", settings.orientation);
    visit("horzScale", settings.horzScale);
    visit("vertScale", settings.vertScale);
    visit("primaryLabelIncr", settings.primaryLabelIncr);
    visit("secondaryLabelIncr", settings.secondaryLabelIncr);
}

void Take(const QVariant& stored, int& member) { member = numerics::truncate_to<int>(stored.toDouble()); }
void Take(const QVariant& stored, double& member) { member = stored.toFloat(); }

} // namespace

SeismicDisplaySettings::SeismicDisplaySettings(const KajProject* project) : m_project(project)
{
    if (project)
        Units = project->Units;
}

// Resets the members that are not stored as well, and takes the units from the project again.
void SeismicDisplaySettings::SetDefaults() { *this = SeismicDisplaySettings(m_project); }

void SeismicDisplaySettings::Save() const
{
    QSettings store;
    store.beginGroup(SettingsGroup);
    ForEachStored(*this, [&](const char* key, auto value) { store.setValue(key, value); });
}

void SeismicDisplaySettings::Load()
{
    QSettings store;
    store.beginGroup(SettingsGroup);
    ForEachStored(*this, [&](const char* key, auto& member) { Take(store.value(key), member); });

    // An absent key reads as 0, so a store that was never written gives a scale of 0, below 0.1.
    // The two scales and the window length then return together to 24, 8 and 500.
    if (horzScale < SmallestHorizontalScale) {
        const SeismicDisplaySettings defaults;
        horzScale = defaults.horzScale;
        vertScale = defaults.vertScale;
        windowLength = defaults.windowLength;
    }
}
