#include "steps/display/DisplayLinkProduct.h"
#include "steps/display/SbDisplayStep.h"

bool DisplayLink::SetUpMap(const SbDisplayStep&) { return false; }

void DisplayLink::FoldMap(const SeismicRecord&) {}

std::unique_ptr<MapData> DisplayLink::CopyMap() const { return nullptr; }
