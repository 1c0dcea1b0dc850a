// The stand-ins answer a shortage of memory as the system's calls do, with a result, and never throw.
#pragma once

#include <new>

namespace qumo::posix {

// The result of `call`, or `shortage` when it ran out of memory.
template <class Result, class Call>
Result answerShortage(Result shortage, Call call) {
    try {
        return call();
    } catch (const std::bad_alloc&) {
        return shortage;
    }
}

}  // namespace qumo::posix
