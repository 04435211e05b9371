#pragma once
// The editor helpers under their former names, for the command tests that still use them.

#include "EditorTestSupport.h"

namespace editor_test {

using testsupport::PixelAt;
struct ScratchDir : testsupport::ScratchDir {
  const std::filesystem::path& path() const { return Path(); }
};

}  // namespace editor_test
