// The parts up to the CD editor (see tests/toolkit/toolkit_parts.h).
#pragma once

#include "cdedit/cdedit.h"
#include "tests/toolkit/toolkit_parts.h"

namespace discorb {

struct CdEditParts : ToolkitParts {
  using ToolkitParts::ToolkitParts;
  CdEdit cdedit{tk, store};
};

using CdEditFixture = PartsFixture<CdEditParts>;

}  // namespace discorb
