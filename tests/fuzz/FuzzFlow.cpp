// The flow file as a job reads it: every step that it names is made from the catalogue and given its
// parameters, and the steps are joined into segments.
#include "FuzzInput.h"
#include "engine/SegmentList.h"
#include "engine/XmlFlow.h"
#include "project/KajProject.h"
#include "steps/catalogue/Catalogue.h"

#include <QCoreApplication>

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    // Some steps make Qt objects that want an application.
    static QCoreApplication application(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    KajProject project;
    XmlFlow flow(fuzz::Console(), BuiltInSteps(), fuzz::WriteFile("flow.xml", fuzz::Bytes(data, size)));
    flow.ItsProject = &project;
    if (flow.ReadFlow())
        SegmentList().Build(flow.GetPrimarySteps(), fuzz::Console());
    return 0;
}
