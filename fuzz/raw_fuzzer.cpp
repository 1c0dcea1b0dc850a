/*
 * Hands the input to the script runner, with no stride taken.
 */
#include "entry_harness.h"
#include "framework/fourcc.h"
#include "fuzzer.h"

void qumo::fuzz::runInput(Input input) {
    runScript({fourCC("YV12"), fourCC("QYUV"), FormatChange::Format, /*takesStride=*/false}, input);
}
