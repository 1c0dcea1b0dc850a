// The real streams that lie beside the repository, in ../shared/streams. They are not part of it.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

namespace qumo::test {

inline std::filesystem::path sharedStreams() { return QUMO_SHARED_DIR "/streams"; }

}  // namespace qumo::test

// Ends the test where the streams are absent: as skipped, or under CI as failed.
#define REQUIRE_SHARED_STREAMS()                                                         \
    do {                                                                                 \
        if (std::filesystem::exists(qumo::test::sharedStreams())) break;                 \
        if (std::getenv("CI") != nullptr) FAIL() << "CI needs ../shared/streams";        \
        GTEST_SKIP() << "the real streams of ../shared/streams are not on this machine"; \
    } while (false)
