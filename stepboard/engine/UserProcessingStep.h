// Marks the root object of a plug-in library as a step. The object also derives from SbProcessingStep:
//
//     class MyStep : public SbProcessingStep, public UserProcessingStep
//     {
//         Q_OBJECT
//         Q_PLUGIN_METADATA(IID UserProcessingStep_iid)
//         Q_INTERFACES(UserProcessingStep)
#pragma once

#include <QtPlugin>

class UserProcessingStep
{
public:
    virtual ~UserProcessingStep() = default;
};

#define UserProcessingStep_iid "StepBoard.UserProcessingStep/1.0"
Q_DECLARE_INTERFACE(UserProcessingStep, UserProcessingStep_iid)
