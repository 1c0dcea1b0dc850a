/*
 * Hands the input to the script runner, set up for QM51.
 */
#include "entry_harness.h"
#include "framework/fourcc.h"
#include "fuzzer.h"

void qumo::fuzz::runInput(Input input) {
    runScript({fourCC("QM51"), fourCC("qm51"), FormatChange::FormatAndSize, /*takesStride=*/true}, input);
}
