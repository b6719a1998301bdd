/*
 * Splits a slash-separated path into its folder part (ending in '/'), its bare name and its
 * extension (with the dot), each a view into the caller's string.
 */
#include "lumenfold/name_rules.h"

namespace lumenfold {
namespace {

constexpr std::size_t kNone = std::string_view::npos;

}  // namespace

std::string_view FolderPart(std::string_view path) {
  const std::size_t sep = path.rfind('/');
  return sep == kNone ? std::string_view() : path.substr(0, sep + 1);
}

std::string_view BareName(std::string_view path) {
  const std::size_t sep = path.rfind('/');
  return sep == kNone ? path : path.substr(sep + 1);
}

std::string_view Extension(std::string_view path) {
  const std::string_view name = BareName(path);
  const std::size_t dot = name.rfind('.');
  // Only the bare name is searched, so "a.b/c" has no extension and "a/x.tar.gz" gives ".gz".
  return dot == kNone ? std::string_view() : name.substr(dot);
}

std::string_view WithoutExtension(std::string_view path) {
  return path.substr(0, path.size() - Extension(path).size());
}

}  // namespace lumenfold
