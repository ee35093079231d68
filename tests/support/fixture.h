// This header's ProgramFixture has moved, so that a layer's tests see no layer above their
// own; included from a test, it says where to.
#pragma once
#error "ProgramFixture is now in tests/shell/program_fixture.h (shell tests only); lower layers take their parts: ToolkitFixture (tests/toolkit/toolkit_parts.h), CdEditFixture (tests/cdedit/cdedit_parts.h), CatalogueFixture (tests/catalogue/catalogue_parts.h)"
