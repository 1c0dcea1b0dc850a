/*
 * Plays each input against QAVC, where format requests change nothing.
 */
#include "entry_harness.h"
#include "framework/fourcc.h"
#include "fuzzer.h"

void qumo::fuzz::runInput(Input input) {
    runScript({fourCC("QAVC"), fourCC("qavc"), FormatChange::Nothing, /*takesStride=*/false}, input);
}
