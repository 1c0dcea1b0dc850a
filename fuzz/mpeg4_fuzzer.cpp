/*
 * Hands each fuzz input to runScript, set up for QM50 streams.
 */
#include "entry_harness.h"
#include "framework/fourcc.h"
#include "fuzzer.h"

void qumo::fuzz::runInput(Input input) {
    runScript({fourCC("QM50"), fourCC("QUMO"), FormatChange::FormatAndSize, /*takesStride=*/true}, input);
}
