/*
 * Plays each input against QUM3, where format requests also change size.
 */
#include "entry_harness.h"
#include "framework/fourcc.h"
#include "fuzzer.h"

void qumo::fuzz::runInput(Input input) {
    runScript({fourCC("QUM3"), fourCC("QLNC"), FormatChange::FormatAndSize, /*takesStride=*/true}, input);
}
