#pragma once
// What several benchmarks start from.
#include "common/file_io.h"
#include "profile/profile.h"

namespace penko {

// The profile shipped in examples/p.CFG.
inline PROFILE_REC_T examplesProfile() {
    size_t items = 0;
    return readProfileItems(readWholeFile(PENKO_SOURCE_DIR "/examples/p.CFG"), items);
}

} // namespace penko
