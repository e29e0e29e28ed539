// How a kernel hands the independent pieces of one long computation to its caller's threads.
#pragma once

#include <functional>

namespace kaj {

/// Runs `work(first, end)` over pieces that together cover [0, count) once, at most `grain` indices a
/// piece, and returns when all have run, as a step's ShareWork does: false where the work was given up
/// and some pieces did not run.
using SharePieces =
    std::function<bool(int count, int grain, const std::function<void(int first, int end)>& work)>;

} // namespace kaj
