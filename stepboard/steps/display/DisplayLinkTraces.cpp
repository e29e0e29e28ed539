#include "steps/display/DisplayLinkProduct.h"
#include "steps/display/SbDisplayStep.h"

bool DisplayLink::SetUpTraceDisplay(const SbDisplayStep&) { return false; }

bool DisplayLink::FoldTraceDisplay(const SeismicRecord&) { return false; }

std::unique_ptr<SeismicRecord> DisplayLink::CopyRecord() const { return nullptr; }
