// The file-name rules on any path: folder part plus bare name give back the
// path, the folder part ends at the last '/', and the extension is the bare
// name's tail from its last dot.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "lumenfold/name_rules.h"
#include "fuzz_check.h"

using lumenfold::fuzz::Check;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace lumenfold;
  const std::string_view path(reinterpret_cast<const char*>(data), size);
  const std::string_view folder = FolderPart(path);
  const std::string_view bare = BareName(path);
  const std::string_view extension = Extension(path);
  Check(folder.size() + bare.size() == path.size());
  Check(path.substr(0, folder.size()) == folder && path.substr(folder.size()) == bare);
  Check(bare.substr(bare.size() - extension.size()) == extension);
  Check(extension.empty() || (extension[0] == '.' && extension.find('.', 1) == extension.npos));
  Check(WithoutExtension(path).size() + extension.size() == path.size());
  Check(folder.empty() || folder.back() == '/');
  Check(bare.find('/') == bare.npos);
  return 0;
}
