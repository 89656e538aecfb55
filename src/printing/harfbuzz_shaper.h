#pragma once
// The column shaper on HarfBuzz, over the print face's own OpenType tables,
// so the vertical forms ('vert', 'vrt2') are the face's.
#include <functional>
#include <memory>
#include <string>

#include "printing/column_shaper.h"

namespace penko {

// A table of the face by its tag (e.g. 'GSUB'), empty when it has none.
using FontTableFn = std::function<std::string(uint32_t tag)>;

// Null when the tables hold no usable face.
std::shared_ptr<const ColumnShaper> makeHarfBuzzShaper(FontTableFn tables);
// The same over a font file (its first face).
std::shared_ptr<const ColumnShaper> makeHarfBuzzShaperFromFile(const std::string& path);

} // namespace penko
