#pragma once
// The notice reader's questions answered by the postal dictionary's index.
#include <memory>

#include "entry/notice_reader.h"

namespace penko {

namespace postal {
class Index;
}

// Null when there is no index: the reader then checks nothing.
std::unique_ptr<PostalCheck> postalCheckOf(std::shared_ptr<const postal::Index> index);

} // namespace penko
